/*
 * Checks the value types behind the node geometry: composing and inverting affine transforms, and
 * the edge rules of rectangles. Expected values are small enough to work out by hand.
 */
#include "engine/core/types.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace pw {
namespace {

TEST(AffineTransform, ConcatAppliesFirstThenSecond) {
  const AffineTransform scale{2.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f};
  const AffineTransform move = AffineTransform::translation(10.0f, 20.0f);
  // (1, 1) is scaled to (2, 3), then moved to (12, 23). The other way round it moves to (11, 21)
  // first and scales to (22, 63).
  EXPECT_EQ(scale.concat(move).apply({1.0f, 1.0f}), Vec2(12.0f, 23.0f));
  EXPECT_EQ(move.concat(scale).apply({1.0f, 1.0f}), Vec2(22.0f, 63.0f));
}

TEST(AffineTransform, InvertUndoesTheTransform) {
  const AffineTransform t{0.0f, 2.0f, -2.0f, 0.0f, 5.0f, -7.0f};  // Rotate 90, scale 2, move.
  const Vec2 p(3.0f, 4.0f);
  const Vec2 back = t.invert().apply(t.apply(p));
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.y, p.y, 1e-5);
  // A transform with no inverse yields the identity, so callers that need a true inverse must ask
  // isInvertible first.
  EXPECT_EQ(AffineTransform({0, 0, 0, 0, 1, 1}).invert(), AffineTransform::IDENTITY);
}

TEST(AffineTransform, OnlyATransformThatKeepsAnAreaIsInvertible) {
  // The line case has no zero axis, yet its determinant 1 x 2 - 1 x 2 is 0. The overflow case is
  // small but not flat: its inverse would need a scale of 1e30.
  struct Case {
    const char* what;
    AffineTransform t;
    bool invertible;
  };
  const Case cases[] = {
      {"identity", AffineTransform::IDENTITY, true},
      {"turned and moved", {0.0f, 2.0f, -2.0f, 0.0f, 5.0f, -7.0f}, true},
      {"tiny", {1e-3f, 0.0f, 0.0f, 1e-3f, 1.0f, 1.0f}, true},
      {"all zero", {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f}, false},
      {"flat in x", {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, false},
      {"both axes onto one line", {1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 0.0f}, false},
      {"inverse overflows", {1e-30f, 0.0f, 0.0f, 1e-30f, 0.0f, 0.0f}, false},
      {"infinite", {INFINITY, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, false},
      {"not a number", {NAN, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.t.isInvertible(), c.invertible);
  }
}

TEST(Rect, EdgesContainmentAndOverlap) {
  const Rect r(10.0f, 20.0f, 100.0f, 50.0f);
  EXPECT_EQ(r.getMidX(), 60.0f);
  EXPECT_EQ(r.getMaxY(), 70.0f);
  EXPECT_TRUE(r.containsPoint({10.0f, 20.0f}));
  // The far edges belong to the rectangle, and so rectangles that touch only at a corner still
  // intersect.
  EXPECT_TRUE(r.containsPoint({110.0f, 70.0f}));
  EXPECT_FALSE(r.containsPoint({110.1f, 70.0f}));
  EXPECT_TRUE(r.intersectsRect(Rect(110.0f, 70.0f, 5.0f, 5.0f)));
  EXPECT_FALSE(r.intersectsRect(Rect(111.0f, 0.0f, 5.0f, 5.0f)));
  // The union spans from the lowest corner, (0, 0), to the highest, (110, 70), including the gap
  // between the two.
  EXPECT_EQ(r.unionWithRect(Rect(0.0f, 0.0f, 1.0f, 1.0f)), Rect(0.0f, 0.0f, 110.0f, 70.0f));
}

}  // namespace
}  // namespace pw
