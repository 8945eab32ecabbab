// What a player sees during a fade: the old screen, covered by the colour,
// then the new screen coming out of it. Frames are drawn headless with the
// SDL renderer and kept as PNG files in the test's data folder.
#include "engine/core/transition_fade.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/layer_color.hpp"
#include "engine/render/offscreen_target.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

class SdlEnvironment : public testing::Environment {
 public:
  void TearDown() override { SDL_Quit(); }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new SdlEnvironment());

RefPtr<Scene> solidScene(const Color4B& color) {
  RefPtr<Scene> scene = Scene::create();
  scene->addChild(LayerColor::create(color));
  return scene;
}

bool near(const Color4B& a, const Color4B& b) {
  return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

TEST(TransitionFadeFrames, OldScreenFadesThroughTheColourIntoTheNewOne) {
  test::EngineHarness harness({683.0f, 384.0f});  // Half of 1366 x 768.
  OffscreenTarget target(683, 384);
  ASSERT_TRUE(target.isValid());
  Director& director = harness.director();
  target.getRenderer().setView(Rect(director.getVisibleOrigin(), director.getVisibleSize()), 683, 384);
  harness.runScene(solidScene(Color4B(200, 0, 0, 255)));
  director.replaceScene(TransitionFade::create(1.0f, solidScene(Color4B(0, 0, 200, 255)), Color3B::WHITE));

  struct Frame {
    int tick;
    Color4B expected;
    const char* name;
  };
  // The fade's steps start the tick after the switch (tick 1): half in at
  // 16, covered at 31, half out at 46, gone at 61, the new scene alone at 62.
  const Frame frames[] = {
      {1, {200, 0, 0, 255}, "fade_00_old"},        {16, {227, 127, 127, 255}, "fade_16_half_in"},
      {31, {255, 255, 255, 255}, "fade_31_white"}, {46, {128, 128, 227, 255}, "fade_46_half_out"},
      {62, {0, 0, 200, 255}, "fade_62_new"},
  };
  const char* home = std::getenv("XDG_DATA_HOME");
  const std::string folder = std::string(home != nullptr ? home : "/tmp") + "/frames";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  for (const Frame& f : frames) {
    harness.tick(f.tick - static_cast<int>(harness.tickCount()));
    target.getRenderer().beginFrame();
    director.drawScene(target.getRenderer());
    target.flush();
    (void)target.savePng(folder + "/" + f.name + ".png");
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{340, 190}, std::pair{670, 370}}) {
      const Color4B seen = target.readPixel(x, y);
      EXPECT_TRUE(near(seen, f.expected)) << f.name << " at (" << x << "," << y << "): " << int{seen.r} << ","
                                          << int{seen.g} << "," << int{seen.b};
    }
  }
}

}  // namespace
}  // namespace pw
