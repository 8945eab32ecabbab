// The narrowest screen the game is played on (5:4, 960 of the 1024-wide frame shown): the cards and
// boards whose places are fixed stay whole on it through their animations, and the settings captions
// stay on their tiles at every shape.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/menu_item.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "scenes/scene_pilih_belajar.hpp"
#include "scenes/scene_pilih_bermain.hpp"
#include "scenes/scene_rapor.hpp"
#include "scenes/scene_setting.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;

struct WholeOnScreen {
  const char* screen;
  std::function<pw::RefPtr<pw::Scene>()> make;
  std::vector<const char*> pictures;
  // How long to watch after the opening (the learn selection's buttons pulse to 1.2 every 2 s).
  double watchSeconds;
};

TEST(NarrowScreen, FixedCardsAndBoardsStayWholeOnTheNarrowestScreenThroughTheirAnimations) {
  const WholeOnScreen cases[] = {
      {"learn selection",
       [] { return ScenePilihBelajar::scene(); },
       {"ButtonBelajarMotor1.png", "ButtonBelajarMobil1.png"},
       2.5},
      {"play selection",
       [] { return ScenePilihBermain::scene(); },
       {"PanelPilihPermainan.png", "ButtonKotak1.png", "ButtonTebakGambar1.png", "ButtonBerkendara1.png",
        "ButtonKavrolin1.png"},
       1.0},
      {"report card", [] { return SceneRapor::scene(); }, {"PanelRapor.png"}, 1.0},
  };
  for (const WholeOnScreen& c : cases) {
    SCOPED_TRACE(c.screen);
    GameHarness harness({.frameWidth = 1280.0f, .frameHeight = 1024.0f});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    ASSERT_NEAR(GlobalVar::winSize.width, 960.0f, 0.5f);
    harness.runScene(c.make());
    harness.stepSeconds(1.5);
    std::vector<pw::Rect> widest(c.pictures.size());
    for (int tick = 0; tick < static_cast<int>(c.watchSeconds * 60.0); ++tick) {
      for (size_t i = 0; i < c.pictures.size(); ++i) {
        const pw::Node* picture = harness.findByFrameName(c.pictures[i]);
        ASSERT_NE(picture, nullptr) << c.pictures[i];
        const pw::Rect box = GameHarness::getWorldBoundingBox(picture);
        widest[i] = tick == 0 ? box : widest[i].unionWithRect(box);
      }
      harness.stepTicks(1);
    }
    for (size_t i = 0; i < c.pictures.size(); ++i) {
      EXPECT_GE(widest[i].getMinX(), 0.0f) << c.pictures[i] << " cut at the left edge";
      EXPECT_LE(widest[i].getMaxX(), GlobalVar::winSize.width) << c.pictures[i] << " cut at the right edge";
    }
  }
}

// A caption's words stay inside the tile's drawn face (its picture keeps a margin of at least 4 units
// round the face on each side).
TEST(NarrowScreen, TheSettingsCaptionsStayOnTheirTiles) {
  for (const float width : {1024.0f, 1280.0f, 1366.0f}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = width == 1280.0f ? 1024.0f : 768.0f});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(SceneSetting::scene());
    harness.stepSeconds(2.0);
    for (const char* tile : {"ButtonRating1.png", "ButtonMore1.png", "ButtonMail1.png", "ButtonRapor1.png"}) {
      SCOPED_TRACE(tile);
      const pw::Node* picture = harness.findByFrameName(tile);
      ASSERT_NE(picture, nullptr);
      ASSERT_EQ(picture->getChildren().size(), 1u);
      const auto* caption = dynamic_cast<const pw::Label*>(picture->getChildren().front());
      ASSERT_NE(caption, nullptr);
      const pw::Rect face = GameHarness::getWorldBoundingBox(picture);
      const pw::Rect words = GameHarness::getWorldBoundingBox(caption);
      EXPECT_GE(words.getMinX(), face.getMinX() + 4.0f) << caption->getString();
      EXPECT_LE(words.getMaxX(), face.getMaxX() - 4.0f) << caption->getString();
    }
  }
}

}  // namespace
