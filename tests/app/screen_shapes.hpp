#pragma once
// The screen shapes every start-up test runs through, and the geometry the
// start-up must give each of them.

#include <gtest/gtest.h>

#include "engine/core/director.hpp"
#include "services/global_var.hpp"

struct ScreenShape {
  const char* shape;
  float frameWidth;
  float frameHeight;
  float winWidth;
  float rx;
  pw::ResolutionPolicy policy;
};

inline constexpr ScreenShape kScreenShapes[] = {
    {"4:3", 1024.0f, 768.0f, 1024.0f, 0.0f, pw::ResolutionPolicy::FixedHeight},
    {"4:3 at twice the pixels", 2048.0f, 1536.0f, 1024.0f, 0.0f, pw::ResolutionPolicy::FixedHeight},
    // 1365.33 design units are rounded up to whole ones.
    {"16:9", 1920.0f, 1080.0f, 1366.0f, 171.0f, pw::ResolutionPolicy::FixedHeight},
    {"1366 x 768", 1366.0f, 768.0f, 1366.0f, 171.0f, pw::ResolutionPolicy::FixedHeight},
    {"2:1 shows all with bands", 1536.0f, 768.0f, 1366.0f, 171.0f, pw::ResolutionPolicy::ShowAll},
    {"5:4 cuts the frame", 1280.0f, 1024.0f, 960.0f, -32.0f, pw::ResolutionPolicy::FixedHeight},
};

/// The visible area, the frame offset and the policy the start-up chose match the shape's.
inline void expectGeometryOf(const ScreenShape& c) {
  EXPECT_NEAR(GlobalVar::winSize.width, c.winWidth, 0.01f);
  EXPECT_FLOAT_EQ(GlobalVar::winSize.height, 768.0f);
  EXPECT_NEAR(GlobalVar::relativeSize.x, c.rx, 0.01f);
  EXPECT_FLOAT_EQ(GlobalVar::relativeSize.y, 0.0f);
  EXPECT_EQ(pw::Director::getInstance()->getResolutionPolicy(), c.policy);
}
