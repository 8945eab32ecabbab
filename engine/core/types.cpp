/*
 * Holds the rectangle and transform arithmetic that is too long for the header; results are
 * returned by value and the operands stay unchanged.
 */
#include "engine/core/types.hpp"

#include <algorithm>
#include <cmath>

namespace pw {

Rect Rect::unionWithRect(const Rect& r) const {
  const float minX = std::min(getMinX(), r.getMinX());
  const float minY = std::min(getMinY(), r.getMinY());
  const float maxX = std::max(getMaxX(), r.getMaxX());
  const float maxY = std::max(getMaxY(), r.getMaxY());
  return {minX, minY, maxX - minX, maxY - minY};
}

// Maps all four corners, since a rotation can make any of them the extreme. A 2x1 rectangle at the
// origin turned by 90 degrees becomes x -1..0, y 0..2.
Rect AffineTransform::applyRect(const Rect& r) const {
  const Vec2 p1 = apply({r.getMinX(), r.getMinY()});
  const Vec2 p2 = apply({r.getMaxX(), r.getMinY()});
  const Vec2 p3 = apply({r.getMinX(), r.getMaxY()});
  const Vec2 p4 = apply({r.getMaxX(), r.getMaxY()});
  const float minX = std::min({p1.x, p2.x, p3.x, p4.x});
  const float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
  const float minY = std::min({p1.y, p2.y, p3.y, p4.y});
  const float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
  return {minX, minY, maxX - minX, maxY - minY};
}

// This translation passes through t as well: moving by 3 and then scaling by 2 gives tx = 6.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
          c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

bool AffineTransform::isInvertible() const {
  const float det = a * d - b * c;
  if (det == 0.0f || !std::isfinite(det)) {
    return false;
  }
  // A tiny nonzero determinant can still overflow 1 / det, so the inverse's own values are tested
  // too.
  const AffineTransform inverse = invert();
  return std::isfinite(inverse.a) && std::isfinite(inverse.b) && std::isfinite(inverse.c) &&
         std::isfinite(inverse.d) && std::isfinite(inverse.tx) && std::isfinite(inverse.ty);
}

AffineTransform AffineTransform::invert() const {
  const float det = a * d - b * c;
  if (det == 0.0f) {
    return IDENTITY;
  }
  const float inv = 1.0f / det;
  return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

}  // namespace pw
