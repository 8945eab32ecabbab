// The ride and the bus trip drawn as the window draws them: each tick's
// frame through DamageRedraw (only where it differs from the frame before)
// and whole beside it. Every frame must be the same to the pixel, and what
// is drawn again must stay near what really changed on the screen: the
// 16 x 16 tiles whose pixels differ from the frame before. A still road
// under the help, a stopped road under a crashed rider and the still town
// map under a driving bus are not drawn again.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/random.hpp"
#include "engine/render/damage_redraw.hpp"
#include "engine/render/frame_fixture.hpp"
#include "engine/render/frame_record.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "play/bus_driver.hpp"
#include "play/bus_map.hpp"
#include "play/ride_driver.hpp"
#include "play/scene_bermain03.hpp"
#include "play/scene_bermain04.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::BusDriver;
using kavrolin::test::GameHarness;
using kavrolin::test::RideDriver;

constexpr int kWide = 1366;
constexpr int kHigh = 768;
constexpr int kTile = 16;

// What one frame cost against what changed.
struct FrameCost {
  bool whole = false;
  int64_t redrawn = 0;       // output pixels drawn again
  int64_t changedTiles = 0;  // pixels of the 16 x 16 tiles that differ from the frame before
};

// The running game drawn two ways every tick, and the last whole frame kept to find what changed.
class TwoWayFrames {
 public:
  TwoWayFrames() : _kept(kWide, kHigh), _whole(kWide, kHigh), _before(kWide * kHigh, 0) {
    // Both targets draw the same textures; turns are kept out of it (see the damage walk).
    _kept.getRenderer().setTurnCaching(false);
    _whole.getRenderer().setTurnCaching(false);
  }

  [[nodiscard]] bool isValid() const { return _kept.isValid() && _whole.isValid(); }

  /// Draws the running scene both ways; fails the test where the two differ.
  FrameCost draw(const std::string& what) {
    pw::Director* director = pw::Director::getInstance();
    const pw::Rect view(director->getVisibleOrigin(), director->getVisibleSize());
    _kept.getRenderer().setView(view, kWide, kHigh);
    _whole.getRenderer().setView(view, kWide, kHigh);
    _record.clear();
    director->drawScene(_record);
    _damage.draw(_kept.getRenderer(), _record, pw::Color4B{0, 0, 0, 255});
    _kept.flush();
    _whole.getRenderer().beginFrame(pw::Color4B{0, 0, 0, 255});
    _record.replay(_whole.getRenderer());
    _whole.flush();
    if (const std::optional<SDL_Point> at =
            pw::test::firstDifference(_kept.getSurface(), _whole.getSurface())) {
      pw::test::keepFrame(_kept, "animated_kept");
      pw::test::keepFrame(_whole, "animated_whole");
      ADD_FAILURE() << what << ": frame " << _frames << " differs from the whole frame at (" << at->x << ", "
                    << at->y << ")";
    }
    FrameCost cost;
    cost.whole = _damage.getStats().whole;
    cost.redrawn = _damage.getStats().pixels;
    cost.changedTiles = _frames > 0 ? changedTilePixels() : int64_t{kWide} * kHigh;
    keepWhole();
    ++_frames;
    return cost;
  }

 private:
  [[nodiscard]] const uint32_t* row(int y) const {
    const SDL_Surface* s = _whole.getSurface();
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * s->pitch);
  }

  [[nodiscard]] int64_t changedTilePixels() const {
    int64_t pixels = 0;
    for (int ty = 0; ty < kHigh; ty += kTile) {
      for (int tx = 0; tx < kWide; tx += kTile) {
        const int w = std::min(kTile, kWide - tx);
        const int h = std::min(kTile, kHigh - ty);
        bool changed = false;
        for (int y = ty; y < ty + h && !changed; ++y) {
          changed = std::memcmp(row(y) + tx, &_before[static_cast<size_t>(y) * kWide + tx],
                                static_cast<size_t>(w) * 4) != 0;
        }
        pixels += changed ? int64_t{w} * h : 0;
      }
    }
    return pixels;
  }

  void keepWhole() {
    for (int y = 0; y < kHigh; ++y) {
      std::memcpy(&_before[static_cast<size_t>(y) * kWide], row(y), kWide * 4);
    }
  }

  pw::OffscreenTarget _kept;
  pw::OffscreenTarget _whole;
  pw::FrameRecord _record;
  pw::DamageRedraw _damage;
  std::vector<uint32_t> _before;
  int _frames = 0;
};

// What a stretch of frames drew again against what changed in it.
struct Stretch {
  int frames = 0;
  int wholeFrames = 0;
  int stillFrames = 0;  // nothing drawn again
  int64_t redrawn = 0;
  int64_t changedTiles = 0;
  int64_t worstOverChange = 0;  // the most a frame drew beyond its changed tiles
  void add(const FrameCost& cost) {
    ++frames;
    wholeFrames += cost.whole ? 1 : 0;
    stillFrames += cost.redrawn == 0 ? 1 : 0;
    redrawn += cost.redrawn;
    changedTiles += cost.changedTiles;
    worstOverChange = std::max(worstOverChange, cost.redrawn - cost.changedTiles);
  }
  [[nodiscard]] double redrawnShare() const {
    return static_cast<double>(redrawn) / (static_cast<double>(frames) * kWide * kHigh);
  }
  [[nodiscard]] double changedShare() const {
    return static_cast<double>(changedTiles) / (static_cast<double>(frames) * kWide * kHigh);
  }
  void print(const char* what) const {
    std::printf(
        "%s: %d frames, %.2f %% drawn again, %.2f %% in changed tiles, %d whole, %d still, "
        "at most %lld px beyond the changed tiles\n",
        what, frames, 100.0 * redrawnShare(), 100.0 * changedShare(), wholeFrames, stillFrames,
        static_cast<long long>(worstOverChange));
  }
};

// A moved or blinking picture is drawn again over its whole box, where only
// its drawn pixels change: a frame may draw a picture's worth more than the
// tiles that changed (the largest moving one here, the help's star hint, is
// about 300 x 200 px), never a screen's worth.
constexpr int64_t kOnePicture = 300 * 200;

class AnimatedRedraw : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    ASSERT_TRUE(frames.isValid());
    pw::seedRandom(4321);
  }

  GameHarness harness;
  TwoWayFrames frames;
};

TEST_F(AnimatedRedraw, TheRidesHelpRedrawsOnlyItsShakingAndBlinkingHints) {
  RideDriver ride(harness);
  harness.runScene(SceneBermain03::scene());
  harness.stepTicks(1);
  ASSERT_NE(ride.game(), nullptr);
  frames.draw("the ride's first frame");
  // One whole loop of the help after the opening: every hint shakes or blinks once.
  Stretch help;
  for (int tick = 0; tick < 216; ++tick) {
    harness.stepTicks(1);
    help.add(frames.draw("the ride's help"));
  }
  help.print("ride, help");
  EXPECT_EQ(help.wholeFrames, 0);
  EXPECT_LE(help.worstOverChange, kOnePicture);
  // The road stands still: most frames of a help loop have nothing to draw.
  EXPECT_GT(help.stillFrames, help.frames / 3);
  EXPECT_LT(help.redrawnShare(), 0.05);
}

TEST_F(AnimatedRedraw, ACrashedRideRedrawsOnlyTheJumpingRider) {
  RideDriver ride(harness);
  harness.runScene(SceneBermain03::scene());
  harness.stepTicks(1);
  ASSERT_NE(ride.game(), nullptr);
  ride.startRide();
  // Straight on from the middle: the first obstacle in one of the two middle lanes ends it.
  ASSERT_TRUE(harness.stepUntil([&] { return ride.game() == nullptr || ride.game()->isCrashed(); }, 120.0));
  ASSERT_NE(ride.game(), nullptr);
  frames.draw("the crash");
  Stretch jump;
  // The jump (0.6 s) and the pause after it, up to the result screen.
  for (int tick = 0; tick < 90 && ride.game() != nullptr; ++tick) {
    harness.stepTicks(1);
    jump.add(frames.draw("the crashed ride"));
  }
  jump.print("ride, crashed");
  ASSERT_GT(jump.frames, 60);
  EXPECT_EQ(jump.wholeFrames, 0);
  EXPECT_LE(jump.worstOverChange, kOnePicture);
  // The rider is 88 x 126 px and jumps 50 px: the stopped road is never drawn again.
  EXPECT_LT(jump.redrawnShare(), 0.02);
}

TEST_F(AnimatedRedraw, ADrivingBusRedrawsItselfAndItsSmokeNotTheStillMap) {
  BusDriver bus(harness);
  harness.runScene(SceneBermain04::scene());
  harness.stepTicks(1);
  ASSERT_NE(bus.game(), nullptr);
  bus.start();
  ASSERT_TRUE(bus.waitUntilCanMove());
  frames.draw("the bus at its first stop");
  // From the first stop three roads that stay in the left view, each leaving smoke: right, down, right.
  Stretch driving;
  for (const int direction : {kavrolin::bus::kRight, kavrolin::bus::kDown, kavrolin::bus::kRight}) {
    pw::Director* director = pw::Director::getInstance();
    const pw::KeyCode key = BusDriver::keyOf(direction);
    director->handleKey(key, true);
    harness.stepTicks(1);
    driving.add(frames.draw("the bus setting off"));
    director->handleKey(key, false);
    for (int tick = 0; tick < 150; ++tick) {
      harness.stepTicks(1);
      driving.add(frames.draw("the driving bus"));
    }
  }
  driving.print("bus trip, driving");
  ASSERT_NE(bus.game(), nullptr);
  EXPECT_EQ(bus.game()->getWaypoint(), 2) << "the bus did not drive the three roads";
  EXPECT_EQ(driving.wholeFrames, 0);
  EXPECT_LE(driving.worstOverChange, kOnePicture);
  EXPECT_LT(driving.redrawnShare(), 0.05);
}

}  // namespace
