#pragma once
// Value types of the engine: points, sizes, rectangles, colours and 2D affine
// transforms. Design coordinates have y up; angles are in degrees.

#include <cmath>
#include <cstdint>

namespace pw {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2& o) const = default;

  /// Euclidean length of the vector.
  [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
  /// Squared length, for comparisons without a square root.
  [[nodiscard]] constexpr float lengthSquared() const { return x * x + y * y; }
  /// Distance to another point.
  [[nodiscard]] float distance(const Vec2& o) const { return (*this - o).length(); }

  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

constexpr Vec2 operator*(float s, const Vec2& v) { return {v.x * s, v.y * s}; }

inline const Vec2 Vec2::ZERO{0.0f, 0.0f};
inline const Vec2 Vec2::ONE{1.0f, 1.0f};
inline const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline const Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline const Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}

  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr Size operator/(float s) const { return {width / s, height / s}; }
  constexpr bool operator==(const Size& o) const = default;

  static const Size ZERO;
};

inline const Size Size::ZERO{0.0f, 0.0f};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
  constexpr bool operator==(const Rect& o) const = default;

  [[nodiscard]] constexpr float getMinX() const { return origin.x; }
  [[nodiscard]] constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
  [[nodiscard]] constexpr float getMaxX() const { return origin.x + size.width; }
  [[nodiscard]] constexpr float getMinY() const { return origin.y; }
  [[nodiscard]] constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
  [[nodiscard]] constexpr float getMaxY() const { return origin.y + size.height; }

  /// True when the point lies inside or on the edge of the rectangle.
  [[nodiscard]] constexpr bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  /// True when the two rectangles overlap or touch.
  [[nodiscard]] constexpr bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  /// Same as intersectsRect.
  [[nodiscard]] constexpr bool intersects(const Rect& r) const { return intersectsRect(r); }
  /// The smallest rectangle holding both.
  [[nodiscard]] Rect unionWithRect(const Rect& r) const;

  static const Rect ZERO;
};

inline const Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

struct Color3B {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  constexpr bool operator==(const Color3B& o) const = default;

  static const Color3B WHITE;
  static const Color3B BLACK;
  static const Color3B RED;
  static const Color3B GREEN;
  static const Color3B BLUE;
  static const Color3B YELLOW;
  static const Color3B ORANGE;
  static const Color3B MAGENTA;
  static const Color3B GRAY;
};

inline const Color3B Color3B::WHITE{255, 255, 255};
inline const Color3B Color3B::BLACK{0, 0, 0};
inline const Color3B Color3B::RED{255, 0, 0};
inline const Color3B Color3B::GREEN{0, 255, 0};
inline const Color3B Color3B::BLUE{0, 0, 255};
inline const Color3B Color3B::YELLOW{255, 255, 0};
inline const Color3B Color3B::ORANGE{255, 127, 0};
inline const Color3B Color3B::MAGENTA{255, 0, 255};
inline const Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(const Color4B& o) const = default;

  static const Color4B WHITE;
  static const Color4B BLACK;
};

inline const Color4B Color4B::WHITE{255, 255, 255, 255};
inline const Color4B Color4B::BLACK{0, 0, 0, 255};

struct Color4F {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color4F(const Color4B& c)
      : r(static_cast<float>(c.r) / 255.0f),
        g(static_cast<float>(c.g) / 255.0f),
        b(static_cast<float>(c.b) / 255.0f),
        a(static_cast<float>(c.a) / 255.0f) {}
  constexpr bool operator==(const Color4F& o) const = default;
};

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  float tx = 0.0f, ty = 0.0f;

  /// Maps a point through the transform.
  [[nodiscard]] constexpr Vec2 apply(const Vec2& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
  }
  /// Maps a direction (no translation).
  [[nodiscard]] constexpr Vec2 applyVector(const Vec2& v) const {
    return {a * v.x + c * v.y, b * v.x + d * v.y};
  }
  /// The axis-aligned box around the transformed rectangle.
  [[nodiscard]] Rect applyRect(const Rect& r) const;
  /// This transform followed by `then` (so then.apply(this.apply(p))).
  [[nodiscard]] AffineTransform concat(const AffineTransform& then) const;
  /// The inverse; a singular transform gives the identity (so callers that hit-test must ask
  /// isInvertible first: a node squashed to nothing is not the identity).
  [[nodiscard]] AffineTransform invert() const;
  /// False when the transform flattens the plane (a scale of 0 on an axis) or its inverse overflows.
  [[nodiscard]] bool isInvertible() const;
  /// A pure translation.
  [[nodiscard]] static constexpr AffineTransform translation(float x, float y) {
    return {1.0f, 0.0f, 0.0f, 1.0f, x, y};
  }
  constexpr bool operator==(const AffineTransform& o) const = default;

  static const AffineTransform IDENTITY;
};

inline const AffineTransform AffineTransform::IDENTITY{};

}  // namespace pw
