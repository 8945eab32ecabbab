// The play selection's opening and closing, tick by tick, against their
// design: the staggered slides of the four games, the title, the back button
// and the panel's fades.
#include <gtest/gtest.h>

#include <algorithm>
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

// The four games, where they rest and when each starts to slide in and out.
struct Game {
  const char* picture;
  float x;
  float y;
  double inAt;
  double outAt;
};
constexpr Game kGames[] = {
    {"ButtonKavrolin1.png", 894, 372, 0.0, 0.6},
    {"ButtonBerkendara1.png", 634, 377, 0.2, 0.4},
    {"ButtonTebakGambar1.png", 379, 384, 0.4, 0.2},
    {"ButtonKotak1.png", 126, 384, 0.6, 0.0},
};

void byTime(std::vector<Keyframe>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.at < b.at; });
}

TEST(ScenePilihBermainTimeline, GamesSlideInKavrolinFirstAndLeaveKotakFirstWhileThePanelFades) {
  for (const auto& [width, height] : {std::pair{1366.0f, 768.0f}, std::pair{1024.0f, 768.0f}}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::PilihBermain));
    Timeline opening(harness);
    opening.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
    const float w = Timeline::width();

    // In: each game one screen to the left, sliding right in 0.5 s with back-out, 0.2 s apart; the title
    // drops 300 with back-out; the back button comes 300 down-left in a straight line; the panel fades
    // in over 0.5 s.
    std::vector<Keyframe> rows = {
        {.at = 0, .node = "PanelPilihPermainan.png", .x = 512, .y = 384, .opacity = 0},
        {.at = 0, .node = "TitlePilih.png", .x = 512, .y = 682 + 300},
        {.at = 0, .node = "ButtonKembali1.png", .x = 965 + 300, .y = 709 + 300, .place = Place::RightEdge},
        {.at = 0, .sound = "playEffect sfx/voices_id/title_pilih_bermain.ogg loop=0", .heard = 1},
        {.at = 0, .sound = "playBackgroundMusic sfx/theme.ogg loop=1", .heard = 1},
        {.at = 0.25, .node = "PanelPilihPermainan.png", .opacity = ease::fade(0, 255, 0.5)},
        {.at = 0.25, .node = "TitlePilih.png", .y = ease::lerp(982, 682, ease::backOut(0.5))},
        {.at = 0.25, .node = "ButtonKembali1.png", .x = 965 + 150, .y = 709 + 150, .place = Place::RightEdge},
        {.at = 0.5, .node = "PanelPilihPermainan.png", .opacity = 255},
        {.at = 0.5, .node = "TitlePilih.png", .x = 512, .y = 682},
        {.at = 0.5, .node = "ButtonKembali1.png", .x = 965, .y = 709, .place = Place::RightEdge},
        {.at = 1.1,
         .node = "Background.png",
         .x = 512,
         .y = 384,
         .keep = width == 1366.0f ? "pilih_1_1s" : nullptr},
    };
    for (const Game& g : kGames) {
      rows.push_back({.at = 0, .node = g.picture, .x = g.x - w, .y = g.y});
      rows.push_back({.at = g.inAt, .node = g.picture, .x = g.x - w});
      rows.push_back(
          {.at = g.inAt + 0.05, .node = g.picture, .x = g.x - w + w * ease::lerp(0, 1, ease::backOut(0.1))});
      rows.push_back(
          {.at = g.inAt + 0.25, .node = g.picture, .x = g.x - w + w * ease::lerp(0, 1, ease::backOut(0.5))});
      rows.push_back({.at = g.inAt + 0.5, .node = g.picture, .x = g.x, .y = g.y});
    }
    byTime(rows);
    opening.play(rows);

    // Out, Kotak taken at 2 s: the games leave to the left in the reverse order, 0.2 s apart, with
    // back-in; the title rises 300 with back-in; the back button goes 300 up-right; the panel fades out
    // over 1.1 s; the sorting game comes 1.5 s after the press.
    opening.stepTo(2.0 - 2 * kTick);
    Timeline closing(harness);
    closing.pressAt({126 + Timeline::rx(), 384});
    rows = {
        {.at = 0, .node = "PanelPilihPermainan.png", .opacity = 255},
        {.at = 0.25, .node = "TitlePilih.png", .y = ease::lerp(682, 982, ease::backIn(0.5))},
        {.at = 0.25, .node = "ButtonKembali1.png", .x = 965 + 150, .y = 709 + 150, .place = Place::RightEdge},
        {.at = 0.25, .node = "PanelPilihPermainan.png", .opacity = ease::fade(255, 0, 0.25 / 1.1)},
        {.at = 0.5, .node = "TitlePilih.png", .y = 982},
        {.at = 0.5, .node = "ButtonKembali1.png", .x = 965 + 300, .y = 709 + 300, .place = Place::RightEdge},
        {.at = 0.5, .node = "PanelPilihPermainan.png", .opacity = ease::fade(255, 0, 0.5 / 1.1)},
        {.at = 1.0, .node = "PanelPilihPermainan.png", .opacity = ease::fade(255, 0, 1.0 / 1.1)},
        {.at = 1.1, .node = "PanelPilihPermainan.png", .opacity = 0},
        {.at = 1.5 - kTick, .screen = "ScenePilihBermain"},
        {.at = 1.5, .screen = "SceneBermain01"},
    };
    for (const Game& g : kGames) {
      rows.push_back({.at = g.outAt, .node = g.picture, .x = g.x, .y = g.y});
      rows.push_back(
          {.at = g.outAt + 0.05, .node = g.picture, .x = g.x - w * ease::lerp(0, 1, ease::backIn(0.1))});
      rows.push_back(
          {.at = g.outAt + 0.25, .node = g.picture, .x = g.x - w * ease::lerp(0, 1, ease::backIn(0.5))});
      rows.push_back({.at = g.outAt + 0.5, .node = g.picture, .x = g.x - w, .y = g.y});
    }
    byTime(rows);
    closing.play(rows);
  }
}

}  // namespace
