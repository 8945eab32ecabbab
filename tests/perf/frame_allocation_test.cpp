// Counts heap allocations while a screen runs in its steady state: each
// frame is a tick of game time and a drawing. The whole program's operator
// new is replaced by a counting one, so this test lives in a program of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/director.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "support/game_harness.hpp"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t alignment = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// Out of line, so the compiler does not pair malloc and free across the replaced operators.
__attribute__((noinline)) void releaseBlock(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { releaseBlock(p); }
void operator delete[](void* p) noexcept { releaseBlock(p); }
void operator delete(void* p, std::size_t) noexcept { releaseBlock(p); }
void operator delete[](void* p, std::size_t) noexcept { releaseBlock(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { releaseBlock(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { releaseBlock(p); }
void operator delete(void* p, std::align_val_t) noexcept { releaseBlock(p); }
void operator delete[](void* p, std::align_val_t) noexcept { releaseBlock(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { releaseBlock(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { releaseBlock(p); }

namespace {

using kavrolin::test::GameHarness;

// Allocations over 120 frames (two seconds) of the running screen, after a settling time.
long allocationsPerSteadyFrames(GameHarness& harness, pw::OffscreenTarget& target) {
  pw::Director* director = pw::Director::getInstance();
  pw::SdlRenderer& renderer = target.getRenderer();
  renderer.setView(pw::Rect(director->getVisibleOrigin(), director->getVisibleSize()), target.getWidth(),
                   target.getHeight());
  auto frame = [&] {
    harness.stepTicks(1);
    renderer.beginFrame();
    director->drawScene(renderer);
    renderer.endFrame();
    target.flush();
  };
  for (int i = 0; i < 60; ++i) {
    frame();
  }
  const long before = g_allocations.load();
  for (int i = 0; i < 120; ++i) {
    frame();
  }
  return g_allocations.load() - before;
}

TEST(FrameAllocations, ScreensRunWithoutAllocatingPerFrame) {
  GameHarness harness;
  ASSERT_TRUE(harness.packsLoaded());
  pw::OffscreenTarget target(1366, 768);
  ASSERT_TRUE(target.isValid());
  harness.startGame();
  // The start of the walk of every screen (scripts/walk-every-screen.play): menu, play choice, the round.
  const struct {
    const char* screen;
    double at;
    pw::Vec2 tap;
  } steps[] = {{"menu", 12.0, {0, 0}},
               {"play choice", 15.0, {809, 324}},
               {"round start", 20.0, {297, 384}},
               {"round, later", 26.0, {683, 223}}};
  double now = 0.0;
  for (const auto& step : steps) {
    if (step.tap.x > 0) {
      harness.tap(step.tap);
    }
    harness.stepSeconds(step.at - now);
    now = step.at + 3.0;
    const long allocations = allocationsPerSteadyFrames(harness, target);
    std::printf("%-14s %ld heap allocations in 120 frames (%s)\n", step.screen, allocations,
                harness.getScreenLog().empty() ? "" : harness.getScreenLog().back().c_str());
    RecordProperty(std::string("allocations_") + step.screen, static_cast<int>(allocations));
    // What is left are events, never one per frame: a voice line starting, a
    // batch buffer growing to a new largest frame, and on the menu the
    // cross-promotion strip swapping its icon pictures by file name (about
    // 28 allocations in these two seconds).
    EXPECT_LT(allocations, 40) << step.screen;
  }
}

}  // namespace
