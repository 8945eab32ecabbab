#pragma once
// Drives the main-thread queue the way the director does, for tests that
// wait for completions posted by worker threads.

#include <chrono>
#include <thread>

#include "engine/base/main_thread_queue.hpp"

namespace pw::test {

/// Drains the queue on the calling thread until done() or the time limit.
template <typename Predicate>
bool drainUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    MainThreadQueue::shared().drain();
    if (done()) {
      return true;
    }
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

/// Waits (without draining) until at least n tasks wait in the queue.
inline bool waitForPosted(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (MainThreadQueue::shared().pendingCount() < n) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace pw::test
