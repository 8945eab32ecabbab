// Only the packs the running screen shows keep their pictures in memory: the
// splash reads the first screens' pack only, a screen change reads the next
// screen's packs before it is built and lets go of the others, and every
// picture a screen shows comes from a pack it holds.
#include "app/screen_packs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/screen_registry.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "services/tirvo_res.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::ScreenId;
using kavrolin::test::GameHarness;

// Which of the five packs hold their pictures, as a string of 0 and 1 from pack 0 to pack 4.
std::string heldPacks() {
  std::string held;
  for (const char* pack : kavrolin::gamePacks()) {
    held += TirvoRes::isPackPictureHeld(pack) ? '1' : '0';
  }
  return held;
}

TEST(ScreenPacks, AScreenChangeHoldsTheNextScreensPacksOnly) {
  GameHarness harness;
  ASSERT_TRUE(harness.packsLoaded());
  kavrolin::resetPackHolding();
  // The walk of every screen, the bus trip and the car check.
  const struct {
    ScreenId next;
    const char* held;
  } steps[] = {
      {ScreenId::Loading, "10000"},   {ScreenId::Menu, "10000"},         {ScreenId::PilihBermain, "11000"},
      {ScreenId::Bermain01, "11000"}, {ScreenId::Result, "10001"},       {ScreenId::Menu, "10000"},
      {ScreenId::Exit, "10001"},      {ScreenId::Menu, "10000"},         {ScreenId::PilihBermain, "11000"},
      {ScreenId::Bermain04, "10100"}, {ScreenId::Result, "10001"},       {ScreenId::Bermain04, "10100"},
      {ScreenId::Menu, "10000"},      {ScreenId::PilihBelajar, "10010"}, {ScreenId::BelajarMobil, "10010"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(kavrolin::screenName(step.next));
    kavrolin::holdPacksFor(step.next);
    EXPECT_EQ(heldPacks(), step.held);
  }
  // Frames of packs let go of stay loaded: a sprite can still be made, and its picture comes back.
  pw::RefPtr<pw::Sprite> sprite = TirvoRes::createSprite("BackgroundBermain01.png");
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->getTexture()->hasPixels());
  EXPECT_TRUE(TirvoRes::holdPackPicture("QuorviKavrolin-1", true));
  EXPECT_TRUE(sprite->getTexture()->hasPixels());
}

// A fade draws the screen it leaves beside the next one, and only the next one's packs are held: the
// screens the game fades between show no pack the next one does not.
TEST(ScreenPacks, ScreensThatFadeIntoEachOtherShareTheirPacks) {
  const struct {
    ScreenId from, to;
  } fades[] = {{ScreenId::Splash, ScreenId::Loading}, {ScreenId::Menu, ScreenId::More},
               {ScreenId::Menu, ScreenId::TokoTirvo}, {ScreenId::Menu, ScreenId::Bye},
               {ScreenId::More, ScreenId::Menu},      {ScreenId::TokoTirvo, ScreenId::Menu}};
  for (const auto& fade : fades) {
    SCOPED_TRACE(std::string(kavrolin::screenName(fade.from)) + " to " + kavrolin::screenName(fade.to));
    const auto to = kavrolin::packsOfScreen(fade.to);
    for (const char* pack : kavrolin::packsOfScreen(fade.from)) {
      EXPECT_TRUE(std::find(to.begin(), to.end(), pack) != to.end()) << pack;
    }
  }
}

TEST(ScreenPacks, TheSplashReadsOnlyThePictureOfTheFirstScreens) {
  GameHarness harness({.loadPacks = false});
  kavrolin::resetPackHolding();
  harness.startGame();
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        const auto log = harness.getScreenLog();
        return std::find(log.begin(), log.end(), "SceneMenu") != log.end();
      },
      30.0));
  EXPECT_EQ(heldPacks(), "10000");
  for (const char* frame :
       {"BackgroundBermain01.png", "Peta.png", "BackgroundBelajarMobil.png", "Tamat.png"}) {
    EXPECT_TRUE(TirvoRes::createSprite(frame)) << frame << ": every pack's frames are loaded";
  }
}

// The pack a sprite's picture belongs to, or empty for pictures of no game pack.
std::string packOf(const pw::Texture* texture) {
  if (texture == nullptr) {
    return {};
  }
  for (const char* pack : kavrolin::gamePacks()) {
    const std::string suffix = std::string("tpack/") + pack + ".png";
    const std::string& path = texture->getPath();
    if (path.size() >= suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return pack;
    }
  }
  return {};
}

// The packs of the pictures under node, each with the place of one picture in its pack (to find it).
void collectPacks(const pw::Node* node, std::map<std::string, std::string>& packs) {
  if (const auto* sprite = dynamic_cast<const pw::Sprite*>(node)) {
    if (std::string pack = packOf(sprite->getTexture()); !pack.empty()) {
      const pw::Rect& rect = sprite->getTextureRect();
      packs.emplace(std::move(pack), "a picture at (" + std::to_string(rect.origin.x) + ", " +
                                         std::to_string(rect.origin.y) + ")");
    }
  }
  for (const pw::Node* child : node->getChildren()) {
    collectPacks(child, packs);
  }
}

// A screen that shows a picture of a pack it does not name would have it read on the spot (a hitch and
// a log line): every screen, built as a screen change builds it and run for a while, shows only its packs.
TEST(ScreenPacks, EveryScreenShowsOnlyPicturesOfThePacksItNames) {
  for (int index = static_cast<int>(ScreenId::Loading); index <= static_cast<int>(ScreenId::TokoTirvo);
       ++index) {
    const auto id = static_cast<ScreenId>(index);
    SCOPED_TRACE(kavrolin::screenName(id));
    GameHarness harness;
    ASSERT_TRUE(harness.packsLoaded());
    if (!kavrolin::isScreenBuilt(id)) {
      continue;
    }
    harness.runScene(kavrolin::makeScreen(id));
    std::map<std::string, std::string> shown;
    for (int second = 0; second < 8; ++second) {
      harness.stepSeconds(1.0);
      if (const pw::Scene* scene = harness.getRunningScene()) {
        collectPacks(scene, shown);
      }
    }
    const auto named = kavrolin::packsOfScreen(id);
    for (const auto& [pack, where] : shown) {
      EXPECT_TRUE(std::find(named.begin(), named.end(), pack) != named.end())
          << "shows " << pack << ", " << where;
    }
  }
}

}  // namespace
