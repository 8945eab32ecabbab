// A screen that stands still costs its update and nothing more: no frame is
// handed to the window and not one request goes to the X server (no put, no
// round trip to wait for), while a change is shown at once.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/application.hpp"
#include "engine/render/layer_color.hpp"
#include "own_x_server.hpp"
#include "x_requests.hpp"

// Leak checking is off in this program (partial_present_test.cpp): the X and
// GL libraries keep allocations to the end.

namespace {

void setVariable(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

// A blue screen whose red lamp is lit at tick 40 and nothing else ever
// changes. At chosen ticks it notes how many X requests its window's
// connection has sent; every frame notes whether it was handed to the window.
class StillWindow : public pw::Application {
 public:
  static constexpr int kLampTick = 40;
  static constexpr int kMarks[] = {20, 39, 50, 80};

  bool applicationDidFinishLaunching() override {
    pw::Director* director = pw::Director::getInstance();
    director->setDesignResolutionSize(320, 200, pw::ResolutionPolicy::FixedHeight);
    pw::RefPtr<pw::Scene> scene = pw::Scene::create();
    scene->addChild(pw::LayerColor::create(pw::Color4B{0, 0, 255, 255}));
    pw::RefPtr<pw::LayerColor> lamp = pw::LayerColor::create(pw::Color4B{255, 0, 0, 255}, 20, 20);
    lamp->setPosition(pw::Vec2{20, 160});
    lamp->setVisible(false);
    scene->addChild(lamp);
    scene->schedule(
        [this, lamp = lamp.get()](float) {
          ++ticks;
          if (ticks == kLampTick) {
            lamp->setVisible(true);
          }
          for (const int mark : kMarks) {
            if (ticks == mark) {
              requestsAt[mark] = pw::test::nextXRequest(SDL_GetWindowFromID(1));
            }
          }
        },
        "lamp");
    director->runWithScene(scene);
    setFrameObserver([this](const FrameReport& report) {
      if (report.presented) {
        ++presentedAfterTick[ticks];
      }
    });
    return true;
  }

  [[nodiscard]] int presentsBetween(int first, int last) const {
    int presents = 0;
    for (const auto& [tick, count] : presentedAfterTick) {
      presents += tick >= first && tick < last ? count : 0;
    }
    return presents;
  }

  int ticks = 0;
  std::map<int, uint64_t> requestsAt;
  std::map<int, int> presentedAfterTick;
};

class StillScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(StillScreen, HandsNothingToTheWindowAndSendsNoXRequest) {
  const pw::test::OwnXServer server;
  if (server.display().empty()) {
    GTEST_SKIP() << "no Xvfb to open a window on";
  }
  const std::string wasDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setVariable("DISPLAY", server.display().c_str());
  setVariable("SDL_VIDEODRIVER", "x11");
  StillWindow app;
  pw::Application::Options options;
  options.width = 320;
  options.height = 200;
  options.renderDriver = GetParam();
  options.maxTicks = 85;
  const int result = app.run(options);
  setVariable("DISPLAY", wasDisplay.empty() ? nullptr : wasDisplay.c_str());
  setVariable("SDL_VIDEODRIVER", nullptr);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(app.requestsAt.size(), std::size(StillWindow::kMarks));
  ASSERT_GT(app.requestsAt[20], 0U) << "the window is on X11";

  // Still from tick 20 to 39, and again from 50 to 80 after the lamp was lit.
  EXPECT_EQ(app.presentsBetween(20, 39), 0);
  EXPECT_EQ(app.requestsAt[39] - app.requestsAt[20], 0U) << "X requests from a still screen";
  EXPECT_EQ(app.presentsBetween(50, 80), 0);
  EXPECT_EQ(app.requestsAt[80] - app.requestsAt[50], 0U) << "X requests from a still screen";
  // The lamp is shown in the frame of its own tick, and that takes X requests.
  EXPECT_EQ(app.presentsBetween(StillWindow::kLampTick, StillWindow::kLampTick + 1), 1);
  EXPECT_EQ(app.presentsBetween(39, 50), 1);
  EXPECT_GT(app.requestsAt[50] - app.requestsAt[39], 0U);
}

INSTANTIATE_TEST_SUITE_P(Renderers, StillScreen, ::testing::Values("software", "opengl"));

}  // namespace
