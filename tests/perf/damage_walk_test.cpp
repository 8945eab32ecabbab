// The real game, walked through its screens by the scripted walks, drawn two
// ways at once: through DamageRedraw (only what changed since the last frame
// drawn) and whole. Every frame compared must be the same to the pixel, and
// on a still screen most of the frame must be left as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/play_script.hpp"
#include "engine/core/director.hpp"
#include "engine/render/damage_redraw.hpp"
#include "engine/render/frame_fixture.hpp"
#include "engine/render/frame_record.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::PlayInput;
using kavrolin::test::GameHarness;

void dispatch(const PlayInput& input) {
  pw::Director* director = pw::Director::getInstance();
  using Kind = PlayInput::Kind;
  switch (input.kind) {
    case Kind::TouchBegan:
      director->handleTouch(pw::TouchPhase::Began, input.touchId, input.at);
      break;
    case Kind::TouchMoved:
      director->handleTouch(pw::TouchPhase::Moved, input.touchId, input.at);
      break;
    case Kind::TouchEnded:
      director->handleTouch(pw::TouchPhase::Ended, input.touchId, input.at);
      break;
    case Kind::BackPressed:
    case Kind::BackReleased:
      director->handleKey(pw::KeyCode::Back, input.kind == Kind::BackPressed);
      break;
    case Kind::KeyPressed:
    case Kind::KeyReleased:
      director->handleKey(static_cast<pw::KeyCode>(input.code), input.kind == Kind::KeyPressed);
      break;
    case Kind::PadPressed:
    case Kind::PadReleased:
      director->handleGamepadButton(static_cast<pw::GamepadButton>(input.code),
                                    input.kind == Kind::PadPressed);
      break;
  }
}

struct ScreenShare {
  long frames = 0;
  double redrawn = 0;
  long regions = 0;
  long stillFrames = 0;  // frames with nothing to draw again
};

class DamageWalk : public testing::TestWithParam<const char*> {};

TEST_P(DamageWalk, EveryFrameDrawnAgainOnlyWhereItChangedIsTheWholeFrame) {
  const kavrolin::PlayScript script =
      kavrolin::loadPlayScript(std::string(KAVROLIN_SOURCE_DIR_PATH) + "/scripts/" + GetParam());
  ASSERT_TRUE(script.ok) << script.error;
  GameHarness harness;
  ASSERT_TRUE(harness.packsLoaded());
  pw::OffscreenTarget kept(1366, 768);
  pw::OffscreenTarget whole(1366, 768);
  ASSERT_TRUE(kept.isValid() && whole.isValid());
  // When a turn starts coming from the rotation cache depends on which frames
  // drew it, so the two frames could differ there for a frame or two; the
  // redraw tests cover that case, this one everything else.
  kept.getRenderer().setTurnCaching(false);
  whole.getRenderer().setTurnCaching(false);
  pw::FrameRecord record;
  pw::DamageRedraw damage;
  harness.startGame();
  pw::Director* director = pw::Director::getInstance();
  kavrolin::PlayInputQueue input(script.commands);
  std::map<std::string, ScreenShare> shares;
  // Every few ticks, as a slow machine would draw (what changed in between adds up).
  constexpr uint64_t kDrawEvery = 5;
  constexpr uint64_t kMostTicks = 100 * 60;
  int compared = 0;
  for (uint64_t tick = 1; tick <= kMostTicks && !director->hasEnded(); ++tick) {
    while (const std::optional<PlayInput> event = input.next(tick)) {
      dispatch(*event);
    }
    harness.stepTicks(1);
    if (tick % kDrawEvery != 0 || director->hasEnded()) {
      continue;
    }
    const pw::Rect view(director->getVisibleOrigin(), director->getVisibleSize());
    kept.getRenderer().setView(view, 1366, 768);
    whole.getRenderer().setView(view, 1366, 768);
    record.clear();
    director->drawScene(record);
    damage.draw(kept.getRenderer(), record, pw::Color4B{0, 0, 0, 255});
    kept.flush();
    whole.getRenderer().beginFrame(pw::Color4B{0, 0, 0, 255});
    record.replay(whole.getRenderer());
    whole.flush();
    ++compared;
    const std::string screen = harness.getScreenLog().empty() ? "" : harness.getScreenLog().back();
    if (const std::optional<SDL_Point> at =
            pw::test::firstDifference(kept.getSurface(), whole.getSurface())) {
      pw::test::keepFrame(kept, std::string("walk_kept_") + GetParam());
      pw::test::keepFrame(whole, std::string("walk_whole_") + GetParam());
      FAIL() << GetParam() << ": tick " << tick << " on " << screen << " differs at (" << at->x << ", "
             << at->y << ")";
    }
    const pw::DamageRedraw::Stats& stats = damage.getStats();
    ScreenShare& share = shares[screen];
    ++share.frames;
    share.redrawn += static_cast<double>(stats.pixels) / static_cast<double>(stats.outputPixels);
    share.regions += stats.regions;
    share.stillFrames += stats.regions == 0 ? 1 : 0;
  }
  EXPECT_GT(compared, 300);
  for (const auto& [screen, share] : shares) {
    std::printf("%-22s %5ld frames, %5.1f %% drawn again on average in %4.1f rectangles, %ld frames still\n",
                screen.c_str(), share.frames, 100.0 * share.redrawn / static_cast<double>(share.frames),
                static_cast<double>(share.regions) / static_cast<double>(share.frames), share.stillFrames);
  }
  // The menu stands still but for its lamps, pulses, drifting title and shop strip.
  ASSERT_TRUE(shares.contains("SceneMenu"));
  EXPECT_LT(shares["SceneMenu"].redrawn / static_cast<double>(shares["SceneMenu"].frames), 0.4);
}

INSTANTIATE_TEST_SUITE_P(Walks, DamageWalk,
                         testing::Values("walk-every-screen.play", "walk-memory.play", "walk-ride.play"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           name = name.substr(5, name.size() - 10);  // "walk-" ... ".play"
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
