#pragma once
// The classic easing curves, written from their formulas, for timeline tables
// that say where a node must be at a given tick.

namespace kavrolin::test {

inline double backOut(double t) {
  const double s = 1.70158;
  const double u = t - 1.0;
  return u * u * ((s + 1.0) * u + s) + 1.0;
}

inline double backIn(double t) {
  const double s = 1.70158;
  return t * t * ((s + 1.0) * t - s);
}

inline double bounceOut(double t) {
  if (t < 1.0 / 2.75) return 7.5625 * t * t;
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

}  // namespace kavrolin::test
