// The exit question and the farewell, tick by tick, against their design:
// the dimmer and the rising panel, the goodbye sound and the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/screen_id.hpp"
#include "app/screen_registry.hpp"
#include "support/easing.hpp"
#include "support/frames.hpp"
#include "support/game_harness.hpp"
#include "support/timeline.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::kColourLayer;
using kavrolin::test::Keyframe;
using kavrolin::test::kSkeleton;
using kavrolin::test::Timeline;
namespace ease = kavrolin::test::ease;

constexpr double kTick = 1.0 / 60.0;

struct PanelPart {
  const char* picture;
  float x;
  float y;  // at rest, the panel's shift of -70 included
};
constexpr PanelPart kPanel[] = {
    {"PanelSetting.png", 512, 314}, {"TeksKeluar.png", 512, 344},    {"TitleKavrolin.png", 512, 578},
    {"ButtonClose1.png", 822, 514}, {"ButtonReview1.png", 666, 199}, {"ButtonNantiSaja1.png", 360, 199},
};

TEST(SceneExitTimeline, TheDimmerDarkensAndThePanelRisesOverOneSecondThenCloseLeavesAtOnce) {
  for (const auto& [width, height] : {std::pair{1366.0f, 768.0f}, std::pair{1024.0f, 768.0f}}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Exit));
    Timeline timeline(harness);
    timeline.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
    const bool wide = width == 1366.0f;

    // The panel and all on it start 1024 lower and rise in 0.9 s with back-out easing (overshooting
    // halfway); the dimmer goes from clear to 150 in the same 0.9 s; the background stays.
    const float rise = ease::lerp(0, 1024, ease::backOut(0.5));
    std::vector<Keyframe> rows = {
        {.at = 0, .node = kColourLayer, .opacity = 0},
        {.at = 0, .node = "Background.png", .x = 512, .y = 384},
        {.at = 0, .sound = "playBackgroundMusic sfx/theme.ogg loop=1", .heard = 1},
        {.at = 0.45,
         .node = kColourLayer,
         .opacity = ease::fade(0, 150, 0.5),
         .keep = wide ? "exit_0_45s" : nullptr},
        {.at = 0.9, .node = kColourLayer, .opacity = 150},
        {.at = 1.0, .node = "Background.png", .x = 512, .y = 384},
    };
    for (const PanelPart& part : kPanel) {
      rows.push_back({.at = 0, .node = part.picture, .x = part.x, .y = part.y - 1024});
      rows.push_back({.at = 0.45, .node = part.picture, .x = part.x, .y = part.y - 1024 + rise});
      rows.push_back({.at = 0.9, .node = part.picture, .x = part.x, .y = part.y});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.at < b.at; });
    timeline.play(rows);
    if (wide) {
      (void)kavrolin::test::keepFrame(harness, KAVROLIN_TEST_DATA_HOME, "exit_1_0s");
    }

    // Close: the menu is built on the tick of the press, with no closing to see.
    timeline.stepTo(1.5);
    Timeline closing(harness);
    closing.pressAt({822 + Timeline::rx(), 514});
    closing.play({
        {.at = 0, .sound = "playEffect sfx/touch.ogg loop=0", .heard = 1},
        {.at = 0, .screen = "SceneMenu"},
    });
  }
}

TEST(SceneByeTimeline, TheSkeletonWavesOnWhiteTheGoodbyeAtPointThreeAndTheEndAtTwo) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Bye));
  Timeline timeline(harness);
  timeline.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  timeline.play({
      {.at = 0, .node = kColourLayer, .x = 0, .y = 0, .place = kavrolin::test::Place::Screen, .opacity = 255},
      {.at = 0, .node = kSkeleton, .x = 512, .y = 256, .visible = true},
      {.at = 0.3 - kTick, .sound = "playEffect sfx/bye.ogg loop=0", .heard = 0},
      {.at = 0.3, .sound = "playEffect sfx/bye.ogg loop=0", .heard = 1},
      {.at = 1.0, .node = kSkeleton, .x = 512, .y = 256, .keep = "bye_1_0s"},
      {.at = 2.0 - kTick, .sound = "end", .heard = 0},
      {.at = 2.0, .sound = "end", .heard = 1},
      {.at = 2.0, .sound = "playEffect sfx/bye.ogg loop=0", .heard = 1},
  });
}

}  // namespace
