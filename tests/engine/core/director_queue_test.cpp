// Work posted from other threads runs on the main thread inside a tick,
// after the timers and before a scene replacement.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

// Four workers post 500 numbered jobs each. Every job checks that it runs on the main thread and
// directly follows the same worker's previous one; order between workers is left open.
TEST(DirectorQueue, WorkerPostsRunOnTheMainThreadDuringTicks) {
  test::EngineHarness harness;
  harness.runScene(Scene::create());
  const std::thread::id mainThread = std::this_thread::get_id();
  constexpr int kWorkers = 4;
  constexpr int kPostsEach = 500;
  std::vector<int> lastSeen(kWorkers, -1);  // Touched by the main thread only.
  int ran = 0;
  int outOfOrder = 0;
  int offMain = 0;
  std::atomic<int> started{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      started.fetch_add(1);
      for (int i = 0; i < kPostsEach; ++i) {
        // The worker and job numbers are captured by value, because the job runs after the loop
        // has moved on.
        postToMainThread([&, w, i] {
          if (std::this_thread::get_id() != mainThread) {
            ++offMain;
          }
          if (i != lastSeen[static_cast<size_t>(w)] + 1) {
            ++outOfOrder;
          }
          lastSeen[static_cast<size_t>(w)] = i;
          ++ran;
        });
      }
    });
  }
  // The plain counters need no lock, as the jobs that change them run inside tick() on this
  // thread. A lost post would keep this loop from ending.
  while (ran < kWorkers * kPostsEach) {
    harness.tick();
    std::this_thread::yield();
  }
  for (std::thread& t : workers) {
    t.join();
  }
  harness.tick();
  EXPECT_EQ(ran, kWorkers * kPostsEach);
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(offMain, 0);
}

TEST(DirectorQueue, WaitingWorkIsDroppedWhenTheDirectorEnds) {
  int ran = 0;
  {
    test::EngineHarness harness;
    harness.runScene(Scene::create());
    // Joining here makes sure the job is already queued before the director is told to end.
    std::thread([&] { postToMainThread([&] { ++ran; }); }).join();
    harness.director().end();
    harness.tick();
  }
  EXPECT_EQ(MainThreadQueue::shared().pendingCount(), 0u);
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace pw
