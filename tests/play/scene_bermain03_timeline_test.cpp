// The motorbike ride's animation, tick by tick, against its design: the five
// help loops of 3.6 s, the start with the road running at its rising speed
// and the first row of stars, and the crash's jump through to the result.
#include <gtest/gtest.h>

#include "app/screen_id.hpp"
#include "app/screen_registry.hpp"
#include "engine/core/random.hpp"
#include "play/scene_bermain03.hpp"
#include "support/game_harness.hpp"
#include "support/timeline.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::Keyframe;
using kavrolin::test::Place;
using kavrolin::test::Timeline;

constexpr double kTick = 1.0 / 60.0;

TEST(RideTimeline, HelpLoopsStartFirstRowAndCrashJumpToTheResult) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  pw::seedRandom(4321);
  harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Bermain03));
  Timeline help(harness);
  help.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  // Every loop lasts 3.6 s. The star hint shakes by (4, 4) in steps of 0.2 s for the first 1.2 s while the
  // star blinks 3 times (hidden the first half of each 0.4 s); then the obstacle hint shakes by (-4, 4) while
  // the third obstacle blinks; then the arrow bobs by (0, -4). Opening frozen for 1.6 s with the title.
  help.play({
      {.at = 0, .node = "Background03.png", .x = 512, .y = 1152},
      {.at = 0, .node = "Pengendara.png", .x = 512, .y = 245},
      {.at = 0, .node = "PanelSkor.png", .x = 120, .y = 732, .place = Place::Screen},
      {.at = 0, .node = "ButtonKanan2.png", .x = 957, .y = 185, .place = Place::RightEdge},
      {.at = 0, .node = "ButtonKiri2.png", .x = 69, .y = 185, .place = Place::Screen},
      {.at = 0, .node = "ButtonKembali1.png", .x = 965, .y = 709, .place = Place::RightEdge},
      {.at = 0, .node = "ButtonMulai1.png", .x = 512, .y = 593, .visible = true},
      {.at = 0, .node = "Rintangan1.png", .x = 259, .y = 325},
      {.at = 0, .node = "Rintangan2.png", .x = 434, .y = 609},
      {.at = 0, .sound = "playBackgroundMusic sfx/gameplay.ogg loop=1", .heard = 1},
      {.at = 0, .sound = "playEffect sfx/voices_id/title_bermain_berkendara_motor.ogg loop=0", .heard = 1},
      {.at = 0.1, .node = "HelpDapatBintang.png", .x = 181, .y = 550},
      {.at = 0.1, .node = "Bintang.png", .x = 284, .y = 661, .visible = false},
      {.at = 0.1, .node = "Rintangan3.png", .x = 600, .y = 478, .visible = true},
      {.at = 0.1, .node = "HelpRintangan.png", .x = 820, .y = 386},
      {.at = 0.1, .node = "HelpPanah2.png", .x = 524, .y = 192},
      {.at = 0.2, .node = "HelpDapatBintang.png", .x = 183, .y = 552},
      {.at = 0.3, .node = "HelpDapatBintang.png", .x = 181, .y = 550},
      {.at = 0.3, .node = "Bintang.png", .visible = true},
      {.at = 0.4, .node = "HelpDapatBintang.png", .x = 179, .y = 548},
      {.at = 0.5, .node = "Bintang.png", .visible = false},
      {.at = 0.7, .node = "Bintang.png", .visible = true},
      {.at = 1.0, .node = "HelpDapatBintang.png", .x = 183, .y = 552, .keep = "ride_help_1_0s"},
      {.at = 1.1, .node = "Bintang.png", .visible = true},
      {.at = 1.2, .node = "HelpDapatBintang.png", .x = 179, .y = 548},
      {.at = 1.2, .node = "HelpRintangan.png", .x = 820, .y = 386},
      {.at = 1.3, .node = "HelpRintangan.png", .x = 818, .y = 388},
      {.at = 1.3, .node = "Rintangan3.png", .visible = false},
      {.at = 1.3, .node = "Bintang.png", .visible = true},
      {.at = 1.4, .node = "HelpRintangan.png", .x = 816, .y = 390},
      {.at = 1.5, .node = "Rintangan3.png", .visible = true},
      {.at = 1.6, .node = "HelpRintangan.png", .x = 820, .y = 386},
      {.at = 1.7, .node = "Rintangan3.png", .visible = false},
      {.at = 2.2, .node = "HelpRintangan.png", .x = 816, .y = 390},
      {.at = 2.3, .node = "Rintangan3.png", .visible = true},
      {.at = 2.4, .node = "HelpRintangan.png", .x = 820, .y = 386},
      {.at = 2.4, .node = "HelpPanah2.png", .x = 524, .y = 192},
      {.at = 2.5, .node = "HelpPanah2.png", .y = 190},
      {.at = 2.5, .node = "Rintangan3.png", .visible = true},
      {.at = 2.6, .node = "HelpPanah2.png", .y = 188},
      {.at = 2.8, .node = "HelpPanah2.png", .y = 192},
      {.at = 3.4, .node = "HelpPanah2.png", .y = 188},
      {.at = 3.5, .node = "HelpPanah2.png", .y = 190},
      {.at = 3.6, .node = "HelpPanah2.png", .y = 192},
      {.at = 3.6, .node = "HelpDapatBintang.png", .x = 179, .y = 548},
      // The second lap begins as the first did.
      {.at = 3.7, .node = "HelpDapatBintang.png", .x = 181, .y = 550},
      {.at = 3.7, .node = "Bintang.png", .visible = false},
      {.at = 3.9, .node = "Bintang.png", .visible = true},
      {.at = 4.9, .node = "HelpRintangan.png", .x = 818, .y = 388},
      {.at = 4.9, .node = "Rintangan3.png", .visible = false},
  });

  // Start: the help goes; the road moves by 2 units on the first tick and 0.0015 more on each next one, so
  // after k ticks a tile has gone down 2k + 0.0015 k(k - 1) / 2; the first row of stars comes in at y 868
  // on tick 125 (the distance counts whole units: 2 a tick past 249).
  Timeline ride(harness);
  ride.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  ride.pressAt({512 + Timeline::rx(), 593});
  ride.play({
      {.at = 0, .node = "HelpDapatBintang.png", .gone = true},
      {.at = 0, .node = "HelpPanah2.png", .gone = true},
      {.at = 0, .node = "HelpRintangan.png", .gone = true},
      {.at = 0, .node = "Rintangan1.png", .gone = true},
      {.at = 0, .node = "Bintang.png", .gone = true},
      {.at = 0, .node = "ButtonMulai1.png", .visible = false},
      {.at = 0, .sound = "playEffect sfx/motor_loop.ogg loop=1", .heard = 1},
      {.at = 0, .node = "Background03.png", .y = 1152},
      {.at = kTick, .node = "Background03.png", .y = 1150},
      {.at = 1.0, .node = "Background03.png", .y = 1152 - 122.655f},
      {.at = 2.0, .node = "Background03.png", .y = 1152 - 250.71f},
      // (Tag 1 is also the rider's hit box; the row's second to fourth stars are tags 2 to 4.)
      {.at = 125 * kTick - kTick, .node = "#2", .gone = true},
      {.at = 125 * kTick, .node = "#2", .x = 425, .y = 868, .scale = 0.99f},
      {.at = 125 * kTick, .node = "#4", .x = 775, .y = 868, .scale = 0.99f},
      {.at = 125 * kTick + kTick, .node = "#2", .y = 868 - 2.1875f},
  });

  // Riding straight on from the start, between the two middle lanes, the rider meets the first obstacle
  // in either of them. The crash: the engine loop stops, the crash sounds, the rider jumps 50 high in 0.6 s
  // (y = 245 + 200 f (1 - f)), 1 s later the result opens.
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        const auto* game = harness.getScreenAs<SceneBermain03>();
        return game != nullptr && game->isCrashed();
      },
      60.0));
  Timeline crash(harness);
  crash.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  crash.play({
      {.at = 0, .node = "Pengendara.png", .y = 245},
      {.at = 0, .sound = "playEffect sfx/nubruk.ogg loop=0", .heard = 1},
      {.at = 0.1, .node = "Pengendara.png", .y = 245 + 200.0f * (1 / 6.0f) * (5 / 6.0f)},
      {.at = 0.3, .node = "Pengendara.png", .y = 295, .keep = "ride_crash_top"},
      {.at = 0.45, .node = "Pengendara.png", .y = 245 + 200.0f * 0.75f * 0.25f},
      {.at = 0.6, .node = "Pengendara.png", .y = 245},
      {.at = 1.6 - kTick, .node = "Pengendara.png", .y = 245, .screen = "SceneBermain03"},
      {.at = 1.6, .screen = "SceneResult"},
  });
}

}  // namespace
