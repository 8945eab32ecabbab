/*
 * Draws a fading scene change into an offscreen target and reads the middle pixel at four moments:
 * before the change, early in the fade, halfway and after the end. The director is driven by hand,
 * so ticks move the time on and drawing only shows the state reached. It is a singleton, reset at
 * both ends of the test to keep scenes and sizes from leaking between tests.
 */
#include <gtest/gtest.h>

#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transition_fade.hpp"
#include "engine/render/frame_fixture.hpp"
#include "engine/render/layer_color.hpp"

namespace {

pw::RefPtr<pw::Scene> colouredScene(pw::Color4B color) {
  pw::RefPtr<pw::Scene> scene = pw::Scene::create();
  scene->addChild(pw::LayerColor::create(color));
  return scene;
}

// The fade draws its colour over the whole screen: the old scene darkens to
// the colour, the new one appears out of it.
TEST(TransitionDrawing, AFadeCoversTheScreenWithItsColourHalfway) {
  pw::Director::resetInstance();
  pw::Director* director = pw::Director::getInstance();
  // Frame and design size are equal, so one design unit is one pixel and nothing is scaled.
  director->setFrameSize(64, 36);
  director->setDesignResolutionSize(64, 36, pw::ResolutionPolicy::ShowAll);
  director->runWithScene(colouredScene(pw::Color4B{255, 0, 0, 255}));
  director->tick();
  pw::OffscreenTarget target(64, 36);
  auto drawAndRead = [&] {
    // Each reading starts from a cleared black frame, so no colour is left over from the one
    // before.
    target.getRenderer().beginFrame(pw::Color4B{0, 0, 0, 255});
    director->drawScene(target.getRenderer());
    target.flush();
    return target.readPixel(32, 18);
  };
  EXPECT_EQ(drawAndRead(), (pw::Color4B{255, 0, 0, 255}));
  director->replaceScene(pw::TransitionFade::create(1.0f, colouredScene(pw::Color4B{0, 0, 255, 255}),
                                                    pw::Color3B{255, 255, 255}));
  for (int i = 0; i < 16; ++i) {
    director->tick();
  }
  const pw::Color4B quarter = drawAndRead();
  // White over red leaves red at 255 and raises green and blue, so green measures how far the
  // cover has come.
  EXPECT_GT(quarter.g, 60) << "white mixing into red " << pw::test::describe(quarter);
  EXPECT_GT(quarter.r, 250);
  for (int i = 0; i < 14; ++i) {
    director->tick();
  }
  const pw::Color4B middle = drawAndRead();
  EXPECT_TRUE(pw::test::near(middle, pw::Color4B{255, 255, 255, 255}, 12)) << pw::test::describe(middle);
  // The ticks add up to 16, 30 and now 70. With 60 ticks a second that is 0.27 s, 0.5 s and 1.17 s
  // of a one-second fade, so the last reading falls after its end.
  for (int i = 0; i < 40; ++i) {
    director->tick();
  }
  EXPECT_EQ(drawAndRead(), (pw::Color4B{0, 0, 255, 255}));
  pw::Director::resetInstance();
}

}  // namespace
