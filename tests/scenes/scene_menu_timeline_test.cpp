// The main menu's whole animation, tick by tick, against the numbers of its
// design: the opening, the idle loops, the mascot's wave, the bus's wobble and
// the closing, on a wide and a square screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_id.hpp"
#include "app/screen_registry.hpp"
#include "support/easing.hpp"
#include "support/game_harness.hpp"
#include "support/timeline.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::Keyframe;
using kavrolin::test::Place;
using kavrolin::test::Timeline;
namespace ease = kavrolin::test::ease;

constexpr double kTick = 1.0 / 60.0;
constexpr const char* kTitle = "TitleKavrolin.png";
constexpr const char* kBelajar = "ButtonBelajar1.png";
constexpr const char* kBermain = "ButtonBermain1.png";
constexpr const char* kSetting = "ButtonSetting1.png";
constexpr const char* kMascot = "DulboBadan.png";
constexpr const char* kHand = "DulboTanganDadah.png";
constexpr const char* kBus = "BusBadan.png";
constexpr const char* kBusFront = "BusBanDadah.png";
constexpr const char* kRed = "LampuMerah2.png";
constexpr const char* kYellow = "LampuKuning2.png";
constexpr const char* kGreen = "LampuHijau2.png";

// The opening and the idle loops, in seconds from the build.
std::vector<Keyframe> openingRows(float w) {
  const float in = ease::lerp(0, 1, ease::backOut(0.5));            // 1.0877: back-out halfway
  const float busIn = ease::lerp(0, 1, ease::backIn(0.5));          // -0.0877: back-in halfway
  const float settle = ease::lerp(1.1, 1.0, ease::bounceOut(0.5));  // 1.0234
  std::vector<Keyframe> rows = {
      // Start states: the title unseen, the two big buttons at nothing, the settings button off the
      // bottom-right corner, the mascot one screen to the left, the bus half a screen to the right.
      {.at = 0, .node = kTitle, .x = 512, .y = 590, .scale = 1, .opacity = 0},
      {.at = 0, .node = kBelajar, .x = 390, .y = 324, .scale = 0},
      {.at = 0, .node = kBermain, .x = 638, .y = 324, .scale = 0},
      {.at = 0, .node = kSetting, .x = 949 + 300, .y = 75 - 300, .place = Place::RightEdge, .scale = 1},
      {.at = 0, .node = kMascot, .x = 164 - w, .y = 72},
      {.at = 0, .node = kHand, .x = 325 - w, .y = 74},
      {.at = 0, .node = kBus, .x = 1010 + w / 2, .y = 172},
      {.at = 0, .node = kBusFront, .x = 787 + w / 2, .y = 108},
      {.at = 0, .node = kRed, .visible = true},
      {.at = 0, .node = kYellow, .visible = true},
      {.at = 0, .node = kGreen, .visible = true},
      {.at = 0, .sound = "playEffect sfx/voices_id/title.ogg loop=0", .heard = 1},
      // The title bounces 0.8, 1.2, 0.9, 1.1, 1.0 in steps of 0.1 s while it fades in over 0.5 s.
      {.at = 0.05, .node = kTitle, .scale = 0.9f},
      {.at = 0.1, .node = kTitle, .scale = 0.8f, .opacity = ease::fade(0, 255, 0.2)},
      {.at = 0.15, .node = kTitle, .scale = 1.0f},
      {.at = 0.25, .node = kTitle, .scale = 1.05f, .opacity = ease::fade(0, 255, 0.5)},
      {.at = 0.25, .node = kBelajar, .scale = in},
      {.at = 0.25, .node = kBermain, .scale = in},
      {.at = 0.35, .node = kTitle, .scale = 1.0f},
      {.at = 0.4, .node = kMascot, .x = 164 - w},
      {.at = 0.4, .node = kBus, .x = 1010 + w / 2},
      {.at = 0.45, .node = kTitle, .scale = 1.05f},
      {.at = 0.5, .node = kTitle, .scale = 1.0f, .opacity = 255},
      {.at = 0.5, .node = kBelajar, .scale = 1},
      {.at = 0.5, .node = kBermain, .scale = 1},
      {.at = 0.6, .node = kSetting, .x = 949 + 300, .y = 75 - 300, .place = Place::RightEdge},
      // Halfway through the slides: the mascot overshoots from the left, the bus holds back on the right.
      {.at = 0.65, .node = kMascot, .x = 164 - w + w * in, .y = 72},
      {.at = 0.65, .node = kHand, .x = 325 - w + w * in, .y = 74},
      {.at = 0.65, .node = kBus, .x = 1010 + w / 2 - w / 2 * busIn, .y = 172},
      {.at = 0.65, .node = kBusFront, .x = 787 + w / 2 - w / 2 * busIn, .y = 108},
      // The settings button comes back in a straight line.
      {.at = 0.85, .node = kSetting, .x = 949 + 150, .y = 75 - 150, .place = Place::RightEdge},
      {.at = 0.9, .node = kMascot, .x = 164, .y = 72},
      {.at = 0.9, .node = kHand, .x = 325, .y = 74},
      {.at = 0.9, .node = kBus, .x = 1010, .y = 172},
      {.at = 0.9, .node = kBusFront, .x = 787, .y = 108},
      {.at = 1.1, .node = kSetting, .x = 949, .y = 75, .place = Place::RightEdge},
      // From 1.5 s the lit lamps take turns, red at once, yellow 0.4 s later, green 0.8 s later, each
      // switching every 1.2 s: one whole cycle, between the switches.
      {.at = 1.5, .node = kRed, .visible = true},
      {.at = 1.6, .node = kRed, .visible = false},
      {.at = 1.6, .node = kYellow, .visible = true},
      {.at = 1.6, .node = kGreen, .visible = true},
      {.at = 2.0 - kTick, .sound = "playBackgroundMusic sfx/theme.ogg loop=1", .heard = 0},
      {.at = 2.0, .sound = "playBackgroundMusic sfx/theme.ogg loop=1", .heard = 1},
      {.at = 2.0, .sound = "playEffect sfx/voices_id/title_sub.ogg loop=0", .heard = 1},
      {.at = 2.0, .node = kRed, .visible = false},
      {.at = 2.0, .node = kYellow, .visible = false},
      {.at = 2.0, .node = kGreen, .visible = true},
      {.at = 2.4, .node = kRed, .visible = false},
      {.at = 2.4, .node = kYellow, .visible = false},
      {.at = 2.4, .node = kGreen, .visible = false},
      // The buttons pulse: Belajar and settings from 2.5 s, Bermain from 3.0 s.
      {.at = 2.5, .node = kBelajar, .scale = 1},
      {.at = 2.5, .node = kSetting, .scale = 1},
      {.at = 2.7, .node = kTitle, .x = 512, .y = 590},
      {.at = 2.8, .node = kRed, .visible = true},
      {.at = 2.8, .node = kYellow, .visible = false},
      {.at = 2.8, .node = kGreen, .visible = false},
      {.at = 3.0, .node = kBelajar, .scale = 1.05f},
      {.at = 3.0, .node = kBermain, .scale = 1},
      {.at = 3.0, .node = kSetting, .scale = 1.05f},
      {.at = 3.2, .node = kRed, .visible = true},
      {.at = 3.2, .node = kYellow, .visible = true},
      {.at = 3.2, .node = kGreen, .visible = false},
      {.at = 3.5, .node = kBelajar, .scale = 1.1f},
      {.at = 3.5, .node = kBermain, .scale = 1.05f},
      {.at = 3.5, .node = kSetting, .scale = 1.1f},
      {.at = 3.6, .node = kRed, .visible = true},
      {.at = 3.6, .node = kYellow, .visible = true},
      {.at = 3.6, .node = kGreen, .visible = true},
      // Belajar and Bermain settle with a bounce, the settings button in a straight line.
      {.at = 3.75, .node = kBelajar, .scale = settle},
      {.at = 3.75, .node = kSetting, .scale = 1.05f},
      // The title drifts: 1.2 s after the opening, (10, -10), (-20, 0), (10, 10), 2.5 s each.
      {.at = 3.95, .node = kTitle, .x = 517, .y = 585},
      {.at = 4.0, .node = kBelajar, .scale = 1},
      {.at = 4.0, .node = kBermain, .scale = 1.1f},
      {.at = 4.0, .node = kSetting, .scale = 1},
      {.at = 4.0, .node = kRed, .visible = false},
      {.at = 4.0, .node = kYellow, .visible = true},
      {.at = 4.0, .node = kGreen, .visible = true},
      {.at = 4.25, .node = kBermain, .scale = settle},
      {.at = 4.5, .node = kBermain, .scale = 1},
      {.at = 5.2, .node = kTitle, .x = 522, .y = 580},
      {.at = 5.5, .node = kSetting, .scale = 1.05f},
      {.at = 6.45, .node = kTitle, .x = 512, .y = 580},
      {.at = 6.5, .node = kBelajar, .scale = 1.05f},
      {.at = 7.0, .node = kBermain, .scale = 1.05f},
      {.at = 7.7, .node = kTitle, .x = 502, .y = 580},
      {.at = 8.95, .node = kTitle, .x = 507, .y = 585},
      {.at = 10.2, .node = kTitle, .x = 512, .y = 590},
      {.at = 10.8, .node = kTitle, .x = 512, .y = 590},
  };
  return rows;
}

TEST(SceneMenuTimeline, EveryPictureMovesAsDesignedFromTheOpeningToTheClosing) {
  for (const auto& [width, height] : {std::pair{1366.0f, 768.0f}, std::pair{1024.0f, 768.0f}}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Menu));
    Timeline timeline(harness);
    timeline.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
    const bool wide = width == 1366.0f;
    std::vector<Keyframe> opening = openingRows(Timeline::width());
    // Frames to look at: halfway into the slides, and at rest with the title drifted.
    for (Keyframe& row : opening) {
      if (row.at == 0.65 && row.node == kMascot) {
        row.keep = wide ? "menu_16x9_0_65s" : "menu_4x3_0_65s";
      }
      if (row.at == 10.8) {
        row.keep = wide ? "menu_16x9_10_8s" : "menu_4x3_10_8s";
      }
    }
    timeline.play(opening);

    // The mascot waves when touched: the hand turns to 10° in 0.1 s, to -10° in 0.5 s, back in 0.5 s.
    timeline.stepTo(11.0);
    Timeline wave(harness);
    wave.touchAt({164 + Timeline::rx(), 72});
    wave.play({
        {.at = 0, .sound = "playEffect sfx/woohoo.ogg loop=0", .heard = 1},
        {.at = 0.05, .node = kHand, .rotation = 5},
        {.at = 0.1, .node = kHand, .rotation = 10},
        {.at = 0.35, .node = kHand, .rotation = 0},
        {.at = 0.6, .node = kHand, .rotation = -10},
        {.at = 0.85, .node = kHand, .rotation = -5},
        {.at = 1.1, .node = kHand, .x = 325, .y = 74, .rotation = 0},
    });

    // The bus wobbles: the body 0.9, 1.2, 0.9, 1.2, 0.9 (0.3 s each) and stays at 0.9; the front turns
    // 10°, -10°, 10°, -10°, 0° (0.5 s each).
    Timeline wobble(harness);
    // Near the body's left end: on narrow screens the store button stands over its middle and right.
    wobble.touchAt({860 + Timeline::rx(), 172});
    wobble.play({
        {.at = 0, .sound = "playEffect sfx/transportasi_mobil1.ogg loop=0", .heard = 1},
        {.at = 0.15, .node = kBus, .scale = 0.95f},
        {.at = 0.25, .node = kBusFront, .rotation = 5},
        {.at = 0.3, .node = kBus, .scale = 0.9f},
        {.at = 0.45, .node = kBus, .scale = 1.05f},
        {.at = 0.5, .node = kBusFront, .rotation = 10},
        {.at = 0.6, .node = kBus, .scale = 1.2f},
        {.at = 0.75, .node = kBusFront, .rotation = 0},
        {.at = 0.9, .node = kBus, .scale = 0.9f},
        {.at = 1.0, .node = kBusFront, .rotation = -10},
        {.at = 1.2, .node = kBus, .scale = 1.2f},
        {.at = 1.5, .node = kBus, .scale = 0.9f},
        {.at = 1.5, .node = kBusFront, .rotation = 10},
        {.at = 2.0, .node = kBusFront, .rotation = -10},
        {.at = 2.5, .node = kBusFront, .rotation = 0},
        {.at = 3.0, .node = kBus, .x = 1010, .y = 172, .scale = 0.9f},
        {.at = 3.0, .node = kBusFront, .x = 787, .y = 108, .rotation = 0},
    });

    // Bermain taken at 19.6 s, when all three buttons rest at full size and the title is home: in 0.5 s
    // the title fades out, the big buttons shrink to nothing, settings, mascot and bus leave with back-in
    // easing (the mascot to the left and up, the bus to the right and up); the traffic light keeps
    // blinking (yellow comes on at 19.9 s); the play selection comes 1 s after the press.
    timeline.stepTo(19.6 - 2 * kTick);
    Timeline closing(harness);
    closing.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
    closing.pressAt({638 + Timeline::rx(), 324});
    ASSERT_EQ(closing.origin(), timeline.tickOf(19.6));
    const float out = ease::lerp(0, 1, ease::backIn(0.5));  // -0.0877 halfway
    closing.play({
        {.at = 0, .node = kBelajar, .scale = 1},
        {.at = 0, .node = kBermain, .scale = 1},
        {.at = 0, .node = kSetting, .x = 949, .y = 75, .place = Place::RightEdge, .scale = 1},
        {.at = 0, .node = kTitle, .x = 512, .y = 590, .opacity = 255},
        {.at = 0, .node = kYellow, .visible = false},
        {.at = 0.25, .node = kTitle, .opacity = ease::fade(255, 0, 0.5)},
        {.at = 0.25, .node = kBelajar, .scale = 1 - out},
        {.at = 0.25, .node = kBermain, .scale = 1 - out},
        {.at = 0.25, .node = kSetting, .x = 949 + 300 * out, .y = 75 - 300 * out, .place = Place::RightEdge},
        {.at = 0.25,
         .node = kMascot,
         .x = 164 - 1000 * out,
         .y = 72 + 300 * out,
         .keep = wide ? "menu_16x9_closing_0_25s" : nullptr},
        {.at = 0.25, .node = kHand, .x = 325 - 1000 * out, .y = 74 + 300 * out},
        {.at = 0.25, .node = kBus, .x = 1010 + 500 * out, .y = 172 + 300 * out},
        {.at = 0.25, .node = kBusFront, .x = 787 + 500 * out, .y = 108 + 300 * out},
        {.at = 0.5, .node = kTitle, .opacity = 0},
        {.at = 0.5, .node = kBelajar, .scale = 0},
        {.at = 0.5, .node = kBermain, .scale = 0},
        {.at = 0.5, .node = kSetting, .x = 949 + 300, .y = 75 - 300, .place = Place::RightEdge},
        {.at = 0.5, .node = kMascot, .x = 164 - 1000, .y = 72 + 300},
        {.at = 0.5, .node = kHand, .x = 325 - 1000, .y = 74 + 300},
        {.at = 0.5, .node = kBus, .x = 1010 + 500, .y = 172 + 300, .scale = 0.9f},
        {.at = 0.5, .node = kBusFront, .x = 787 + 500, .y = 108 + 300},
        {.at = 0.5, .node = kYellow, .visible = true},
        {.at = 1.0 - kTick, .screen = "SceneMenu"},
        {.at = 1.0, .screen = "ScenePilihBermain"},
    });
  }
}

}  // namespace
