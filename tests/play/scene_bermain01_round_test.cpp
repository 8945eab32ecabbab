// Whole rounds of the sorting game played by dragging, through to the result
// screen and the stored progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/services/key_value_store.hpp"
#include "play/scene_bermain01.hpp"
#include "play/sorting_driver.hpp"
#include "scenes/scene_result.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::SortingDriver;

// The score and best-score texts of the result screen, in that order.
std::vector<std::string> resultTexts(const GameHarness& harness) {
  // The order of the texts is the order of the screen's direct children, so it holds only while
  // the score label is added before the best-score label. Children that are not labels fail the
  // cast and are left out, and labels nested deeper are not reached.
  std::vector<std::string> texts;
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    if (const auto* label = dynamic_cast<const pw::Label*>(child)) {
      texts.push_back(label->getString());
    }
  }
  return texts;
}

// Whole lines are compared, loop flag included, so the same sound logged with loop=1 would not
// count towards a loop=0 line.
size_t countLines(const GameHarness& harness, const std::string& line) {
  size_t n = 0;
  for (const auto& l : harness.getAudioLines()) {
    n += l == line ? 1 : 0;
  }
  return n;
}

// Can be polled from stepUntil while the game screen still runs: the cast gives null then, and the
// null test keeps areButtonsShown from being called.
bool resultShown(const GameHarness& harness) {
  const auto* result = harness.getScreenAs<SceneResult>();
  return result != nullptr && result->areButtonsShown();
}

// A round starts from 200 and loses 10 for a wrong drop, so 6 wrong drops give 140. At 21 the
// score itself is -10, but both texts and the stored best are expected to stay at zero.
struct RoundCase {
  int wrongDrops;
  int score;
  int stars;
  std::string scoreText;
  std::string bestText;
  int storedBest;
};

class SortingRoundTest : public testing::TestWithParam<RoundCase> {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so the body can take a running
  // scene for granted.
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(SceneBermain01::scene());
    harness.stepTicks(1);
  }

  // Plays a round and waits for the result screen to record it.
  void playToResult(int wrongDrops) {
    SortingDriver driver(harness);
    driver.playRound(wrongDrops);
    // A fatal failure inside playRound only returns from playRound. It has to be looked up here to
    // stop the helper, and again in the test body after playToResult, or the checks would run on a
    // half-played round.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(harness.stepUntil([this] { return harness.getScreenAs<SceneResult>() != nullptr; }, 1.5));
    ASSERT_TRUE(harness.stepUntil([this] { return resultShown(harness); }, 4.0));
    harness.stepSeconds(1.0);
  }

  // GoogleTest builds a new fixture for each case, so the play count of 1 and the first-best cheer
  // do not depend on the cases run before.
  GameHarness harness;
};

TEST_P(SortingRoundTest, WrongDropsBecomeScoreStarsAndStoredProgress) {
  const RoundCase& c = GetParam();
  playToResult(c.wrongDrops);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(GlobalVar::resultsGame, 1);
  EXPECT_EQ(GlobalVar::resultsScore, c.score);
  EXPECT_EQ(GlobalVar::resultsStar, c.stars);
  EXPECT_EQ(resultTexts(harness), (std::vector<std::string>{c.scoreText, c.bestText}));
  EXPECT_EQ(harness.store().getIntegerForKey("highscore1"), c.storedBest);
  EXPECT_EQ(harness.store().getIntegerForKey("VAR_TOTAL_PLAY1"), 1);
  // The star sounds add up: two stars expect starhit1 and starhit2 once each and starhit3 not at
  // all.
  EXPECT_EQ(countLines(harness, "playEffect sfx/starhit1.ogg loop=0"), c.stars >= 1 ? 1u : 0u);
  EXPECT_EQ(countLines(harness, "playEffect sfx/starhit2.ogg loop=0"), c.stars >= 2 ? 1u : 0u);
  EXPECT_EQ(countLines(harness, "playEffect sfx/starhit3.ogg loop=0"), c.stars >= 3 ? 1u : 0u);
  // A positive score is the first best of a fresh store: the spoken cheer.
  EXPECT_EQ(countLines(harness, "playEffect sfx/voices_id/tertinggi.ogg loop=0"), c.score > 0 ? 1u : 0u);
}

// Both sides of every star band's edge: 5|6 (3 to 2 stars), 10|11 (2 to 1), 19|20 (1 to 0), and a score
// below zero.
INSTANTIATE_TEST_SUITE_P(
    WrongDrops, SortingRoundTest,
    testing::Values(RoundCase{0, 200, 3, "0200", "0200", 200}, RoundCase{5, 150, 3, "0150", "0150", 150},
                    RoundCase{6, 140, 2, "0140", "0140", 140}, RoundCase{10, 100, 2, "0100", "0100", 100},
                    RoundCase{11, 90, 1, "0090", "0090", 90}, RoundCase{19, 10, 1, "0010", "0010", 10},
                    RoundCase{20, 0, 0, "0000", "0000", 0}, RoundCase{21, -10, 0, "0000", "0000", 0}),
    [](const testing::TestParamInfo<RoundCase>& param) {
      // Test names may hold only letters, digits and underscores and must be unique, which the
      // differing wrong-drop counts ensure.
      return "Wrong" + std::to_string(param.param.wrongDrops);
    });

// Both rounds share one harness, so the store carries the first round's 200 into the second, which
// scores 200 - 6 * 10 = 140.
TEST(SortingRoundsTest, ALowerSecondRoundKeepsTheBestAndCountsBoth) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  harness.runScene(SceneBermain01::scene());
  harness.stepTicks(1);
  SortingDriver first(harness);
  first.playRound(0);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneResult>() != nullptr; }, 1.5));
  ASSERT_TRUE(harness.stepUntil([&] { return resultShown(harness); }, 4.0));
  harness.stepSeconds(1.0);
  EXPECT_EQ(harness.store().getIntegerForKey("highscore1"), 200);

  // Play again: the result screen's right-hand button.
  harness.tap({620.0f + GlobalVar::relativeSize.x, 220.0f});
  ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneBermain01>() != nullptr; }, 1.0));
  // The first round has already cheered its own best, so the second is measured against this count
  // and not against zero.
  const size_t cheersBefore = countLines(harness, "playEffect sfx/voices_id/tertinggi.ogg loop=0");
  SortingDriver second(harness);
  second.playRound(6);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneResult>() != nullptr; }, 1.5));
  ASSERT_TRUE(harness.stepUntil([&] { return resultShown(harness); }, 4.0));
  harness.stepSeconds(1.5);

  EXPECT_EQ(GlobalVar::resultsScore, 140);
  EXPECT_EQ(GlobalVar::resultsStar, 2);
  // The two texts differ here, which also proves their order; in the single rounds above they are
  // equal.
  EXPECT_EQ(resultTexts(harness), (std::vector<std::string>{"0140", "0200"}));
  EXPECT_EQ(harness.store().getIntegerForKey("highscore1"), 200);
  EXPECT_EQ(harness.store().getIntegerForKey("VAR_TOTAL_PLAY1"), 2);
  EXPECT_EQ(countLines(harness, "playEffect sfx/voices_id/tertinggi.ogg loop=0"), cheersBefore);
  pw::Node* trophy = harness.findByFrameName("Tropy.png");
  ASSERT_NE(trophy, nullptr);
  // Without a new best the trophy node still exists, but it must stay shrunk to nothing.
  EXPECT_EQ(trophy->getScale(), 0.0f);
}

// The kind of an item rides on its exact x, which must survive every trip
// back to the column on screens whose frame offset is not a whole number.
class SortingScreenTest : public testing::TestWithParam<pw::Size> {};

TEST_P(SortingScreenTest, ReturnedItemsKeepTheirKindOnEveryScreenShape) {
  kavrolin::test::HarnessOptions options;
  options.frameWidth = GetParam().width;
  options.frameHeight = GetParam().height;
  GameHarness harness(options);
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  harness.runScene(SceneBermain01::scene());
  harness.stepTicks(1);
  SortingDriver driver(harness);
  driver.startRound();
  ASSERT_FALSE(HasFatalFailure());
  // One item at a time goes through three bad drops and then its right box. Waiting for the item
  // after each bad drop matters, since the next drag needs it back in the column.
  for (int tag = 0; tag < SceneBermain01::kItemCount; ++tag) {
    ASSERT_TRUE(driver.waitForItem(tag)) << tag;
    // From the far corners of the screen, wrong box and nowhere, then home.
    for (const pw::Vec2& away :
         {driver.wrongBox(tag), pw::Vec2(2.0f, 2.0f), pw::Vec2(GlobalVar::winSize.width - 2.0f, 766.0f)}) {
      driver.dropAt(tag, away);
      ASSERT_TRUE(driver.waitForItem(tag)) << tag;
    }
    driver.dropAt(tag, driver.rightBox(tag));
    EXPECT_EQ(driver.item(tag)->getPosition(), driver.spot(tag));
  }
  // Of the three bad drops per item only the one in the wrong box counts: 60 drops away from home,
  // 20 wrong ones. That makes the score 200 - 20 * 10 = 0, with no star.
  EXPECT_EQ(driver.game()->getWrongCount(), 20);
  ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneResult>() != nullptr; }, 1.5));
  EXPECT_EQ(GlobalVar::resultsScore, 0);
  EXPECT_EQ(GlobalVar::resultsStar, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SortingScreenTest,
                         testing::Values(pw::Size{1024.0f, 768.0f}, pw::Size{1280.0f, 720.0f},
                                         pw::Size{960.0f, 768.0f}, pw::Size{2560.0f, 1080.0f}),
                         [](const testing::TestParamInfo<pw::Size>& param) {
                           // The cast drops the fraction, as a decimal point is not allowed in a
                           // test name: 1280 by 720 becomes 1280x720.
                           return std::to_string(static_cast<int>(param.param.width)) + "x" +
                                  std::to_string(static_cast<int>(param.param.height));
                         });

}  // namespace
