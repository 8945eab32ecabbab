// The splash and the title screen, tick by tick, against their design: the
// maker's logo coming out of the split, the bar filling in five steps, and
// the title's bounce before the menu comes.
#include <gtest/gtest.h>

#include <vector>

#include "app/screen_id.hpp"
#include "app/screen_registry.hpp"
#include "engine/render/label.hpp"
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

TEST(SceneSplashTimeline, TheLogoComesOutOfTheSplitThenTheBarFillsInFiveStepsToTheTitle) {
  GameHarness harness({.loadPacks = false});
  harness.startGame();
  Timeline timeline(harness);
  timeline.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  const float mid = Timeline::width() / 2;
  // The slogan and the web address hang from their top edge, which starts half a picture above y.
  const pw::Node* web = timeline.find("TextWeb.png");
  const pw::Node* slogan = timeline.find("TextSlogan.png");
  ASSERT_NE(web, nullptr);
  ASSERT_NE(slogan, nullptr);
  const float webTop = 124 + web->getContentSize().height / 2;
  const float sloganTop = 94 + slogan->getContentSize().height / 2;
  const float squashBack = ease::lerp(0.8, 1.0, ease::backOut(0.5));
  std::vector<Keyframe> rows = {
      {.at = 0,
       .node = "GarisTirvo.png",
       .x = mid - 165,
       .y = 684,
       .place = Place::Screen,
       .scaleX = 1,
       .scaleY = 1.2f,
       .opacity = 0},
      {.at = 0, .node = "LogoTirvo.png", .x = mid - 25, .y = 384, .place = Place::Screen},
      {.at = 0, .node = "TextTirvo.png", .x = mid - 645, .y = 384, .place = Place::Screen},
      {.at = 0, .node = "TextStudio.png", .x = mid - 345, .y = 384, .place = Place::Screen},
      {.at = 0, .node = "TextWeb.png", .x = mid + 160, .y = webTop, .place = Place::Screen, .opacity = 0},
      {.at = 0,
       .node = "TextSlogan.png",
       .x = mid + 165,
       .y = sloganTop,
       .place = Place::Screen,
       .opacity = 0},
      {.at = 0, .node = "LoadingBarPanel.png", .x = 512, .y = 180, .scaleX = 1, .scaleY = 0},
      {.at = 0, .node = "LoadingBar", .x = 512, .y = 180, .scaleX = 1, .scaleY = 0, .percent = 0},
      // 0.1 s: the divider drops 300 in 0.25 s (sine-out) while fading in over 0.15 s.
      {.at = 0.1, .node = "GarisTirvo.png", .y = 684, .opacity = 0},
      {.at = 0.2,
       .node = "GarisTirvo.png",
       .y = ease::lerp(684, 384, ease::sineOut(0.4)),
       .opacity = ease::fade(0, 255, 0.1 / 0.15)},
      {.at = 0.25, .node = "GarisTirvo.png", .opacity = 255},
      {.at = 0.35, .node = "GarisTirvo.png", .y = 384},
      // 0.35 s: the logo slides 300 left in 0.5 s (sine-out).
      {.at = 0.35, .node = "LogoTirvo.png", .x = mid - 25, .place = Place::Screen},
      {.at = 0.6,
       .node = "LogoTirvo.png",
       .x = ease::lerp(mid - 25, mid - 325, ease::sineOut(0.5)),
       .place = Place::Screen},
      {.at = 0.85, .node = "LogoTirvo.png", .x = mid - 325, .place = Place::Screen},
      // 1.0 s: the name and the studio word slide 650 right in 0.5 s (sine-out).
      {.at = 1.0, .node = "TextTirvo.png", .x = mid - 645, .place = Place::Screen},
      {.at = 1.25,
       .node = "TextTirvo.png",
       .x = ease::lerp(mid - 645, mid + 5, ease::sineOut(0.5)),
       .place = Place::Screen},
      {.at = 1.25,
       .node = "TextStudio.png",
       .x = ease::lerp(mid - 345, mid + 305, ease::sineOut(0.5)),
       .place = Place::Screen},
      // 1.35 s the web address, 1.5 s the slogan: rise 200 in 0.25 s fading in over 0.15 s, squash to
      // (1, 0.8) in 0.1 s, spring back to 1 in 0.5 s (back-out).
      {.at = 1.35, .node = "TextWeb.png", .y = webTop, .opacity = 0},
      {.at = 1.45, .node = "TextWeb.png", .y = webTop + 80, .opacity = ease::fade(0, 255, 0.1 / 0.15)},
      {.at = 1.5 - kTick, .sound = "playEffect splash/sfx/tirvostudio.ogg loop=0", .heard = 0},
      {.at = 1.5, .sound = "playEffect splash/sfx/tirvostudio.ogg loop=0", .heard = 1},
      {.at = 1.5, .node = "TextWeb.png", .opacity = 255},
      {.at = 1.5, .node = "TextSlogan.png", .y = sloganTop, .opacity = 0},
      {.at = 1.5, .node = "LogoTirvo.png", .x = mid - 325, .place = Place::Screen},
      {.at = 1.5, .node = "TextTirvo.png", .x = mid + 5, .place = Place::Screen},
      {.at = 1.5, .node = "TextStudio.png", .x = mid + 305, .place = Place::Screen},
      {.at = 1.6, .node = "TextWeb.png", .y = webTop + 200, .scaleY = 1},
      {.at = 1.6, .node = "TextSlogan.png", .y = sloganTop + 80},
      {.at = 1.65, .node = "TextWeb.png", .scaleX = 1, .scaleY = 0.9f},
      {.at = 1.7, .node = "TextWeb.png", .scaleY = 0.8f},
      {.at = 1.75, .node = "TextSlogan.png", .y = sloganTop + 200, .scaleY = 1, .opacity = 255},
      {.at = 1.85, .node = "TextSlogan.png", .scaleY = 0.8f},
      {.at = 1.95, .node = "TextWeb.png", .scaleY = squashBack},
      {.at = 2.1, .node = "TextSlogan.png", .scaleY = squashBack},
      {.at = 2.2, .node = "TextWeb.png", .y = webTop + 200, .scaleY = 1, .keep = "splash_2_2s"},
      {.at = 2.35, .node = "TextSlogan.png", .y = sloganTop + 200, .scaleY = 1},
  };
  timeline.play(rows);

  // The loading begins 0.25 s after "Initializing..." shows (the logo's length is random): the bar and its
  // frame grow to full height in 0.15 s (sine-out) while the bar fills 0, 20, ... 100 % in steps of
  // 0.1 s; at 0.85 s the fade to the title screen begins.
  auto* status = dynamic_cast<pw::Label*>(timeline.find("status"));
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(harness.stepUntil([status] { return status->getString() == "Initializing..."; }, 5.0));
  Timeline loading(harness);
  loading.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  loading.play({
      {.at = 0.25 - kTick, .node = "status", .visible = true},
      {.at = 0.25, .node = "status", .visible = false},
      {.at = 0.25, .node = "LoadingBar", .scaleY = 0, .percent = 0},
      {.at = 0.3, .node = "LoadingBar", .scaleY = ease::lerp(0, 1, ease::sineOut(1.0 / 3))},
      {.at = 0.3, .node = "LoadingBarPanel.png", .scaleY = ease::lerp(0, 1, ease::sineOut(1.0 / 3))},
      {.at = 0.4, .node = "LoadingBar", .scaleY = 1, .percent = 10},
      {.at = 0.4, .node = "LoadingBarPanel.png", .scaleY = 1},
      {.at = 0.5, .node = "LoadingBar", .percent = 30},
      {.at = 0.6, .node = "LoadingBar", .percent = 50, .keep = "splash_loading_50"},
      {.at = 0.7, .node = "LoadingBar", .percent = 70},
      {.at = 0.8, .node = "LoadingBar", .percent = 90},
      {.at = 0.85 - kTick, .screen = "SceneSplash"},
      {.at = 0.85, .screen = "SceneLoading"},
  });
}

TEST(SceneLoadingTimeline, TheTitleBouncesToOneAndAHalfInOneSecondAndTheMenuComesAtFour) {
  for (const auto& [width, height] : {std::pair{1366.0f, 768.0f}, std::pair{1024.0f, 768.0f}}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Loading));
    Timeline timeline(harness);
    timeline.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
    timeline.play({
        {.at = 0, .node = "Background.png", .x = 512, .y = 384},
        {.at = 0, .node = "TitleKavrolin.png", .x = 512, .y = 384, .scale = 0},
        {.at = 0, .node = "LogoTirvo.png", .x = 953, .y = 713, .place = Place::RightEdge},
        {.at = 0, .sound = "playEffect sfx/voices_id/quorvi.ogg loop=0", .heard = 1},
        {.at = 0.25, .node = "TitleKavrolin.png", .scale = ease::lerp(0, 1.5, ease::bounceOut(0.25))},
        {.at = 0.5, .node = "TitleKavrolin.png", .scale = ease::lerp(0, 1.5, ease::bounceOut(0.5))},
        {.at = 0.75, .node = "TitleKavrolin.png", .scale = ease::lerp(0, 1.5, ease::bounceOut(0.75))},
        {.at = 0.9, .node = "TitleKavrolin.png", .scale = ease::lerp(0, 1.5, ease::bounceOut(0.9))},
        {.at = 1.0,
         .node = "TitleKavrolin.png",
         .scale = 1.5f,
         .keep = width == 1366.0f ? "title_1_0s" : nullptr},
        {.at = 4.0 - kTick, .node = "TitleKavrolin.png", .x = 512, .y = 384, .scale = 1.5f},
        {.at = 4.0 - kTick, .screen = "SceneLoading"},
        {.at = 4.0, .screen = "SceneMenu"},
    });
  }
}

}  // namespace
