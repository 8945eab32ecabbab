#include "platform/retry_timer.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/main_thread_queue.hpp"

namespace kavrolin {

struct RetryTimer::Shared {
  Task task;  // set once, before the thread starts; only the main thread calls it
  std::chrono::milliseconds interval{0};
  std::mutex mutex;
  std::condition_variable wake;
  bool stopped = false;  // under mutex
  std::atomic<bool> tickWaiting{false};
  std::atomic<bool> threadRunning{true};
};

namespace {

void runTick(const std::weak_ptr<RetryTimer::Shared>& weak);

}  // namespace

RetryTimer::RetryTimer(Task task, std::chrono::milliseconds interval) : _shared(std::make_shared<Shared>()) {
  _shared->task = std::move(task);
  _shared->interval = interval;
  std::thread([shared = _shared] {
    std::unique_lock lock(shared->mutex);
    while (!shared->stopped) {
      // Posting under the lock: once stop() has taken it, no new tick can leave.
      if (!shared->tickWaiting.exchange(true)) {
        pw::postToMainThread([weak = std::weak_ptr<Shared>(shared)] { runTick(weak); });
      }
      shared->wake.wait_for(lock, shared->interval, [&] { return shared->stopped; });
    }
    shared->threadRunning.store(false);
  }).detach();
}

RetryTimer::~RetryTimer() { stop(); }

void RetryTimer::stop() {
  {
    std::lock_guard lock(_shared->mutex);
    _shared->stopped = true;
  }
  _shared->wake.notify_all();
  // The task is let go here, on the main thread, never on the timer's thread.
  _shared->task = nullptr;
}

bool RetryTimer::isThreadRunning() const { return _shared->threadRunning.load(); }

namespace {

void runTick(const std::weak_ptr<RetryTimer::Shared>& weak) {
  const std::shared_ptr<RetryTimer::Shared> shared = weak.lock();
  if (!shared) {
    return;
  }
  shared->tickWaiting.store(false);
  {
    std::lock_guard lock(shared->mutex);
    if (shared->stopped) {
      return;
    }
  }
  shared->task();
}

}  // namespace

}  // namespace kavrolin
