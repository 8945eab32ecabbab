/*
 * Collects tasks from any thread under one mutex until drain runs them. Both drain and clear swap
 * the list out first, so tasks run and are destroyed without the lock.
 */
#include "engine/base/main_thread_queue.hpp"

namespace pw {

MainThreadQueue& MainThreadQueue::shared() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::post(Task task) {
  // Calling an empty std::function would throw in drain, so it is not queued.
  if (!task) {
    return;
  }
  std::lock_guard lock(_mutex);
  _tasks.push_back(std::move(task));
}

void MainThreadQueue::drain() {
  std::vector<Task> batch;
  {
    std::lock_guard lock(_mutex);
    batch.swap(_tasks);
  }
  for (auto& task : batch) {
    task();
  }
}

void MainThreadQueue::clear() {
  std::vector<Task> dropped;
  {
    std::lock_guard lock(_mutex);
    dropped.swap(_tasks);
  }
  // Destroyed outside the lock: a task's captures may post again when freed.
}

size_t MainThreadQueue::pendingCount() const {
  std::lock_guard lock(_mutex);
  return _tasks.size();
}

void postToMainThread(MainThreadQueue::Task task) { MainThreadQueue::shared().post(std::move(task)); }

}  // namespace pw
