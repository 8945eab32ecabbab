// The retry timer's thread only ever posts to the main thread's queue; these
// run under ThreadSanitizer too.

#include "platform/retry_timer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/main_thread_queue.hpp"

namespace kavrolin {
namespace {

using namespace std::chrono_literals;

// Drains the main-thread queue for a while, as the director's ticks would.
void drainFor(std::chrono::milliseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < until) {
    pw::MainThreadQueue::shared().drain();
    std::this_thread::sleep_for(1ms);
  }
}

class RetryTimerTest : public testing::Test {
 protected:
  void SetUp() override { pw::MainThreadQueue::shared().clear(); }
  void TearDown() override { pw::MainThreadQueue::shared().clear(); }
};

TEST_F(RetryTimerTest, TicksAtOnceThenEveryIntervalOnTheMainThread) {
  int runs = 0;
  const std::thread::id main = std::this_thread::get_id();
  bool onMain = true;
  RetryTimer timer(
      [&] {
        ++runs;
        onMain = onMain && std::this_thread::get_id() == main;
      },
      40ms);
  drainFor(10ms);
  EXPECT_EQ(runs, 1);  // the first tick comes before the first sleep
  drainFor(200ms);
  EXPECT_GE(runs, 4);
  EXPECT_LE(runs, 7);
  EXPECT_TRUE(onMain);
}

TEST_F(RetryTimerTest, AStalledMainThreadFindsOneTickNotAPile) {
  int runs = 0;
  RetryTimer timer([&] { ++runs; }, 5ms);
  std::this_thread::sleep_for(100ms);  // some twenty intervals without a drain
  EXPECT_EQ(pw::MainThreadQueue::shared().pendingCount(), 1u);
  pw::MainThreadQueue::shared().drain();
  EXPECT_EQ(runs, 1);
}

TEST_F(RetryTimerTest, StopEndsTheTicksEvenOneAlreadyPostedAndTheThread) {
  int runs = 0;
  auto timer = std::make_unique<RetryTimer>([&] { ++runs; }, 5ms);
  drainFor(30ms);
  std::this_thread::sleep_for(20ms);  // a tick waits in the queue
  const int before = runs;
  timer->stop();
  drainFor(50ms);
  EXPECT_EQ(runs, before);
  const auto until = std::chrono::steady_clock::now() + 2s;
  while (timer->isThreadRunning() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(timer->isThreadRunning());
  timer.reset();  // a second stop, from the destructor
  drainFor(20ms);
  EXPECT_EQ(runs, before);
}

}  // namespace
}  // namespace kavrolin
