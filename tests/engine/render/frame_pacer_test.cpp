#include "engine/render/frame_pacer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t kMicrosecondClock = 1'000'000;
constexpr double kInterval = 1.0 / 60.0;

// 16 666.67 counts a frame: truncating each frame to a whole count (or a
// whole millisecond) would drift; the schedule must not.
TEST(FramePacer, SixtyFramesTakeExactlyOneSecondWithoutDrift) {
  pw::FramePacer pacer(kMicrosecondClock, kInterval);
  pacer.restart(5'000'000);
  uint64_t deadline = 0;
  for (int frame = 1; frame <= 600; ++frame) {
    // Each frame's work ends a little before its deadline, by varying amounts.
    const uint64_t now = deadline == 0 ? 5'000'000 : deadline - static_cast<uint64_t>(frame % 7) * 1000;
    deadline = pacer.nextDeadline(now);
    const double exact = 5'000'000.0 + frame * kInterval * kMicrosecondClock;
    ASSERT_LE(std::fabs(static_cast<double>(deadline) - exact), 1.0) << "frame " << frame;
  }
  EXPECT_EQ(deadline, 15'000'000u);
}

TEST(FramePacer, ALateFrameIsAbsorbedAndAStallRestartsTheSchedule) {
  pw::FramePacer pacer(kMicrosecondClock, kInterval);
  pacer.restart(0);
  EXPECT_EQ(pacer.nextDeadline(1000), 16'667u);
  // Late by less than a frame: the next deadline stays on the beat.
  EXPECT_EQ(pacer.nextDeadline(20'000), 33'333u);
  // A stall of half a second: no burst of frames to catch up, the next one is due now.
  EXPECT_EQ(pacer.nextDeadline(500'000), 500'000u);
  EXPECT_EQ(pacer.nextDeadline(500'100), 516'667u);
}

// Each wake costs CPU while the game stands still, so a frame's wait is one
// sleep however far the deadline is (a second one only where the sleep's clock
// and the counter disagree by a few microseconds), and still lands on time.
TEST(FramePacer, WaitingReachesTheDeadlineInOneSleepAndDoesNotOversleepAFrame) {
  ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  pw::FramePacer pacer(frequency, kInterval);
  const uint64_t start = SDL_GetPerformanceCounter();
  pacer.restart(start);
  constexpr int kFrames = 30;
  std::vector<double> late;
  int sleeps = 0;
  for (int i = 0; i < kFrames; ++i) {
    // Some frames take part of the interval first, as drawing does.
    if (i % 3 == 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(6));
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const uint64_t deadline = pacer.nextDeadline(now);
    // A frame that took longer than its interval on a busy machine is due at once: no sleep then.
    const bool wellAhead = deadline > now + frequency / 1000;
    const int slept = pw::FramePacer::waitUntil(deadline);
    if (wellAhead) {
      EXPECT_GE(slept, 1) << "frame " << i;
    }
    EXPECT_LE(slept, 2) << "frame " << i;
    sleeps += slept;
    const uint64_t woke = SDL_GetPerformanceCounter();
    ASSERT_GE(woke, deadline);
    late.push_back(static_cast<double>(woke - deadline) / static_cast<double>(frequency));
  }
  const double seconds =
      static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
  EXPECT_GE(seconds, kFrames * kInterval);
  // Generous for a loaded machine; whole-millisecond waits would already be 1.5 % off.
  EXPECT_LT(seconds, kFrames * kInterval + 0.03);
  EXPECT_LE(sleeps, kFrames + 3) << "one sleep a frame";
  std::sort(late.begin(), late.end());
  std::printf("woke after the deadline: median %.0f us, slowest %.0f us\n", late[late.size() / 2] * 1e6,
              late.back() * 1e6);
  // A deadline already passed costs no sleep at all.
  EXPECT_EQ(pw::FramePacer::waitUntil(SDL_GetPerformanceCounter()), 0);
  SDL_QuitSubSystem(SDL_INIT_TIMER);
}

}  // namespace
