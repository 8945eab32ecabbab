/*
 * Compares Curve, which turns a time fraction from 0 to 1 into a progress value, with a reference
 * solved here to high precision. Bezier curves may differ from it by 0.02 in between but must meet
 * 0 and 1 closely at the ends. Linear and stepped curves and the angle helper wrap180 are checked
 * against fixed values.
 */
#include "engine/spine/curve.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace pw::spine {
namespace {

struct Bezier {
  float cx1, cy1, cx2, cy2;
};

// The exact cubic's y where its x equals p, found by bisection on t.
float exactBezier(const Bezier& c, float p) {
  // The end points are fixed at 0 and 1, so the first Bernstein term vanishes and the last is t
  // cubed. For t = 0.5 with 0.25 and 0.75 this gives 0.09375 + 0.28125 + 0.125 = 0.5.
  const auto coordinate = [](double t, double c1, double c2) {
    const double u = 1.0 - t;
    return 3.0 * u * u * t * c1 + 3.0 * u * t * t * c2 + t * t * t;
  };
  double low = 0.0;
  double high = 1.0;
  // Bisection needs x to rise with t, which holds while cx1 and cx2 lie between 0 and 1.
  for (int i = 0; i < 60; ++i) {
    const double mid = (low + high) / 2.0;
    (coordinate(mid, c.cx1, c.cx2) < p ? low : high) = mid;
  }
  return static_cast<float>(coordinate((low + high) / 2.0, c.cy1, c.cy2));
}

TEST(CurveTest, BezierFollowsTheExactCubicWithinItsSampling) {
  const Bezier curves[] = {
      {0.25f, 0.0f, 0.75f, 1.0f},   // The farewell's ease in-out.
      {0.42f, 0.0f, 0.58f, 1.0f},   // Its head sway.
      {0.375f, 0.5f, 0.75f, 1.0f},  // Its fast-start hand key.
      {0.25f, 0.0f, 0.625f, 0.5f},  // Its slow-end hand key.
      {0.3f, -0.5f, 0.7f, 1.5f},    // Overshooting both ends.
      {0.0f, 0.0f, 1.0f, 1.0f},     // Steep at both ends.
  };
  for (const Bezier& c : curves) {
    const Curve curve = Curve::bezier(c.cx1, c.cy1, c.cx2, c.cy2);
    EXPECT_TRUE(curve.isBezier());
    for (int i = 0; i <= 40; ++i) {
      const float p = static_cast<float>(i) / 40.0f;
      EXPECT_NEAR(curve.apply(p), exactBezier(c, p), 0.02f)
          << "curve (" << c.cx1 << ", " << c.cy1 << ", " << c.cx2 << ", " << c.cy2 << ") at p = " << p;
    }
    EXPECT_NEAR(curve.apply(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve.apply(1.0f), 1.0f, 1e-5f);
  }
}

TEST(CurveTest, SymmetricEaseIsHalfWayAtHalfTimeAndSlowAtTheEnds) {
  const Curve curve = Curve::bezier(0.25f, 0.0f, 0.75f, 1.0f);
  // The control points mirror each other about (0.5, 0.5), so the curve passes through that point.
  EXPECT_NEAR(curve.apply(0.5f), 0.5f, 1e-4f);
  EXPECT_LT(curve.apply(0.1f), 0.05f);
  EXPECT_GT(curve.apply(0.9f), 0.95f);
}

TEST(CurveTest, LinearAndStepped) {
  for (const float p : {0.0f, 0.3f, 0.999f, 1.0f}) {
    EXPECT_FLOAT_EQ(Curve::linear().apply(p), p);
    // A stepped curve stays at 0 even at p = 1.
    EXPECT_FLOAT_EQ(Curve::stepped().apply(p), 0.0f);
  }
  EXPECT_TRUE(Curve::stepped().isStepped());
  EXPECT_FALSE(Curve::linear().isBezier());
}

TEST(CurveTest, Wrap180TakesTheShortWayRound) {
  // Results lie above -180 and up to 180 inclusive, so -180 becomes 180. For -725, adding two full
  // turns gives -5.
  const struct {
    float in, out;
  } cases[] = {
      {0.0f, 0.0f},      {90.0f, 90.0f},    {180.0f, 180.0f}, {-180.0f, 180.0f},
      {190.0f, -170.0f}, {-190.0f, 170.0f}, {350.0f, -10.0f}, {-340.0f, 20.0f},
      {540.0f, 180.0f},  {720.0f, 0.0f},    {-725.0f, -5.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(wrap180(c.in), c.out, 1e-3f) << c.in;
  }
}

}  // namespace
}  // namespace pw::spine
