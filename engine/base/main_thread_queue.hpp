#pragma once
// A thread-safe queue of work for the main thread. Worker threads (network,
// host callbacks, timers) post; the director drains it once per tick, after
// the interval timers and before a pending scene replacement.

#include <functional>
#include <mutex>
#include <vector>

namespace pw {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  /// The process-wide queue drained by the director.
  [[nodiscard]] static MainThreadQueue& shared();

  /// Adds a task; callable from any thread.
  void post(Task task);

  /// Runs every task posted before the call, in posting order, on the calling
  /// thread. Tasks posted while draining wait for the next drain.
  void drain();

  /// Drops every waiting task without running it (used when the engine ends).
  void clear();

  [[nodiscard]] size_t pendingCount() const;

 private:
  mutable std::mutex _mutex;
  std::vector<Task> _tasks;
};

/// Shorthand for MainThreadQueue::shared().post(task).
void postToMainThread(MainThreadQueue::Task task);

}  // namespace pw
