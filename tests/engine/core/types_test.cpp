#include "engine/core/types.hpp"

#include <gtest/gtest.h>

namespace pw {
namespace {

TEST(AffineTransform, ConcatAppliesFirstThenSecond) {
  const AffineTransform scale{2.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f};
  const AffineTransform move = AffineTransform::translation(10.0f, 20.0f);
  EXPECT_EQ(scale.concat(move).apply({1.0f, 1.0f}), Vec2(12.0f, 23.0f));
  EXPECT_EQ(move.concat(scale).apply({1.0f, 1.0f}), Vec2(22.0f, 63.0f));
}

TEST(AffineTransform, InvertUndoesTheTransform) {
  const AffineTransform t{0.0f, 2.0f, -2.0f, 0.0f, 5.0f, -7.0f};  // Rotate 90, scale 2, move.
  const Vec2 p(3.0f, 4.0f);
  const Vec2 back = t.invert().apply(t.apply(p));
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.y, p.y, 1e-5);
  EXPECT_EQ(AffineTransform({0, 0, 0, 0, 1, 1}).invert(), AffineTransform::IDENTITY);
}

TEST(Rect, EdgesContainmentAndOverlap) {
  const Rect r(10.0f, 20.0f, 100.0f, 50.0f);
  EXPECT_EQ(r.getMidX(), 60.0f);
  EXPECT_EQ(r.getMaxY(), 70.0f);
  EXPECT_TRUE(r.containsPoint({10.0f, 20.0f}));
  EXPECT_TRUE(r.containsPoint({110.0f, 70.0f}));
  EXPECT_FALSE(r.containsPoint({110.1f, 70.0f}));
  EXPECT_TRUE(r.intersectsRect(Rect(110.0f, 70.0f, 5.0f, 5.0f)));
  EXPECT_FALSE(r.intersectsRect(Rect(111.0f, 0.0f, 5.0f, 5.0f)));
  EXPECT_EQ(r.unionWithRect(Rect(0.0f, 0.0f, 1.0f, 1.0f)), Rect(0.0f, 0.0f, 110.0f, 70.0f));
}

}  // namespace
}  // namespace pw
