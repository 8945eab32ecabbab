// The remembered window size: the size read back at start and the size
// written at the end follow one rule, within the display's usable area and
// at least the reader's minimum, so a file the game wrote is always one it
// takes back. A window of SDL's dummy video driver (a 1024 x 768 display).

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/application.hpp"
#include "engine/render/atlas_fixture.hpp"
#include "engine/render/window_state.hpp"

namespace {

// Resizes its window as a window manager would, once it runs.
class ResizingApplication : public pw::Application {
 public:
  bool applicationDidFinishLaunching() override {
    frameAtStart = getFrameSize();
    pw::Director::getInstance()->runWithScene(pw::Scene::create());
    if (resizeTo.w > 0) {
      SDL_SetWindowSize(SDL_GetWindowFromID(1), resizeTo.w, resizeTo.h);
    }
    return true;
  }
  SDL_Rect resizeTo{};
  pw::Size frameAtStart;
};

int runInDummyWindow(ResizingApplication& app, const std::string& stateFile) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  pw::Application::Options options;
  options.width = 800;
  options.height = 600;
  options.renderDriver = "software";
  options.maxTicks = 5;
  options.windowStateFile = stateFile;
  options.restoreWindowState = true;
  const int result = app.run(options);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  return result;
}

TEST(WindowSizeRule, WhatIsReadAndWhatIsWrittenFitTheScreenAndTheReader) {
  SDL_Rect usable{};
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  ASSERT_EQ(usable.w, 1024);
  ASSERT_EQ(usable.h, 768);

  struct Case {
    const char* what;
    pw::WindowState stored;  // written before the start
    SDL_Rect resizeTo;       // what the window is made while it runs (0: left alone)
    pw::Size frame;          // the window the start opens
    pw::WindowState saved;   // what the end leaves in the file
  };
  const Case cases[] = {
      {"a stored 16384 x 16384", {16384, 16384, false}, {}, {1024, 768}, {1024, 768, false}},
      {"wider than the screen only", {2000, 600, false}, {}, {1024, 600}, {1024, 600, false}},
      {"a size that fits is kept", {900, 500, false}, {}, {900, 500}, {900, 500, false}},
      {"resized to 1 x 1", {900, 500, false}, {0, 0, 1, 1}, {900, 500}, {320, 320, false}},
      {"resized to 100 x 2000", {900, 500, false}, {0, 0, 100, 2000}, {900, 500}, {320, 768, false}},
  };
  const std::string folder = pw::test::makeTempFolder("window-size-rule");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stateFile = folder + "/window.txt";
    // Written as an edited file would be: the game never writes these itself.
    {
      FILE* out = std::fopen(stateFile.c_str(), "w");
      ASSERT_NE(out, nullptr);
      std::fputs(c.stored.format().c_str(), out);
      std::fclose(out);
    }
    ResizingApplication app;
    app.resizeTo = c.resizeTo;
    ASSERT_EQ(runInDummyWindow(app, stateFile), 0);
    EXPECT_EQ(app.frameAtStart.width, c.frame.width);
    EXPECT_EQ(app.frameAtStart.height, c.frame.height);
    const std::optional<pw::WindowState> saved = pw::WindowState::load(stateFile);
    ASSERT_TRUE(saved.has_value()) << "the next start must take back what this one wrote";
    EXPECT_EQ(*saved, c.saved);
  }
}

}  // namespace
