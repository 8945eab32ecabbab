#include "engine/render/partial_present.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Runs app in a 320 x 200 OpenGL window on server for maxTicks ticks.
int runOnOpenGl(pw::Application& app, const pw::test::OwnXServer& server, int maxTicks) {
  const ScopedVariable display("DISPLAY", server.display().c_str());
  const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
  pw::Application::Options options;
  options.width = 320;
  options.height = 200;
  options.renderDriver = "opengl";
  options.maxTicks = maxTicks;
  return app.run(options);
}

// The lamp window, with what each frame drew and handed to the window.
class CountingLampWindow : public LampWindow {
 public:
  struct Frame {
    int tick;
    bool presented;
    int drawCalls;
    int64_t shownPixels;
  };

  bool applicationDidFinishLaunching() override {
    LampWindow::applicationDidFinishLaunching();
    setFrameObserver([this](const FrameReport& report) {
      frames.push_back({ticks, report.presented, report.drawCalls,
                        static_cast<int64_t>(std::lround(report.shown * 320 * 200))});
    });
    return true;
  }

  std::vector<Frame> frames;
};

TEST(PartialPresent, OnlyTheChangedRectanglesAreCopiedAndAStillFrameIsNeitherDrawnNorCopied) {
  const pw::test::OwnXServer server;
  if (server.display().empty()) {
    GTEST_SKIP() << "no Xvfb to open a window on";
  }
  CountingLampWindow app;
  ASSERT_EQ(runOnOpenGl(app, server, 75), 0);
  ASSERT_GE(app.frames.size(), 60U);
  EXPECT_TRUE(app.frames.front().presented);
  EXPECT_EQ(app.frames.front().shownPixels, 320 * 200) << "the first frame is shown whole";
  // What changed after each tick, and the pixels copied for it: the 20 x 20
  // lamp, and the 40 x 10 bar's old and new places 60 px apart, each with the
  // pixel all round that a drawing's redrawn rectangle keeps for filtering;
  // the bar's two places are close enough to go in one copy.
  const struct {
    int tick;
    int64_t pixels;
  } changes[] = {{20, 22 * 22}, {40, 22 * 22}, {60, (42 + 58 + 42) * 12}};
  for (size_t i = 1; i < app.frames.size(); ++i) {
    const CountingLampWindow::Frame& frame = app.frames[i];
    SCOPED_TRACE(frame.tick);
    const auto change = std::find_if(std::begin(changes), std::end(changes),
                                     [&](const auto& c) { return c.tick == frame.tick; });
    if (change != std::end(changes) && app.frames[i - 1].tick < frame.tick) {
      EXPECT_TRUE(frame.presented);
      EXPECT_EQ(frame.shownPixels, change->pixels);
      EXPECT_GT(frame.drawCalls, 0);
    } else {
      EXPECT_FALSE(frame.presented);
      EXPECT_EQ(frame.shownPixels, 0);
      EXPECT_EQ(frame.drawCalls, 0) << "a still frame draws nothing";
    }
  }
}

// A lamp that changes every frame, and every other frame takes 8 ms more to
// make: where GL is drawn by the CPU, each frame still reaches the window at
// the frame's beat, not as late as its work took.
class UnevenWindow : public pw::Application {
 public:
  bool applicationDidFinishLaunching() override {
    pw::Director* director = pw::Director::getInstance();
    director->setDesignResolutionSize(320, 200, pw::ResolutionPolicy::FixedHeight);
    pw::RefPtr<pw::Scene> scene = pw::Scene::create();
    scene->addChild(pw::LayerColor::create(pw::Color4B{0, 0, 255, 255}));
    pw::RefPtr<pw::LayerColor> lamp = pw::LayerColor::create(pw::Color4B{255, 0, 0, 255}, 100, 100);
    scene->addChild(lamp);
    scene->schedule(
        [this, lamp = lamp.get()](float) {
          lamp->setVisible(!lamp->isVisible());
          if (++ticks % 2 == 0) {
            const Uint64 until = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() * 8 / 1000;
            while (SDL_GetPerformanceCounter() < until) {
            }
          }
        },
        "lamp");
    director->runWithScene(scene);
    setFrameObserver([this](const FrameReport& report) {
      if (report.shownAt != 0) {
        shownAt.push_back(report.shownAt);
      }
    });
    return true;
  }

  int ticks = 0;
  std::vector<Uint64> shownAt;
};

TEST(PartialPresent, AFrameCostlyToMakeIsShownAtTheSameBeatAsACheapOne) {
  const pw::test::OwnXServer server;
  if (server.display().empty()) {
    GTEST_SKIP() << "no Xvfb to open a window on";
  }
  UnevenWindow app;
  ASSERT_EQ(runOnOpenGl(app, server, 90), 0);
  ASSERT_GE(app.shownAt.size(), 60U);
  // Shown as soon as made, frames would come 8.7 ms and 24.7 ms apart in turn.
  int onTheBeat = 0;
  int intervals = 0;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  for (size_t i = 11; i < app.shownAt.size(); ++i) {
    const double ms = static_cast<double>(app.shownAt[i] - app.shownAt[i - 1]) * 1000.0 / frequency;
    onTheBeat += ms >= 13.0 && ms <= 20.5 ? 1 : 0;
    ++intervals;
  }
  EXPECT_GE(onTheBeat * 10, intervals * 7) << onTheBeat << " of " << intervals << " frames came on the beat";
}

}  // namespace
