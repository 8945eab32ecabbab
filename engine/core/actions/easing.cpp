/*
 * Stateless curves computed from t alone, or from t and a rate. The in, out and in-out forms of a
 * family are mostly one shape mirrored about the midpoint, so a change to one form usually needs
 * the same change in its partners.
 */
#include "engine/core/actions/easing.hpp"

#include <cmath>
#include <numbers>

namespace pw::easing {
namespace {

constexpr double kBackOvershoot = 1.70158;
constexpr double kBackInOutOvershoot = kBackOvershoot * 1.525;

// Four parabolas joined end to end, each reaching 1 at its right edge. As 7.5625 is 2.75 squared,
// the first gives exactly 1 at t = 1 / 2.75. The later ones dip to 0.75, 0.9375 and 0.984375, so
// the dips get shallower.
double bounce(double t) {
  if (t < 1.0 / 2.75) {
    return 7.5625 * t * t;
  }
  if (t < 2.0 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

}  // namespace

double linear(double t) { return t; }

double sineIn(double t) { return 1.0 - std::cos(t * std::numbers::pi / 2.0); }

double sineOut(double t) { return std::sin(t * std::numbers::pi / 2.0); }

double sineInOut(double t) { return -0.5 * (std::cos(std::numbers::pi * t) - 1.0); }

// Dips below 0 before rising: t = 0.5 gives about -0.088.
double backIn(double t) { return t * t * ((kBackOvershoot + 1.0) * t - kBackOvershoot); }

double backOut(double t) {
  const double u = t - 1.0;
  return u * u * ((kBackOvershoot + 1.0) * u + kBackOvershoot) + 1.0;
}

double backInOut(double t) {
  constexpr double s = kBackInOutOvershoot;
  double u = t * 2.0;
  if (u < 1.0) {
    return (u * u * ((s + 1.0) * u - s)) / 2.0;
  }
  u -= 2.0;
  return (u * u * ((s + 1.0) * u + s)) / 2.0 + 1.0;
}

double bounceIn(double t) { return 1.0 - bounce(1.0 - t); }

double bounceOut(double t) { return bounce(t); }

double bounceInOut(double t) {
  if (t < 0.5) {
    return (1.0 - bounce(1.0 - t * 2.0)) * 0.5;
  }
  return bounce(t * 2.0 - 1.0) * 0.5 + 0.5;
}

double easeIn(double t, double rate) { return std::pow(t, rate); }

// The rate must be above 0. With rate 2, t = 0.25 gives 0.5 here and 0.0625 in easeIn().
double easeOut(double t, double rate) { return std::pow(t, 1.0 / rate); }

double easeInOut(double t, double rate) {
  const double u = t * 2.0;
  if (u < 1.0) {
    return 0.5 * std::pow(u, rate);
  }
  // With rate 2, t = 0.75 gives 0.875, the mirror of 0.125 at t = 0.25.
  return 1.0 - 0.5 * std::pow(2.0 - u, rate);
}

}  // namespace pw::easing
