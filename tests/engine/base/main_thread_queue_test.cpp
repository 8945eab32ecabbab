/*
 * Checks the order, the thread and the timing of tasks handed to a queue that any thread may post
 * to and one thread drains. A drain runs what was waiting when it began, and clearing discards
 * tasks without running them.
 */
#include "engine/base/main_thread_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(MainThreadQueue, RunsTasksInOrderOnTheDrainingThread) {
  pw::MainThreadQueue queue;
  std::vector<int> order;
  const auto mainId = std::this_thread::get_id();
  bool onMain = true;
  for (int i = 0; i < 5; ++i) {
    queue.post([&, i] {
      order.push_back(i);
      onMain = onMain && std::this_thread::get_id() == mainId;
    });
  }
  queue.drain();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(onMain);
}

TEST(MainThreadQueue, TaskPostedWhileDrainingWaitsForTheNextDrain) {
  pw::MainThreadQueue queue;
  int runs = 0;
  queue.post([&] {
    ++runs;
    // If a drain ran until the queue was empty, a task that posts itself again would never let it
    // return.
    queue.post([&] { ++runs; });
  });
  queue.drain();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(queue.pendingCount(), 1u);
  queue.drain();
  EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, WorkersPostWhileTheMainThreadDrains) {
  pw::MainThreadQueue queue;
  std::atomic<bool> go{false};
  int ran = 0;  // touched only by the draining thread
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      // Holds the workers back until all are started, so that their posts overlap the drains
      // below.
      while (!go) {
        std::this_thread::yield();
      }
      for (int i = 0; i < 500; ++i) {
        queue.post([&] { ++ran; });
      }
    });
  }
  go = true;
  for (int i = 0; i < 100; ++i) {
    queue.drain();
  }
  for (auto& worker : workers) {
    worker.join();
  }
  // Posts may land after the hundredth drain. Once the workers are joined no more can come, so
  // this drain completes the 4 x 500 tasks.
  queue.drain();
  EXPECT_EQ(ran, 2000);
}

TEST(MainThreadQueue, ClearDropsWaitingTasks) {
  pw::MainThreadQueue queue;
  int runs = 0;
  queue.post([&] { ++runs; });
  queue.clear();
  queue.drain();
  EXPECT_EQ(runs, 0);
}

}  // namespace
