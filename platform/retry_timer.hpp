#pragma once
// A timer on a detached background thread that hands a task to the main
// thread at once and then every interval, for as long as it runs. The thread
// itself never runs the task and touches no game state: it only posts to the
// main thread's queue, and while a tick waits there it posts no other, so a
// main thread that stalls finds one tick, not a pile of them.

#include <chrono>
#include <functional>
#include <memory>

namespace kavrolin {

class RetryTimer {
 public:
  using Task = std::function<void()>;

  /// Starts the thread; the first tick is posted at once, before the first sleep.
  RetryTimer(Task task, std::chrono::milliseconds interval);
  /// Stops the timer.
  ~RetryTimer();
  RetryTimer(const RetryTimer&) = delete;
  RetryTimer& operator=(const RetryTimer&) = delete;

  /// After this returns the task never runs again, not even from a tick already posted; the thread wakes
  /// and ends by itself. Main thread; safe to call twice.
  void stop();
  /// Whether the background thread is still alive (it ends soon after stop).
  [[nodiscard]] bool isThreadRunning() const;

  /// What the timer and its thread share (either may end first).
  struct Shared;

 private:
  std::shared_ptr<Shared> _shared;
};

}  // namespace kavrolin
