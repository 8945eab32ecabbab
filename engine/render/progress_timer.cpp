/*
 * Draws part of a sprite's quad, as a bar or as a clockwise sweep, and animates how much of it
 * shows. Each draw takes the corners, texture, colour and blend mode from the sprite, and position
 * and texture coordinate are interpolated together, so the picture is cut off rather than
 * squeezed. Both shapes are worked out in quad units from 0 to 1, and the world transform is
 * applied to the finished vertices. The two actions change the timer through setPercentage, which
 * keeps the value within 0 to 100, and leave a node of another type alone.
 */
#include "engine/render/progress_timer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pw {
namespace {

// The point at (s, t) of a quad (BL, BR, TL, TR), with its texture coordinate.
Vertex pointOnQuad(const Vertex (&q)[4], float s, float t) {
  auto lerp = [](const Vec2& a, const Vec2& b, float f) { return a + (b - a) * f; };
  // Goes along the bottom and top edges by s, then between those two points by t, so (0, 0) is the
  // bottom left corner and (1, 1) the top right.
  const Vec2 bottom = lerp(q[0].position, q[1].position, s);
  const Vec2 top = lerp(q[2].position, q[3].position, s);
  const Vec2 bottomUv = lerp(q[0].uv, q[1].uv, s);
  const Vec2 topUv = lerp(q[2].uv, q[3].uv, s);
  return Vertex{lerp(bottom, top, t), lerp(bottomUv, topUv, t), q[0].color};
}

}  // namespace

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
  if (!sprite) {
    return nullptr;
  }
  RefPtr<ProgressTimer> timer(new ProgressTimer());
  timer->setSprite(sprite);
  return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  _sprite = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
  _midpoint = Vec2{std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

Rect ProgressTimer::getBarRect() const {
  const float alpha = _percentage / 100.0f;
  // A rate of 0 keeps an axis full and a rate of 1 makes its extent equal alpha: at 25 percent
  // with rates {1, 0} the half extents are 0.125 and 0.5.
  const Vec2 half{((1 - _barChangeRate.x) + alpha * _barChangeRate.x) * 0.5f,
                  ((1 - _barChangeRate.y) + alpha * _barChangeRate.y) * 0.5f};
  Vec2 min = _midpoint - half;
  Vec2 max = _midpoint + half;
  // Whatever spills over one edge is added at the other.
  if (min.x < 0) {
    // With the midpoint at x 0 and a width of 0.25, the range -0.125 to 0.125 becomes 0 to 0.25:
    // the bar grows from the left edge and keeps its width.
    max.x += -min.x;
    min.x = 0;
  }
  if (max.x > 1) {
    min.x -= max.x - 1;
    max.x = 1;
  }
  if (min.y < 0) {
    max.y += -min.y;
    min.y = 0;
  }
  if (max.y > 1) {
    min.y -= max.y - 1;
    max.y = 1;
  }
  // The rates are not clamped, so an extent can exceed 1 and the shifts can push min below 0; a
  // rate of -1 at 0 percent gives an extent of 2.
  min = Vec2{std::max(min.x, 0.0f), std::max(min.y, 0.0f)};
  return Rect{min, Size{max.x - min.x, max.y - min.y}};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
  Vertex quad[4];
  if (!_sprite || !_sprite->getLocalQuad(quad)) {
    return;
  }
  const Color3B& own = getDisplayedColor();
  const Color3B& sprite = _sprite->getColor();
  // The sprite's own colour and opacity are multiplied into the timer's displayed ones, with 255
  // as one: 128 and 128 give 16384 / 255, which is cut to 64.
  const Color4B tint{static_cast<uint8_t>(own.r * sprite.r / 255),
                     static_cast<uint8_t>(own.g * sprite.g / 255),
                     static_cast<uint8_t>(own.b * sprite.b / 255),
                     static_cast<uint8_t>(getDisplayedOpacity() * _sprite->getOpacity() / 255)};
  for (Vertex& v : quad) {
    v.color = tint;
  }
  if (_type == Type::Radial) {
    drawRadial(renderer, world, quad);
    return;
  }
  const Rect bar = getBarRect();
  // At 0 percent an axis with rate 1 has no extent, so there is nothing to draw.
  if (bar.size.width <= 0 || bar.size.height <= 0) {
    return;
  }
  Vertex part[4] = {
      pointOnQuad(quad, bar.getMinX(), bar.getMinY()), pointOnQuad(quad, bar.getMaxX(), bar.getMinY()),
      pointOnQuad(quad, bar.getMinX(), bar.getMaxY()), pointOnQuad(quad, bar.getMaxX(), bar.getMaxY())};
  for (Vertex& v : part) {
    v.position = world.apply(v.position);
  }
  renderer.drawQuad(_sprite->getTexture(), part, _sprite->getBlendMode());
}

// A clockwise sweep from twelve o'clock around the midpoint, as a fan of
// triangles through the points where the sweep meets the quad's edges.
void ProgressTimer::drawRadial(Renderer& renderer, const AffineTransform& world, const Vertex (&quad)[4]) {
  const float alpha = _percentage / 100.0f;
  if (alpha <= 0) {
    return;
  }
  // Vertex 0 is the centre of the fan, shared by its triangles.
  std::vector<Vertex> vertices{pointOnQuad(quad, _midpoint.x, _midpoint.y)};
  // Walk the border clockwise from the top middle, in quad units.
  const Vec2 border[] = {{_midpoint.x, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {_midpoint.x, 1}};
  const float sweep = alpha * 360.0f;
  auto angleOf = [&](const Vec2& p) {
    // atan2 gets x before y, so angles run clockwise from straight up: a point to the right gives
    // 90, one to the left gives -90 and becomes 270.
    const float a = std::atan2(p.x - _midpoint.x, p.y - _midpoint.y) * 180.0f / static_cast<float>(M_PI);
    return a < 0 ? a + 360.0f : a;
  };
  vertices.push_back(pointOnQuad(quad, border[0].x, border[0].y));
  for (size_t i = 1; i < std::size(border); ++i) {
    // The last border point repeats the first, whose angle would come out as 0; fixing it at 360
    // lets a full sweep close.
    const float end = i + 1 == std::size(border) ? 360.0f : angleOf(border[i]);
    // At 50 percent around the centre the sweep is 180 degrees: the corners at 45 and 135 are
    // taken whole, and the one at 225 is not, so the fan ends on the bottom edge.
    if (end <= sweep) {
      vertices.push_back(pointOnQuad(quad, border[i].x, border[i].y));
      continue;
    }
    // The sweep ends on this edge: intersect its ray with the edge.
    const float radians = sweep * static_cast<float>(M_PI) / 180.0f;
    const Vec2 dir{std::sin(radians), std::cos(radians)};
    const Vec2 a = border[i - 1];
    const Vec2 b = border[i];
    const Vec2 e = b - a;
    // Solves midpoint + d * dir = a + f * e for f by cross products with dir. For the 180 degree
    // sweep, dir is (0, -1), a is (1, 0) and e is (-1, 0), so f is 0.5 and the hit is (0.5, 0).
    const float denominator = dir.x * e.y - dir.y * e.x;
    float f = 0;
    // A ray parallel to the edge, or an edge of no length, has no single crossing, so f stays 0
    // and the edge's start is used.
    if (std::fabs(denominator) > 1e-6f) {
      f = (dir.x * (a.y - _midpoint.y) - dir.y * (a.x - _midpoint.x)) / -denominator;
    }
    const Vec2 hit = a + e * std::clamp(f, 0.0f, 1.0f);
    vertices.push_back(pointOnQuad(quad, hit.x, hit.y));
    break;
  }
  for (Vertex& v : vertices) {
    v.position = world.apply(v.position);
  }
  std::vector<uint16_t> indices;
  // The centre and at most six border points give at most five triangles, so the indices easily
  // fit 16 bits.
  for (size_t i = 1; i + 1 < vertices.size(); ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<uint16_t>(i));
    indices.push_back(static_cast<uint16_t>(i + 1));
  }
  renderer.drawTriangles(_sprite->getTexture(), vertices, indices, _sprite->getBlendMode());
}

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage) {
  RefPtr<ProgressTo> action(new ProgressTo());
  action->initWithDuration(duration);
  action->_to = percentage;
  return action;
}

RefPtr<Action> ProgressTo::clone() const {
  // The start value is not passed on, since startWithTarget reads it from the timer afresh.
  return ProgressTo::create(static_cast<float>(getDuration()), _to);
}

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (auto* timer = dynamic_cast<ProgressTimer*>(target)) {
    // Read when the action starts, not when it is created, so it continues from whatever the timer
    // shows at that moment.
    _from = timer->getPercentage();
  }
}

void ProgressTo::update(double t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) {
    timer->setPercentage(_from + (_to - _from) * static_cast<float>(t));
  }
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
  RefPtr<ProgressFromTo> action(new ProgressFromTo());
  action->initWithDuration(duration);
  action->_from = fromPercentage;
  action->_to = toPercentage;
  return action;
}

RefPtr<Action> ProgressFromTo::clone() const {
  return ProgressFromTo::create(static_cast<float>(getDuration()), _from, _to);
}

void ProgressFromTo::update(double t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) {
    // The first update replaces whatever percentage the timer had. End values outside 0 to 100 are
    // held by the clamp: from 0 to 200, the timer is full from t = 0.5 on.
    timer->setPercentage(_from + (_to - _from) * static_cast<float>(t));
  }
}

}  // namespace pw
