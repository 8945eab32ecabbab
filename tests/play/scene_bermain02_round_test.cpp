// Whole games of the memory cards played by tapping, one per board size,
// through time-up to the result screen and play-again; and the screens
// looked at on both screen shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/key_value_store.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "play/memory_driver.hpp"
#include "play/scene_bermain02.hpp"
#include "scenes/scene_result.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::MemoryDriver;

// The score and best-score texts of the result screen, in that order.
std::vector<std::string> resultTexts(const GameHarness& harness) {
  // Collects in child order, so the comparison with a score and best pair relies on the score
  // label coming first among the screen's direct children.
  std::vector<std::string> texts;
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    if (const auto* label = dynamic_cast<const pw::Label*>(child)) {
      texts.push_back(label->getString());
    }
  }
  return texts;
}

// False both while the game still runs and while the result screen has yet to show its buttons, so
// one stepUntil covers the two waits.
bool resultShown(const GameHarness& harness) {
  const auto* result = harness.getScreenAs<SceneResult>();
  return result != nullptr && result->areButtonsShown();
}

// Counts calls under either method name, since a request may reach the host as one or the other.
// The comparisons bind before the conditional, so a call adds 1 at most.
size_t countInterstitialRequests(const GameHarness& harness) {
  size_t n = 0;
  for (const auto& call : harness.host().getCalls()) {
    n += call.method == "showInterstitialAds" || call.method == "showInterstitial" ? 1 : 0;
  }
  return n;
}

// A pair adds 10 and a miss takes 2, never going below zero: MMMxMM gives 30 - 2 + 20 = 48. The
// rows put 130 at three stars, 128 and 50 at two, 48 and 2 at one, and 0 at none.
struct GameCase {
  int mode;
  // The tries in order: 'M' a pair, 'x' a miss.
  std::string tries;
  int score;
  int stars;
  std::string scoreText;
};

class MemoryGameTest : public testing::TestWithParam<GameCase> {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    // Seeded before the scene is made, so any random draw from its set-up onwards repeats from run
    // to run.
    pw::seedRandom(2024);
    harness.runScene(SceneBermain02::scene());
    harness.stepTicks(1);
  }
  GameHarness harness;
};

TEST_P(MemoryGameTest, AWholeGameEndsAtZeroWithItsScoreAndStarsOnTheResult) {
  const GameCase& c = GetParam();
  MemoryDriver driver(harness);
  driver.startBoard(c.mode);
  ASSERT_FALSE(HasFatalFailure());
  driver.playTries(c.tries);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(driver.game()->getScore(), c.score);
  // The score above was read with the clock still going, which shows that the whole string of
  // tries was played before time ran out. A slower driver or longer animations would fail here and
  // not as a puzzling wrong score.
  ASSERT_TRUE(driver.game()->isRunning()) << "the tries did not fit in the minute";
  ASSERT_TRUE(driver.waitForResult());
  ASSERT_NE(harness.getScreenAs<SceneResult>(), nullptr);
  EXPECT_EQ(GlobalVar::resultsGame, 2);
  EXPECT_EQ(GlobalVar::resultsScore, c.score);
  EXPECT_EQ(GlobalVar::resultsStar, c.stars);
  ASSERT_TRUE(harness.stepUntil([this] { return resultShown(harness); }, 4.0));
  harness.stepSeconds(1.0);
  // This is the first game on a new store, so the score is also the best and both texts are the
  // same.
  EXPECT_EQ(resultTexts(harness), (std::vector<std::string>{c.scoreText, c.scoreText}));
  EXPECT_EQ(harness.store().getIntegerForKey("VAR_TOTAL_PLAY2"), 1);
  EXPECT_EQ(harness.store().getIntegerForKey("highscore2"), c.score);
  // The end of the clock is checked by ear: one ring, and ten ticks before it, whatever the board
  // size or the tries.
  EXPECT_EQ(harness.countAudio("playEffect sfx/timering.ogg loop=0"), 1u);
  EXPECT_EQ(harness.countAudio("playEffect sfx/timetick.ogg loop=0"), 10u);
}

INSTANTIATE_TEST_SUITE_P(Boards, MemoryGameTest,
                         testing::Values(
                             // Seven boards of two pairs: 130, three stars.
                             GameCase{1, std::string(13, 'M'), 130, 3, "0130"},
                             // No taps at all.
                             GameCase{1, "", 0, 0, "0000"},
                             // A board of three pairs, dealt again, then a miss: 48.
                             GameCase{2, "MMMxMM", 48, 1, "0048"}, GameCase{2, "Mxxxx", 2, 1, "0002"},
                             // A miss at 0 stays 0; six pairs clear the board; five misses on the next: 50.
                             GameCase{3, "xMMMMMMxxxxx", 50, 2, "0050"},
                             GameCase{4, std::string(13, 'M') + "x", 128, 2, "0128"},
                             // All fourteen pictures, dealt again, then five misses: 130.
                             GameCase{5, std::string(14, 'M') + "xxxxx", 130, 3, "0130"}),
                         [](const testing::TestParamInfo<GameCase>& param) {
                           // Mode and score together must differ between rows, because GoogleTest
                           // refuses duplicate names; a new row with the same pair would need
                           // another part in its name.
                           return "Mode" + std::to_string(param.param.mode) + "Score" +
                                  std::to_string(param.param.score);
                         });

TEST(MemoryGameAgainTest, PlayAgainOpensTheGameOnceMoreThroughOneInterstitial) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  // A static outlives a single harness, so it is set here to keep the interstitial count from
  // depending on which tests ran earlier in the process.
  TirvoAds::_isFirstAd = false;
  pw::seedRandom(5);
  harness.runScene(SceneBermain02::scene());
  harness.stepTicks(1);
  MemoryDriver first(harness);
  first.startBoard(2);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // Three pairs clear the first board of mode 2 and score 30, the best that the second game must
  // leave standing.
  first.playTries("MMM");
  ASSERT_TRUE(first.waitForResult());
  ASSERT_TRUE(harness.stepUntil([&] { return resultShown(harness); }, 4.0));
  harness.stepSeconds(1.0);
  // Reaching the result screen alone must not ask for an interstitial. The one request belongs to
  // the tap on play again, so the count is taken on both sides of it.
  EXPECT_EQ(countInterstitialRequests(harness), 0u);
  harness.tap({620.0f + GlobalVar::relativeSize.x, 220.0f});
  // The first driver serves as the probe: its game() turns non-null again once the new game screen
  // runs.
  ASSERT_TRUE(harness.stepUntil([&] { return first.game() != nullptr; }, 1.0));
  EXPECT_EQ(countInterstitialRequests(harness), 1u);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneBermain02");
  // A fresh game: help, start, another board size.
  MemoryDriver second(harness);
  second.startBoard(1);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // Nothing may leak from the first game: the score is back at 0 and the clock has just begun its
  // minute.
  EXPECT_EQ(second.game()->getScore(), 0);
  EXPECT_EQ(second.game()->getSecondsLeft(), 59);
  second.playTries("M");
  ASSERT_TRUE(second.waitForResult());
  ASSERT_TRUE(harness.stepUntil([&] { return resultShown(harness); }, 4.0));
  EXPECT_EQ(GlobalVar::resultsScore, 10);
  EXPECT_EQ(harness.store().getIntegerForKey("VAR_TOTAL_PLAY2"), 2);
  // The second game scores only 10, so the stored best stays at 30 while the play count still
  // rises to 2.
  EXPECT_EQ(harness.store().getIntegerForKey("highscore2"), 30);
}

// The help, the board choice and every board face up, on a 4:3 and a 16:9 screen.
class MemoryScreensTest : public testing::TestWithParam<pw::Size> {};

TEST_P(MemoryScreensTest, NoCardOverlapsAnotherCardOrAPanel) {
  kavrolin::test::HarnessOptions options;
  options.frameWidth = GetParam().width;
  options.frameHeight = GetParam().height;
  const std::string shape = std::to_string(static_cast<int>(options.frameWidth)) + "x" +
                            std::to_string(static_cast<int>(options.frameHeight));
  const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
  // Creates missing parent folders too and does not fail when the folder is already there, so
  // repeated runs and both screen shapes can share it.
  std::filesystem::create_directories(folder);
  for (int mode = 1; mode <= 5; ++mode) {
    // A new harness per mode starts each board from the help screen, with nothing left over from
    // the mode before.
    GameHarness harness(options);
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    pw::seedRandom(static_cast<uint32_t>(mode));
    harness.runScene(SceneBermain02::scene());
    harness.stepTicks(1);
    MemoryDriver driver(harness);
    if (mode == 1) {
      harness.stepSeconds(1.0);  // the top arrow shows at 1.6 s, the text to the right
      harness.stepSeconds(0.6);
      EXPECT_TRUE(harness.saveFrame(folder + "memory_help_" + shape + ".png"));
      driver.openBoardChoice();
      EXPECT_TRUE(harness.saveFrame(folder + "memory_choice_" + shape + ".png"));
    } else {
      driver.openBoardChoice();
    }
    driver.tapBoardButton(mode);
    // Half a second to the deal, and every card is open at full width from 1.4 s to 2.4 s.
    harness.stepSeconds(0.5 + 1.5);
    // The look is taken 2.0 s after the tap, which leaves 0.4 s before the cards turn back.
    SceneBermain02* game = driver.game();
    ASSERT_NE(game, nullptr);
    const int n = game->getCardCount();
    // Modes count from 1 and the table from 0, hence the minus one.
    ASSERT_EQ(n, MemoryDriver::kCards[mode - 1]);
    std::vector<pw::Rect> boxes;
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(game->isFaceUp(i)) << "mode " << mode << " card " << i;
      // A card caught in mid-turn would be narrower, and its smaller box could hide an overlap, so
      // full width is required before the boxes are used.
      EXPECT_EQ(game->getCard(i)->getScaleX(), game->getCardScale()) << "mode " << mode << " card " << i;
      boxes.push_back(GameHarness::getWorldBoundingBox(game->getCard(i)));
    }
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(boxes[i].getMinX(), 0.0f);
      EXPECT_LE(boxes[i].getMaxX(), GlobalVar::winSize.width);
      EXPECT_GE(boxes[i].getMinY(), 0.0f);
      // Starting at i + 1 tests a pair of cards once and never a card against itself; four cards
      // give six pairs.
      for (int j = i + 1; j < n; ++j) {
        EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << "mode " << mode << " cards " << i << ", " << j;
      }
      for (const char* panel : {"PanelTimer.png", "PanelSkor.png"}) {
        const pw::Rect box = GameHarness::getWorldBoundingBox(harness.findByFrameName(panel));
        EXPECT_FALSE(boxes[i].intersectsRect(box)) << "mode " << mode << " card " << i << " " << panel;
      }
    }
    EXPECT_TRUE(harness.saveFrame(folder + "memory_board" + std::to_string(mode) + "_" + shape + ".png"));
  }
}

// The saved pictures are for looking at; the test itself only requires that the tick mark and the
// cross are on the screen at that moment.
TEST(MemoryMarksScreenTest, AMatchAndAMissWithTheirMarksOnTheirWay) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
  std::filesystem::create_directories(folder);
  pw::seedRandom(9);
  harness.runScene(SceneBermain02::scene());
  harness.stepTicks(1);
  MemoryDriver driver(harness);
  driver.startBoard(3);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  driver.playMatch();
  const int first = driver.firstClosedCard();
  driver.tapCard(first);
  // The second card is tapped only once the board takes touches again, as an earlier tap might not
  // turn it.
  ASSERT_TRUE(driver.waitForTouches(0.5));
  driver.tapCard(driver.partnerOf(first));
  // Mid-way: the tick grown, the points jumping towards the score.
  harness.stepSeconds(0.7 + 0.2);
  EXPECT_NE(harness.findByFrameName("Benar.png"), nullptr);
  EXPECT_TRUE(harness.saveFrame(folder + "memory_match.png"));
  // The match has to finish before the next try starts, or its mark and points could still be in
  // the picture of the miss.
  ASSERT_TRUE(driver.waitForTouches(1.0));
  const int other = driver.firstClosedCard();
  driver.tapCard(other);
  ASSERT_TRUE(driver.waitForTouches(0.5));
  // Choosing a closed card with another picture forces a miss whatever the deal was.
  driver.tapCard(driver.closedCardUnlike(other));
  harness.stepSeconds(0.7 + 0.2);
  EXPECT_NE(harness.findByFrameName("Salah.png"), nullptr);
  EXPECT_TRUE(harness.saveFrame(folder + "memory_miss.png"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, MemoryScreensTest,
                         testing::Values(pw::Size{1024.0f, 768.0f}, pw::Size{1366.0f, 768.0f}),
                         [](const testing::TestParamInfo<pw::Size>& param) {
                           // Whole numbers keep the decimal point out of the test name, as in
                           // 1366x768.
                           return std::to_string(static_cast<int>(param.param.width)) + "x" +
                                  std::to_string(static_cast<int>(param.param.height));
                         });

}  // namespace
