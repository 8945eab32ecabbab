#pragma once
// Paces display frames at an exact rate from the performance counter. Each
// deadline is the previous one plus one interval, kept in fractional counts,
// so 60 frames take one second and no rounding adds up; a frame that runs
// more than an interval late starts the schedule again from now instead of
// racing to catch up.

#include <cstdint>

namespace pw {

class FramePacer {
 public:
  /// counterFrequency: counts per second of the clock; interval in seconds.
  FramePacer(uint64_t counterFrequency, double interval);

  /// Starts the schedule at now: the next frame is one interval later (after start-up or a pause).
  void restart(uint64_t now);
  /// The counter value the next frame waits for, given the time now; advances the schedule by one frame.
  [[nodiscard]] uint64_t nextDeadline(uint64_t now);
  [[nodiscard]] double getInterval() const { return _interval; }

  /// Waits until the performance counter reaches deadline in one sleep (a
  /// second only when the first came back early by the counter). Returns the sleeps taken.
  static int waitUntil(uint64_t deadline);

 private:
  double _frequency;
  double _interval;
  double _deadline = 0.0;
};

}  // namespace pw
