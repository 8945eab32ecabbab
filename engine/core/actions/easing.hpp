#pragma once
// Easing curves: maps of progress t in [0,1] with f(0) = 0 and f(1) = 1.
// Back curves overshoot, so the eased property leaves its range briefly.

namespace pw::easing {

[[nodiscard]] double linear(double t);
[[nodiscard]] double sineIn(double t);
[[nodiscard]] double sineOut(double t);
[[nodiscard]] double sineInOut(double t);
[[nodiscard]] double backIn(double t);
[[nodiscard]] double backOut(double t);
[[nodiscard]] double backInOut(double t);
[[nodiscard]] double bounceIn(double t);
[[nodiscard]] double bounceOut(double t);
[[nodiscard]] double bounceInOut(double t);
/// t^rate.
[[nodiscard]] double easeIn(double t, double rate);
/// t^(1/rate).
[[nodiscard]] double easeOut(double t, double rate);
/// easeIn on the first half, mirrored on the second.
[[nodiscard]] double easeInOut(double t, double rate);

}  // namespace pw::easing
