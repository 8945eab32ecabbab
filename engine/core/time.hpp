#pragma once
// The engine's clock: fixed ticks of 1/60 s, with times kept in double
// precision so that repeated timers and actions land on the tick they should.

#include <cmath>

namespace pw {

/// Length of one engine tick in seconds.
inline constexpr double kTickSeconds = 1.0 / 60.0;

/// Tolerance for "has this time been reached" (far below one tick, far above rounding).
inline constexpr double kTimeEpsilon = 1e-9;

/// Turns a duration given in (float) seconds into the exact value it stands
/// for: whole ticks snap to the tick grid, anything else to the microsecond,
/// so 0.075f means 0.075 and 1.0f/60 means one tick.
[[nodiscard]] inline double snapSeconds(double seconds) {
  const double ticks = seconds / kTickSeconds;
  const double wholeTicks = std::round(ticks);
  if (std::abs(ticks - wholeTicks) < 1e-4) {
    return wholeTicks * kTickSeconds;
  }
  return std::round(seconds * 1e6) / 1e6;
}

}  // namespace pw
