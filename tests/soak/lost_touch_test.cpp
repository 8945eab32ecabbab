// A finger that never comes up (its end lost when the app went to the
// background) must not leave the screen's buttons dead.
#include <gtest/gtest.h>

#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "scenes/scene_pilih_bermain.hpp"
#include "support/game_harness.hpp"

namespace kavrolin::test {
namespace {

TEST(LostTouch, AFingerLeftDownAcrossTheBackgroundDoesNotDeadenTheButtons) {
  GameHarness harness;
  ASSERT_TRUE(harness.packsLoaded());
  harness.runScene(ScenePilihBermain::scene());
  harness.stepSeconds(3.0);
  auto* screen = harness.getScreenAs<ScenePilihBermain>();
  ASSERT_NE(screen, nullptr);
  pw::Scene* before = harness.getRunningScene();
  // A finger on the memory cards' button, then a call comes in.
  const pw::Rect held = GameHarness::getWorldBoundingBox(harness.findByFrameName("ButtonTebakGambar1.png"));
  harness.touchBegan({held.getMidX(), held.getMidY()}, 1);
  harness.stepTicks(2);
  harness.enterBackground();
  harness.stepTicks(2);
  harness.enterForeground();
  harness.stepTicks(2);
  // The sorting game's button, with another finger.
  harness.tapNode(harness.findByFrameName("ButtonKotak1.png"));
  harness.stepSeconds(4.0);
  EXPECT_NE(harness.getRunningScene(), before) << "the buttons no longer answer";
}

}  // namespace
}  // namespace kavrolin::test
