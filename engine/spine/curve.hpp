#pragma once
// The easing of one keyframe segment of a skeletal animation: linear,
// stepped (hold the key's value) or a cubic bezier through (0,0) and (1,1).

#include <array>
#include <cstddef>

namespace pw::spine {

class Curve {
 public:
  /// A straight segment (the default when a key names no curve).
  [[nodiscard]] static Curve linear() { return Curve(); }
  /// A segment that keeps its start value until the next key.
  [[nodiscard]] static Curve stepped();
  /// A bezier with control points (cx1, cy1) and (cx2, cy2); x must lie in [0, 1].
  [[nodiscard]] static Curve bezier(float cx1, float cy1, float cx2, float cy2);

  /// Maps the segment's linear progress p in [0, 1] to the eased progress.
  [[nodiscard]] float apply(float p) const;

  [[nodiscard]] bool isStepped() const { return _type == Type::Stepped; }
  [[nodiscard]] bool isBezier() const { return _type == Type::Bezier; }

 private:
  enum class Type { Linear, Stepped, Bezier };
  // Points of the cubic at t = 0.1 ... 0.9; (0,0) and (1,1) close the polyline.
  static constexpr int kSamples = 9;

  Type _type = Type::Linear;
  std::array<float, std::size_t{kSamples} * 2> _points{};
};

/// An angle difference brought into (-180, 180], so a key from 170 to -170 turns 20 degrees.
[[nodiscard]] float wrap180(float degrees);

}  // namespace pw::spine
