/*
 * Checks the rules for saving best scores and play counters in the key-value store. A score lies
 * under "highscore" plus its module number, and a counter under the key the caller passes in. The
 * tests put values straight into the store, go through TirvoDB, and read back, so both the limits
 * and the key names are pinned down.
 */
#include "services/tirvo_db.hpp"

#include <gtest/gtest.h>

#include "services/custom_var.hpp"
#include "services/services_fixture.hpp"

namespace {

using TirvoDBTest = kavrolin::test::ServicesFixture;

TEST_F(TirvoDBTest, BestScoreIsReplacedOnlyByAHigherScore) {
  struct Case {
    int stored;  // -1: no stored value
    int score;
    bool replaced;
    int after;
  };
  // Only a strictly higher score replaces the old one: 150 against 150 is refused. A missing score
  // counts as 0, so neither 0 nor -10 beats it.
  const Case cases[] = {
      {150, 150, false, 150}, {149, 150, true, 150}, {151, 150, false, 151},
      {-1, 0, false, 0},      {-1, 1, true, 1},      {-1, -10, false, 0},
  };
  for (const Case& c : cases) {
    store().removeAllValues();
    if (c.stored >= 0) {
      store().setIntegerForKey("highscore2", c.stored);
    }
    EXPECT_EQ(TirvoDB::setHighScoresModule(2, c.score), c.replaced) << c.stored << " vs " << c.score;
    EXPECT_EQ(TirvoDB::getHighScores(2), c.after) << c.stored << " vs " << c.score;
    // The default of -99 tells a missing key from a stored 0: after a refused first score, nothing
    // may have been written.
    EXPECT_EQ(store().getIntegerForKey("highscore2", -99), c.stored >= 0 || c.replaced ? c.after : -99);
  }
}

TEST_F(TirvoDBTest, ModulesKeepTheirOwnBestScore) {
  EXPECT_TRUE(TirvoDB::setHighScoresModule(1, 200));
  EXPECT_TRUE(TirvoDB::setHighScoresModule(4, 90));
  EXPECT_EQ(TirvoDB::getHighScores(1), 200);
  EXPECT_EQ(TirvoDB::getHighScores(2), 0);
  EXPECT_EQ(TirvoDB::getHighScores(4), 90);
  EXPECT_EQ(store().getIntegerForKey("highscore1"), 200);
  EXPECT_EQ(store().getIntegerForKey("highscore4"), 90);
}

TEST_F(TirvoDBTest, PlayCounterCountsUpAndStopsAt999) {
  struct Case {
    int stored;  // -1: absent
    int after;
  };
  // Values above the limit are pulled down, as 5000 becomes 999. The last case is the largest
  // 32-bit int, where adding one before applying the limit would overflow.
  const Case cases[] = {{-1, 1}, {0, 1}, {41, 42}, {998, 999}, {999, 999}, {5000, 999}, {2147483647, 999}};
  for (const Case& c : cases) {
    store().removeAllValues();
    if (c.stored >= 0) {
      store().setIntegerForKey(CustomVar::VAR_TOTAL_PLAY3, c.stored);
    }
    TirvoDB::incrementUsing(CustomVar::VAR_TOTAL_PLAY3);
    EXPECT_EQ(TirvoDB::getUsing(CustomVar::VAR_TOTAL_PLAY3), c.after) << c.stored;
  }
}

TEST_F(TirvoDBTest, ProgressSurvivesAReopenedStore) {
  EXPECT_TRUE(TirvoDB::setHighScoresModule(3, 77));
  TirvoDB::incrementUsing("VAR_TOTAL_PLAY1");
  TirvoDB::incrementUsing("VAR_TOTAL_PLAY1");
  pw::KeyValueStore::reopenShared();
  EXPECT_EQ(TirvoDB::getHighScores(3), 77);
  EXPECT_EQ(TirvoDB::getUsing("VAR_TOTAL_PLAY1"), 2);
  EXPECT_EQ(TirvoDB::getUsing("VAR_TOTAL_PLAY2"), 0);
}

}  // namespace
