/*
 * Checks the seeded random helpers for repeatable sequences and for their range limits. The
 * generator's state is shared by all the helpers, so each test seeds it before drawing.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace pw {
namespace {

TEST(Random, TheSameSeedGivesTheSameChoices) {
  // Draws both integers and a float, so the comparison covers both kinds of helper.
  const auto draw = [] {
    std::vector<int> values;
    for (int i = 0; i < 20; ++i) {
      values.push_back(randomInt(0, 1000));
    }
    values.push_back(static_cast<int>(random01() * 1e6f));
    return values;
  };
  seedRandom(42);
  const std::vector<int> first = draw();
  seedRandom(42);
  EXPECT_EQ(draw(), first);
  seedRandom(43);
  EXPECT_NE(draw(), first);
}

TEST(Random, RangesIncludeBothEndsAndNothingOutside) {
  seedRandom(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = randomInt(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seen.insert(v);
    const float f = random01();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    const float m = randomMinus1To1();
    ASSERT_GE(m, -1.0f);
    ASSERT_LT(m, 1.0f);
  }
  // 2000 draws over five values make it practically certain that each one turns up.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(randomInt(5, 5), 5);
  // A reversed range yields its first argument.
  EXPECT_EQ(randomInt(5, 1), 5);
  for (int i = 0; i < 100; ++i) {
    (void)randomInt(INT_MIN, INT_MAX);  // Full range: UBSan watches the arithmetic.
  }
}

}  // namespace
}  // namespace pw
