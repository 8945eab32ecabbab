#include "engine/render/partial_present.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/application.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/x_window_pixel.hpp"
#include "own_x_server.hpp"

// The X and GL libraries keep a few allocations until the process ends (the
// session bus connection, the driver's caches), and their stacks cannot be
// told apart from ours (no frame pointers in the driver). Leaks of the
// engine's own code are checked by the programs on SDL's dummy driver.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

TEST(PartialPresent, RegionsAreCountedFromTheBottomAndExtensionsMatchWholeNames) {
  const struct {
    SDL_Rect region;
    int outputHeight;
    SDL_Point corner;
  } corners[] = {
      {{0, 0, 10, 10}, 100, {0, 90}},
      {{5, 90, 20, 10}, 100, {5, 0}},
      {{0, 0, 1366, 768}, 768, {0, 0}},
      {{1210, 546, 156, 104}, 768, {1210, 118}},
  };
  for (const auto& c : corners) {
    const SDL_Point corner = pw::PartialPresent::lowerLeftCorner(c.region, c.outputHeight);
    EXPECT_EQ(corner.x, c.corner.x);
    EXPECT_EQ(corner.y, c.corner.y) << c.region.x << "," << c.region.y;
  }
  const struct {
    const char* list;
    bool listed;
  } lists[] = {
      {"GLX_MESA_copy_sub_buffer", true},
      {"GLX_ARB_create_context GLX_MESA_copy_sub_buffer GLX_SGI_swap_control", true},
      {"GLX_MESA_copy_sub_buffer_extra GLX_SGI_swap_control", false},
      {"XGLX_MESA_copy_sub_buffer", false},
      {"GLX_MESA_copy_sub_buffer2 GLX_MESA_copy_sub_buffer", true},
      {"", false},
  };
  for (const auto& l : lists) {
    EXPECT_EQ(pw::PartialPresent::listsExtension(l.list, "GLX_MESA_copy_sub_buffer"), l.listed) << l.list;
  }
}

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : _name(name) {
    if (const char* was = std::getenv(name)) {
      _was = was;
      _had = true;
    }
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (_had) {
      setenv(_name, _was.c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* _name;
  std::string _was;
  bool _had = false;
};

// A blue screen with a red lamp near its top left, lit at tick 20 and put out
// at tick 40, and a green bar near its bottom that moves right at tick 60. At
// chosen ticks it reads what the window shows, which is the last frame drawn.
class LampWindow : public pw::Application {
 public:
  struct Seen {
    int tick;
    SDL_Color lamp;
    SDL_Color background;
    SDL_Color barLeft;
    SDL_Color barRight;
  };

  bool applicationDidFinishLaunching() override {
    pw::Director* director = pw::Director::getInstance();
    director->setDesignResolutionSize(320, 200, pw::ResolutionPolicy::FixedHeight);
    pw::RefPtr<pw::Scene> scene = pw::Scene::create();
    scene->addChild(pw::LayerColor::create(pw::Color4B{0, 0, 255, 255}));
    // Design y grows upwards: the lamp is 20..40 px from the top left.
    pw::RefPtr<pw::LayerColor> lamp = pw::LayerColor::create(pw::Color4B{255, 0, 0, 255}, 20, 20);
    lamp->setPosition(pw::Vec2{20, 160});
    lamp->setVisible(false);
    scene->addChild(lamp);
    pw::RefPtr<pw::LayerColor> bar = pw::LayerColor::create(pw::Color4B{0, 255, 0, 255}, 40, 10);
    bar->setPosition(pw::Vec2{100, 10});
    scene->addChild(bar);
    scene->schedule(
        [this, lamp = lamp.get(), bar = bar.get()](float) {
          ++ticks;
          if (ticks == 20 || ticks == 40) {
            lamp->setVisible(!lamp->isVisible());
          }
          if (ticks == 60) {
            bar->setPosition(pw::Vec2{200, 10});
          }
          if (ticks == 10 || ticks == 30 || ticks == 50 || ticks == 70) {
            SDL_Window* window = SDL_GetWindowFromID(1);
            seen.push_back({ticks, pw::test::shownAt(window, 30, 30), pw::test::shownAt(window, 160, 100),
                            pw::test::shownAt(window, 120, 185), pw::test::shownAt(window, 220, 185)});
          }
        },
        "lamp");
    director->runWithScene(scene);
    return true;
  }

  int ticks = 0;
  std::vector<Seen> seen;
};

::testing::AssertionResult is(const SDL_Color& shown, int r, int g, int b) {
  if (shown.r == r && shown.g == g && shown.b == b) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "shows (" << int{shown.r} << ", " << int{shown.g} << ", " << int{shown.b} << ")";
}

// Both renderers show only what changed: OpenGL drawn by the CPU copies it
// from a back buffer never swapped, the software renderer puts it from the
// window surface. Either way the window must show every frame whole.
class WindowShows : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowShows, EveryChangeWhereItHappened) {
  const pw::test::OwnXServer server;
  if (server.display().empty()) {
    GTEST_SKIP() << "no Xvfb to open a window on";
  }
  int result = 1;
  LampWindow app;
  {
    const ScopedVariable display("DISPLAY", server.display().c_str());
    const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
    pw::Application::Options options;
    options.width = 320;
    options.height = 200;
    options.renderDriver = GetParam();
    options.maxTicks = 75;
    result = app.run(options);
  }
  ASSERT_EQ(result, 0);
  ASSERT_EQ(app.seen.size(), 4U);
  const struct {
    int tick;
    bool lampLit;
    bool barMoved;
  } expected[] = {{10, false, false}, {30, true, false}, {50, false, false}, {70, false, true}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].tick);
    const LampWindow::Seen& seen = app.seen[i];
    EXPECT_TRUE(is(seen.background, 0, 0, 255));
    EXPECT_TRUE(expected[i].lampLit ? is(seen.lamp, 255, 0, 0) : is(seen.lamp, 0, 0, 255));
    EXPECT_TRUE(expected[i].barMoved ? is(seen.barLeft, 0, 0, 255) : is(seen.barLeft, 0, 255, 0));
    EXPECT_TRUE(expected[i].barMoved ? is(seen.barRight, 0, 255, 0) : is(seen.barRight, 0, 0, 255));
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowShows, ::testing::Values("opengl", "software"));

}  // namespace
