#pragma once
// The easing curves the game's animations are written against, for tests to
// say where a node should be halfway through a move. Written from the curves'
// formulas, never from the engine's own code, so a swapped or broken easing
// shows as a wrong number.

#include <cmath>
#include <numbers>

namespace kavrolin::test::ease {

inline constexpr double kBack = 1.70158;

inline double sineIn(double t) { return 1.0 - std::cos(std::numbers::pi * t / 2.0); }
inline double sineOut(double t) { return std::sin(std::numbers::pi * t / 2.0); }

inline double backIn(double t) { return t * t * ((kBack + 1.0) * t - kBack); }
inline double backOut(double t) {
  const double u = t - 1.0;
  return u * u * ((kBack + 1.0) * u + kBack) + 1.0;
}

inline double bounceOut(double t) {
  if (t < 1.0 / 2.75) {
    return 7.5625 * t * t;
  }
  if (t < 2.0 / 2.75) {
    const double u = t - 1.5 / 2.75;
    return 7.5625 * u * u + 0.75;
  }
  if (t < 2.5 / 2.75) {
    const double u = t - 2.25 / 2.75;
    return 7.5625 * u * u + 0.9375;
  }
  const double u = t - 2.625 / 2.75;
  return 7.5625 * u * u + 0.984375;
}

/// A value going from `from` to `to` at eased progress e.
inline float lerp(double from, double to, double e) { return static_cast<float>(from + (to - from) * e); }

/// An opacity fade's value: the engine keeps whole steps, dropping the fraction.
inline float fade(double from, double to, double t) {
  return static_cast<float>(std::trunc(from + (to - from) * t));
}

}  // namespace kavrolin::test::ease
