// The sorting game's rules, driven through the harness: the help and its
// opening, the shuffled drop, picking and dragging, the three kinds of drop,
// and leaving with the back button at the awkward moments.
#include "play/scene_bermain01.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "play/sorting_driver.hpp"
#include "scenes/scene_pilih_bermain.hpp"
#include "scenes/scene_result.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::SortingDriver;

// Every test gets its own harness and starts one tick into the sorting game, with the help on
// screen and the opening still running. Tests that need items on the table call startRound or tap
// start themselves once the opening is over.
class SceneBermain01Test : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(SceneBermain01::scene());
    harness.stepTicks(1);
    ASSERT_NE(driver.game(), nullptr);
  }

  [[nodiscard]] size_t countAudio(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : harness.getAudioLines()) {
      n += l == line ? 1 : 0;
    }
    return n;
  }
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // starts-with test. It serves sounds whose file name may end in different ways.
  [[nodiscard]] size_t countAudioPrefix(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& l : harness.getAudioLines()) {
      n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
  }
  // Either of the two host calls counts as a request, so a test expecting 1 also fails if both are
  // made for one exit.
  [[nodiscard]] size_t countInterstitialRequests() const {
    size_t n = 0;
    for (const auto& call : harness.host().getCalls()) {
      n += call.method == "showInterstitialAds" || call.method == "showInterstitial" ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] int countLayerChildren(const std::string& frameName) const {
    return static_cast<int>(harness.findAllByFrameName(frameName).size());
  }

  // Must stay declared before driver, which is constructed from it; members are initialised in the
  // order of declaration.
  GameHarness harness;
  SortingDriver driver{harness};
};

// Checks both sides of the opening's end. Presses about one second in must leave no trace, and
// after at least 2.6 s the game is unfrozen and the instruction has been spoken once.
TEST_F(SceneBermain01Test, OpeningIgnoresPressesThenGivesTheInstruction) {
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneBermain01"});
  EXPECT_EQ(countAudio("playBackgroundMusic sfx/gameplay.ogg loop=1"), 1u);
  EXPECT_EQ(countAudio("playEffect sfx/voices_id/title_bermain_memisahkan.ogg loop=0"), 1u);
  EXPECT_TRUE(driver.game()->isFrozen());

  // Start and back during the title voice: nothing, not even the touch sound.
  harness.stepSeconds(1.0);
  harness.tap(driver.at(SortingDriver::kStartButton));
  harness.pressBack();
  harness.tap(driver.backButton());
  EXPECT_EQ(countAudio("playEffect sfx/touch.ogg loop=0"), 0u);
  EXPECT_NE(harness.findByFrameName("HelpTeks2.png"), nullptr);
  EXPECT_EQ(harness.getScreenAs<SceneBermain01>(), driver.game());
  EXPECT_EQ(countAudio("playEffect sfx/voices_id/title_bermain_memisahkan_ins.ogg loop=0"), 0u);

  harness.stepSeconds(1.6);
  EXPECT_FALSE(driver.game()->isFrozen());
  EXPECT_EQ(countAudio("playEffect sfx/voices_id/title_bermain_memisahkan_ins.ogg loop=0"), 1u);
  // The help stays until start is pressed.
  harness.stepSeconds(5.0);
  // Unfreezing alone does not begin the round: five seconds later the help is still up and no item
  // exists.
  EXPECT_NE(harness.findByFrameName("HelpTeks2.png"), nullptr);
  EXPECT_EQ(driver.item(0), nullptr);
}

// Samples the help animation at two moments. At 0.2 s the first-aid arrow shows while its sample
// is enlarged; at 1.2 s both have passed to the tools, and the first sample is back at exactly 1.
TEST_F(SceneBermain01Test, HelpArrowsTakeTurnsWithThePulsingSamples) {
  pw::Node* toFirstAid = harness.findByFrameName("HelpPanahKeP3K.png");
  pw::Node* toTools = harness.findByFrameName("HelpPanahKeAlat.png");
  ASSERT_NE(toFirstAid, nullptr);
  ASSERT_NE(toTools, nullptr);
  pw::Node* sampleObat = nullptr;
  pw::Node* sampleAlat = nullptr;
  // Several nodes may show this picture; the loop keeps the last one found, so the test depends on
  // the order of the search.
  for (pw::Node* n : harness.findAllByFrameName("Obat1.png")) {
    sampleObat = n;
  }
  for (pw::Node* n : harness.findAllByFrameName("Alat1.png")) {
    sampleAlat = n;
  }
  ASSERT_NE(sampleObat, nullptr);
  ASSERT_NE(sampleAlat, nullptr);
  harness.stepSeconds(0.2);
  EXPECT_TRUE(toFirstAid->isVisible());
  EXPECT_FALSE(toTools->isVisible());
  EXPECT_GT(sampleObat->getScale(), 1.0f);
  EXPECT_EQ(sampleAlat->getScale(), 1.0f);
  harness.stepSeconds(1.0);  // 1.2 s
  EXPECT_FALSE(toFirstAid->isVisible());
  EXPECT_TRUE(toTools->isVisible());
  EXPECT_EQ(sampleObat->getScale(), 1.0f);
  EXPECT_GT(sampleAlat->getScale(), 1.0f);
}

// Checks the state right after the tap, with no steps in between, while the items are still placed
// above and touches are off. Then it waits for the first item to land.
TEST_F(SceneBermain01Test, StartRemovesTheHelpAndDropsEveryPictureOnceInTagOrder) {
  harness.stepSeconds(2.7);
  harness.tap(driver.at(SortingDriver::kStartButton));
  EXPECT_EQ(countAudio("playEffect sfx/touch.ogg loop=0"), 1u);
  EXPECT_EQ(countAudio("playEffect sfx/drop.ogg loop=0"), 1u);
  for (const char* help : {"HelpTeks2.png", "HelpPanahKeAlat.png", "HelpPanahKeP3K.png"}) {
    EXPECT_EQ(harness.findByFrameName(help), nullptr) << help;
  }
  bool dimmed = false;
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    // The dimming layer has no frame name to search for, so it is recognised by its type.
    dimmed = dimmed || dynamic_cast<pw::LayerColor*>(child) != nullptr;
  }
  EXPECT_FALSE(dimmed);
  // The start button is hidden through its parent and stays in the tree, so it can still be found,
  // unlike the help pictures.
  EXPECT_FALSE(harness.findByFrameName("ButtonMulai1.png")->getParent()->isVisible());
  EXPECT_FALSE(driver.game()->isTouchEnabled());

  std::set<std::string> pictures;
  const float rx = driver.rx();
  for (int tag = 0; tag < SceneBermain01::kItemCount; ++tag) {
    auto* item = dynamic_cast<pw::Sprite*>(driver.item(tag));
    ASSERT_NE(item, nullptr) << tag;
    // getOrder maps a queue place to a picture index. Indices 0 to 9 are Alat1 to Alat10 and 10 to
    // 19 are Obat1 to Obat10, so index 13 gives Obat4.png.
    const int index = driver.game()->getOrder(tag);
    const std::string name = (index < 10 ? "Alat" : "Obat") + std::to_string(index % 10 + 1) + ".png";
    EXPECT_EQ(item->getSpriteFrame(), pw::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) << tag;
    pictures.insert(name);
    // The kind rides on the exact x.
    EXPECT_EQ(item->getPositionX(), index < 10 ? rx + 512.0f : rx + 512.1f) << tag;
  }
  // Twenty tags yielding twenty different names means no picture was dealt twice.
  EXPECT_EQ(pictures.size(), 20u);

  ASSERT_TRUE(driver.waitForItem(0));
  EXPECT_NEAR(driver.item(0)->getPositionY(), 384.0f, 0.01f);
  // The queue stands one screen height of 768 apart: with item 0 at 384, item 3 waits at 384 + 3 *
  // 768 = 2688.
  for (int tag = 1; tag < SceneBermain01::kItemCount; ++tag) {
    EXPECT_NEAR(driver.item(tag)->getPositionY(), 384.0f + 768.0f * static_cast<float>(tag), 0.01f) << tag;
  }
}

// Takes the item away from its centre to show that the grip offset is kept for the whole drag.
// Picking it up changes its scale and z-order but not its position, so it does not jump to the
// finger.
TEST_F(SceneBermain01Test, TheDraggedItemFollowsTheFingerExactlyAtHalfSize) {
  driver.startRound();
  pw::Node* item = driver.item(0);
  const pw::Vec2 rest = item->getPosition();
  // Taken off-centre, moved in many small steps along a wavy path, all the way to its box.
  const pw::Vec2 grip = rest + pw::Vec2(23.0f, -17.0f);
  harness.touchBegan(grip);
  harness.stepTicks(1);
  ASSERT_TRUE(driver.game()->isDragging());
  EXPECT_EQ(item->getScale(), 0.5f);
  EXPECT_EQ(item->getLocalZOrder(), 1);
  EXPECT_EQ(item->getPosition(), rest);
  // Shifted by the same offset as the grip, so that the item's centre, not the finger, ends on the
  // box.
  const pw::Vec2 target = driver.rightBox(0) + pw::Vec2(23.0f, -17.0f);
  float worst = 0.0f;
  constexpr int kMoves = 90;
  for (int i = 1; i <= kMoves; ++i) {
    const float t = static_cast<float>(i) / kMoves;
    // The sine bends the path and does not end at zero: at t = 1 it is about 40 * 0.41 = 16.5
    // units above the target. The lift itself then happens at the target.
    const pw::Vec2 finger = grip + (target - grip) * t + pw::Vec2(0.0f, 40.0f * std::sin(t * 9.0f));
    harness.touchMoved(finger);
    harness.stepTicks(1);
    const pw::Vec2 expected = finger - (grip - rest);
    // Keeps the largest distance over all 90 moves, so a lag in the middle of the path is caught
    // even if the end is right.
    worst = std::max(worst, std::hypot(item->getPositionX() - expected.x, item->getPositionY() - expected.y));
  }
  EXPECT_LT(worst, 1e-3f);
  harness.touchEnded(target);
  harness.stepSeconds(0.3);
  EXPECT_EQ(item->getPosition(), driver.spot(0));
}

TEST_F(SceneBermain01Test, DroppedOutsideBothBoxesReturnsAndCountsNothing) {
  driver.startRound();
  pw::Node* item = driver.item(0);
  const pw::Vec2 rest = item->getPosition();
  // The start button has already made this sound, so the test compares with a count taken here and
  // not with zero.
  const size_t touches = countAudio("playEffect sfx/touch.ogg loop=0");
  harness.drag(rest, driver.at(SortingDriver::kNowhere), 0.2);
  // Touches are off while the item flies home and come back once it rests, so it cannot be grabbed
  // on its way.
  EXPECT_FALSE(driver.game()->isTouchEnabled());
  harness.stepSeconds(0.25);
  EXPECT_EQ(item->getPosition(), rest);
  EXPECT_EQ(item->getScale(), 1.0f);
  EXPECT_TRUE(driver.game()->isTouchEnabled());
  EXPECT_EQ(driver.game()->getWrongCount(), 0);
  EXPECT_EQ(countAudio("playEffect sfx/touch.ogg loop=0"), touches + 1);
  EXPECT_EQ(countAudioPrefix("playEffect sfx/voices_id/salah"), 0u);
  EXPECT_EQ(countAudioPrefix("playEffect sfx/benar"), 0u);
  EXPECT_EQ(harness.findByFrameName("Salah.png"), nullptr);
  EXPECT_EQ(harness.findByFrameName("Benar.png"), nullptr);
  // The next item has not moved: the column still waits for this one.
  EXPECT_NEAR(driver.item(1)->getPositionY(), 384.0f + 768.0f, 0.01f);
  // And it can be taken again.
  driver.dropAt(0, driver.rightBox(0));
  EXPECT_EQ(item->getPosition(), driver.spot(0));
}

// A cancel is not a drop: the item is over its own box, where a lift would file it, yet it must
// return with neither a tick nor a wrong count.
TEST_F(SceneBermain01Test, ACancelledDragReturnsTheItemEvenOverTheRightBox) {
  driver.startRound();
  pw::Node* item = driver.item(0);
  const pw::Vec2 rest = item->getPosition();
  harness.touchBegan(rest);
  harness.stepTicks(1);
  harness.touchMoved(driver.rightBox(0));
  harness.stepTicks(1);
  harness.touchCancelled(driver.rightBox(0));
  harness.stepSeconds(0.25);
  EXPECT_EQ(item->getPosition(), rest);
  EXPECT_EQ(item->getScale(), 1.0f);
  EXPECT_TRUE(driver.game()->isTouchEnabled());
  EXPECT_EQ(driver.game()->getWrongCount(), 0);
  EXPECT_EQ(harness.findByFrameName("Benar.png"), nullptr);
  driver.dropAt(0, driver.rightBox(0));
  EXPECT_EQ(item->getPosition(), driver.spot(0));
}

// Follows a wrong drop in time. The count and the cross come at once, the item is home and touches
// are back within about 0.25 s, and the cross is gone about 0.3 s after that.
TEST_F(SceneBermain01Test, AWrongDropCountsShowsTheCrossAndSendsTheItemBack) {
  driver.startRound();
  pw::Node* item = driver.item(0);
  const pw::Vec2 rest = item->getPosition();
  harness.drag(rest, driver.wrongBox(0), 0.2);
  harness.stepTicks(1);  // the mark's sound comes on its first step
  EXPECT_EQ(driver.game()->getWrongCount(), 1);
  pw::Node* cross = harness.findByFrameName("Salah.png");
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->getLocalZOrder(), 2);
  EXPECT_EQ(countAudio("playEffect sfx/voices_id/salah.ogg loop=0"), 1u);
  harness.stepSeconds(0.25);
  EXPECT_EQ(item->getPosition(), rest);
  EXPECT_EQ(item->getScale(), 1.0f);
  EXPECT_TRUE(driver.game()->isTouchEnabled());
  harness.stepSeconds(0.3);
  EXPECT_EQ(harness.findByFrameName("Salah.png"), nullptr);
  // A wrong drop does not advance the queue; item 1 is still one screen height above the centre.
  EXPECT_NEAR(driver.item(1)->getPositionY(), 384.0f + 768.0f, 0.01f);
}

// Follows a correct drop: mark and sounds first, then the item at half size on its spot with a
// burst of flowers there, and finally the next item at the centre.
TEST_F(SceneBermain01Test, ACorrectDropFilesTheItemAndBringsTheNextOne) {
  driver.startRound();
  SceneBermain01* game = driver.game();
  pw::Node* item = driver.item(0);
  harness.drag(item->getPosition(), driver.rightBox(0), 0.2);
  harness.stepTicks(1);  // the mark's sound comes on its first step
  pw::Node* tick = harness.findByFrameName("Benar.png");
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(countAudio("playEffect sfx/benar.ogg loop=0"), 1u);
  // Matched by prefix, so the test accepts whichever spoken praise is played, as long as there is
  // exactly one.
  EXPECT_EQ(countAudioPrefix("playEffect sfx/voices_id/true"), 1u);
  harness.stepSeconds(0.25);
  const pw::Vec2 spot = driver.spot(0);
  EXPECT_EQ(item->getPosition(), spot);
  EXPECT_EQ(item->getScale(), 0.5f);
  bool flowers = false;
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    // The particle effect is found by type among the layer's children; the flag makes the test
    // fail when there is none, since the loop alone would then check nothing.
    if (dynamic_cast<pw::ParticleFlower*>(child) != nullptr) {
      flowers = true;
      EXPECT_EQ(child->getPosition(), spot);
      EXPECT_EQ(child->getLocalZOrder(), 3);
    }
  }
  EXPECT_TRUE(flowers);
  EXPECT_TRUE(game->isTouchEnabled());
  ASSERT_TRUE(driver.waitForItem(1));
  EXPECT_EQ(game->getWrongCount(), 0);
}

// Drags from the place where item 0 was filed. No pick-up sound, no drag and no change of place or
// scale may follow.
TEST_F(SceneBermain01Test, AFiledItemCannotBePickedAgain) {
  driver.startRound();
  SceneBermain01* game = driver.game();
  driver.dropAt(0, driver.rightBox(0));
  const pw::Vec2 spot = driver.spot(0);
  const size_t touches = countAudio("playEffect sfx/touch.ogg loop=0");
  harness.drag(spot, driver.at(SortingDriver::kNowhere), 0.2);
  EXPECT_FALSE(game->isDragging());
  EXPECT_EQ(countAudio("playEffect sfx/touch.ogg loop=0"), touches);
  EXPECT_EQ(driver.item(0)->getPosition(), spot);
  EXPECT_EQ(driver.item(0)->getScale(), 0.5f);
}

// Two fingers on the screen: the drag belongs to the finger that picked the
// item up; the other one's moves, lift or cancel over the wrong box do nothing.
TEST_F(SceneBermain01Test, AnotherFingerDoesNothingToADraggedItem) {
  enum class Leaves { Lifted, Cancelled, StillDown };
  // Indexed by tag: item 0 meets a second finger that lifts, item 1 one that is cancelled, and
  // item 2 one that stays down until the item is filed.
  const Leaves endings[] = {Leaves::Lifted, Leaves::Cancelled, Leaves::StillDown};
  driver.startRound();
  SceneBermain01* game = driver.game();
  for (int tag = 0; tag < 3; ++tag) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(driver.waitForItem(tag));
    pw::Node* item = driver.item(tag);
    const pw::Vec2 rest = item->getPosition();
    const size_t touches = countAudio("playEffect sfx/touch.ogg loop=0");
    harness.touchBegan(rest, 0);
    harness.stepTicks(1);
    harness.touchMoved(rest + pw::Vec2(30.0f, 30.0f), 0);
    harness.stepTicks(1);
    const pw::Vec2 wrong = driver.wrongBox(tag);
    harness.touchBegan(wrong, 1);
    harness.stepTicks(1);
    harness.touchMoved(wrong + pw::Vec2(5.0f, 5.0f), 1);
    harness.stepTicks(1);
    if (endings[tag] == Leaves::Lifted) {
      harness.touchEnded(wrong, 1);
    }
    if (endings[tag] == Leaves::Cancelled) {
      harness.touchCancelled(wrong, 1);
    }
    // Longer than the 0.25 s a return takes in the other tests, so an item wrongly sent home would
    // have left the finger by the time of the checks.
    harness.stepSeconds(0.3);
    EXPECT_TRUE(game->isDragging());
    EXPECT_EQ(item->getPosition(), rest + pw::Vec2(30.0f, 30.0f));
    EXPECT_EQ(item->getScale(), 0.5f);
    EXPECT_EQ(game->getWrongCount(), 0);
    EXPECT_EQ(harness.findByFrameName("Salah.png"), nullptr);
    EXPECT_EQ(countAudio("playEffect sfx/touch.ogg loop=0"), touches + 1);
    // The first finger still carries it home.
    harness.touchMoved(driver.rightBox(tag), 0);
    harness.stepTicks(1);
    harness.touchEnded(driver.rightBox(tag), 0);
    // The remaining finger lifts over the wrong box just after the first one has dropped the item,
    // and this too must not count as a wrong drop.
    if (endings[tag] == Leaves::StillDown) {
      harness.touchEnded(wrong, 1);
    }
    harness.stepSeconds(0.3);
    EXPECT_FALSE(game->isDragging());
    EXPECT_EQ(item->getPosition(), game->getSpotPosition(game->getOrder(tag)));
    EXPECT_EQ(game->getWrongCount(), 0);
  }
}

// The next item falls for half a second after a correct drop while touches
// are already back on; grabbing it mid-fall must not take it (its fall would
// carry on under the finger).
TEST_F(SceneBermain01Test, AnItemStillFallingCannotBePicked) {
  driver.startRound();
  SceneBermain01* game = driver.game();
  harness.drag(driver.item(0)->getPosition(), driver.rightBox(0), 0.2);
  pw::Node* next = driver.item(1);
  // Waits for the awkward moment: touches on again, the fall still running, and the item below
  // 700, so it is already inside the 768-high screen where a finger can reach it.
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        return game->isTouchEnabled() && next->getNumberOfRunningActions() > 0 &&
               next->getPositionY() < 700.0f;
      },
      1.0));
  const size_t touches = countAudio("playEffect sfx/touch.ogg loop=0");
  const pw::Vec2 grabbed = next->getPosition();
  harness.touchBegan(grabbed);
  harness.stepTicks(1);
  EXPECT_FALSE(game->isDragging());
  EXPECT_EQ(countAudio("playEffect sfx/touch.ogg loop=0"), touches);
  // The rest of the gesture goes on over the item's own box; without a pick-up, neither the move
  // nor the lift may file it.
  harness.touchMoved(driver.rightBox(1));
  harness.stepTicks(1);
  harness.touchEnded(driver.rightBox(1));
  ASSERT_TRUE(driver.waitForItem(1));
  // The resting place is compared exactly, including the 0.1 in x that marks orders 10 and up, so
  // the failed grab must not have shifted it.
  EXPECT_EQ(next->getPosition(),
            driver.at(SortingDriver::kColumn) + pw::Vec2(game->getOrder(1) < 10 ? 0.0f : 0.1f, 0.0f));
  EXPECT_EQ(next->getScale(), 1.0f);
  EXPECT_EQ(game->getWrongCount(), 0);
  // Once it rests it is taken as usual.
  driver.dropAt(1, driver.rightBox(1));
  EXPECT_EQ(next->getPosition(), game->getSpotPosition(game->getOrder(1)));
}

// A picture that cannot be loaded leaves a gap in the queue; the round must
// still bring every other item down and end on the result screen.
TEST_F(SceneBermain01Test, AMissingItemPictureStillLetsTheRoundEnd) {
  // Removed before start is pressed because the items are created at that moment and look up their
  // pictures then.
  pw::SpriteFrameCache::getInstance().removeSpriteFrameByName("Alat3.png");
  harness.stepSeconds(SceneBermain01::kOpeningSeconds + 0.1);
  harness.tap(driver.at(SortingDriver::kStartButton));
  SceneBermain01* game = driver.game();
  int missing = 0;
  for (int tag = 0; tag < SceneBermain01::kItemCount; ++tag) {
    if (driver.item(tag) == nullptr) {
      // Order 2 belongs to Alat3, as file numbers are one above the index. A null item at another
      // order would be a different failure.
      EXPECT_EQ(game->getOrder(tag), 2) << "only Alat3 is missing";
      ++missing;
      continue;
    }
    ASSERT_TRUE(driver.waitForItem(tag)) << "item " << tag << " never reached the centre";
    driver.dropAt(tag, driver.rightBox(tag));
  }
  EXPECT_EQ(missing, 1);
  ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneResult>() != nullptr; }, 1.5));
  EXPECT_EQ(GlobalVar::resultsGame, 1);
  // The gap costs no points: the nineteen items present are all filed without a mistake, which
  // still gives 200 and three stars.
  EXPECT_EQ(GlobalVar::resultsScore, 200);
  EXPECT_EQ(GlobalVar::resultsStar, 3);
  EXPECT_EQ(harness.countLog("Alat3.png"), 1u);
}

TEST_F(SceneBermain01Test, BackDuringADragLeavesWithTheInterstitialAndNoResult) {
  // This flag is static and outlives a test, so it is set here to keep the request count below
  // from depending on which tests ran earlier.
  TirvoAds::_isFirstAd = false;
  // Marker values that a sorting round would not leave: its game number is 1 and its scores are
  // multiples of 10. Finding them unchanged shows that leaving wrote no result.
  GlobalVar::resultsGame = 4;
  GlobalVar::resultsScore = 77;
  GlobalVar::resultsStar = 2;
  driver.startRound();
  harness.touchBegan(driver.item(0)->getPosition());
  harness.stepTicks(1);
  harness.touchMoved(driver.rightBox(0));
  harness.stepTicks(1);
  ASSERT_TRUE(driver.game()->isDragging());
  harness.pressBack();
  harness.stepTicks(2);
  ASSERT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
  EXPECT_EQ(countInterstitialRequests(), 1u);
  EXPECT_EQ(GlobalVar::resultsGame, 4);
  EXPECT_EQ(GlobalVar::resultsScore, 77);
  EXPECT_EQ(GlobalVar::resultsStar, 2);
  EXPECT_EQ(harness.getScreenLog().back(), "ScenePilihBermain");
  // The finger lifts over the new screen: nothing happens.
  harness.touchEnded(driver.at(SortingDriver::kToolBox));
  harness.stepSeconds(2.0);
  EXPECT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
}

// All items are filed, so the change to the result screen is already pending. Back at 0.2 s must
// win over it, and the 2 s that follow outlast the 1.5 s in which other tests expect that screen.
TEST_F(SceneBermain01Test, BackInTheLastSecondCancelsTheResult) {
  TirvoAds::_isFirstAd = false;
  GlobalVar::resultsScore = 77;
  driver.playRound(0);
  ASSERT_FALSE(HasFatalFailure());
  harness.stepSeconds(0.2);
  ASSERT_NE(driver.game(), nullptr);
  harness.pressBack();
  harness.stepSeconds(2.0);
  EXPECT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
  EXPECT_EQ(GlobalVar::resultsScore, 77);
  EXPECT_EQ(countInterstitialRequests(), 1u);
  // Looks through the whole log, since a result screen that came and went would not show in the
  // final state.
  for (const auto& name : harness.getScreenLog()) {
    EXPECT_NE(name, "SceneResult");
  }
}

TEST_F(SceneBermain01Test, BackOnTheHelpLeavesToThePlaySelectionAndStopsTheSound) {
  harness.stepSeconds(2.7);
  harness.tap(driver.backButton());
  harness.stepTicks(2);
  EXPECT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
  const auto lines = harness.getAudioLines();
  auto at = [&lines](const std::string& line) {
    // Gives the index of the first matching line, which turns the checks below into a check of
    // order: the touch sound, then the effects stopped, then the music.
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  EXPECT_LT(at("playEffect sfx/touch.ogg loop=0"), at("stopAllEffects"));
  EXPECT_LT(at("stopAllEffects"), at("stopBackgroundMusic"));
}

// Saves four pictures of the game for looking at. They are not compared with anything; the test
// checks that each frame was saved and that the round reaches the states shown.
TEST_F(SceneBermain01Test, Screenshots) {
  const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
  std::filesystem::create_directories(folder);
  // The tool-box arrow shows and the sample tool pulses from 2.8 s.
  harness.stepSeconds(3.0);
  EXPECT_TRUE(harness.saveFrame(folder + "sorting_help.png"));
  harness.tap(driver.at(SortingDriver::kStartButton));
  ASSERT_TRUE(driver.waitForItem(0));
  // Fourteen filed: at least four in each box.
  for (int tag = 0; tag < 14; ++tag) {
    ASSERT_TRUE(driver.waitForItem(tag));
    driver.dropAt(tag, driver.rightBox(tag));
  }
  ASSERT_TRUE(driver.waitForItem(14));
  EXPECT_TRUE(harness.saveFrame(folder + "sorting_in_progress.png"));
  // Mid-drag of the next one, with the cross of a wrong drop still rising.
  harness.drag(driver.item(14)->getPosition(), driver.wrongBox(14), 0.2);
  // By now the item is home and can be taken again, while the cross, which lasts about half a
  // second, is still on screen.
  harness.stepSeconds(0.3);
  harness.touchBegan(driver.item(14)->getPosition());
  harness.stepTicks(1);
  // Picking up leaves the item where it was, so its position here is still the resting place and
  // the item moves by exactly 120 and 60.
  harness.touchMoved(driver.item(14)->getPosition() + pw::Vec2(120.0f, 60.0f));
  harness.stepTicks(1);
  EXPECT_TRUE(harness.saveFrame(folder + "sorting_dragging.png"));
  // Let go outside both boxes, so item 14 returns to the column and the loop below has to begin
  // with it again.
  harness.touchEnded(driver.at(SortingDriver::kNowhere));
  harness.stepSeconds(0.3);
  // Stops at item 18: filing the twentieth would end the round, and the last picture needs the
  // boxes full with the game still running.
  for (int tag = 14; tag < 19; ++tag) {
    ASSERT_TRUE(driver.waitForItem(tag));
    driver.dropAt(tag, driver.rightBox(tag));
  }
  ASSERT_TRUE(driver.waitForItem(19));
  EXPECT_TRUE(harness.saveFrame(folder + "sorting_boxes_full.png"));
}

}  // namespace
