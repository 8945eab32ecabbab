/*
 * Runs whole applications, from launch to the return of run(), and checks what the game saw and
 * what reached the screen. Each application subclass builds its scene in
 * applicationDidFinishLaunching() and records into public fields, which the test reads once run()
 * has returned. One run is headless, with SDL events queued at launch; the others use a window of
 * SDL's dummy video driver, which runInDummyWindow() selects and then clears again. They cover
 * input mapping, a hidden window, unchanged frames and a failed start.
 */
#include "engine/render/application.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/atlas_fixture.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/texture.hpp"

namespace {

// A headless run that feeds SDL events in and records what the game saw.
class RecordingApplication : public pw::Application {
 public:
  bool applicationDidFinishLaunching() override {
    pw::Director* director = pw::Director::getInstance();
    // A 683 x 384 frame shows the 1366 x 768 design at half size.
    director->setDesignResolutionSize(1366, 768, pw::ResolutionPolicy::FixedHeight);
    pw::RefPtr<pw::Scene> scene = pw::Scene::create();
    scene->addChild(pw::LayerColor::create(pw::Color4B{0, 128, 255, 255}));
    pw::RefPtr<pw::EventListenerTouchOneByOne> touches = pw::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](pw::Touch* touch, pw::Event*) {
      began.push_back(touch->getLocation());
      return true;
    };
    touches->onTouchEnded = [this](pw::Touch* touch, pw::Event*) { ended.push_back(touch->getLocation()); };
    pw::RefPtr<pw::EventListenerKeyboard> keys = pw::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](pw::KeyCode key, pw::Event*) { pressed.push_back(key); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene.get());
    pw::RefPtr<pw::EventListenerMouse> wheel = pw::EventListenerMouse::create();
    wheel->onMouseScroll = [this](const pw::Vec2& at, float, float scrollY, pw::Event*) {
      scrolled.emplace_back(at, scrollY);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, scene.get());
    director->runWithScene(scene);

    // The events go into SDL's queue only now that the scene and its listeners are in place. The
    // release below reuses the button and position of the press, so the two form one click.
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 100;
    event.button.y = 300;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_FINGERDOWN;
    event.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window: 0.5 and 0.25 of 683 x 384 are 341.5
    // and 96 pixels, doubled to 683 and 192, and 768 - 192 gives 576. No finger-up follows, so
    // only the mouse adds to ended.
    event.tfinger.x = 0.5f;
    event.tfinger.y = 0.25f;
    SDL_PushEvent(&event);
    // Both events carry y = -2 at the same pixel, so direction alone accounts for the -2 and the 2
    // that the test expects.
    for (Uint32 direction : {SDL_MOUSEWHEEL_NORMAL, SDL_MOUSEWHEEL_FLIPPED}) {
      event = {};
      event.type = SDL_MOUSEWHEEL;
      event.wheel.y = -2;
      event.wheel.direction = direction;
      event.wheel.mouseX = 100;
      event.wheel.mouseY = 300;
      SDL_PushEvent(&event);
    }
    // Escape and Android's back key both arrive as KeyCode::Back, so one handler can serve both.
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_a}) {
      event = {};
      event.type = SDL_KEYDOWN;
      event.key.keysym.sym = code;
      SDL_PushEvent(&event);
    }
    // Minimizing already puts the game in the background, so the loss of focus after it must not
    // call the hook again: three events, two hooks.
    for (Uint8 change : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED}) {
      event = {};
      event.type = SDL_WINDOWEVENT;
      event.window.event = change;
      SDL_PushEvent(&event);
    }
    return true;
  }
  void applicationDidEnterBackground() override { hooks.push_back("background"); }
  void applicationWillEnterForeground() override { hooks.push_back("foreground"); }

  std::vector<pw::Vec2> began;
  std::vector<pw::Vec2> ended;
  std::vector<pw::KeyCode> pressed;
  std::vector<std::pair<pw::Vec2, float>> scrolled;
  std::vector<std::string> hooks;
};

TEST(Application, HeadlessRunMapsInputToDesignSpaceAndSavesTheFrame) {
  const std::string folder = pw::test::makeTempFolder("application");
  const std::string shot = folder + "/frame.png";
  const char* argv[] = {"app",          "--headless", "--size",  "683x384",
                        "--screenshot", shot.c_str(), "--ticks", "3"};
  const pw::Application::Options options = pw::Application::parseOptions(8, const_cast<char**>(argv));
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.width, 683);
  EXPECT_EQ(options.screenshotTicks, 3);

  RecordingApplication app;
  EXPECT_EQ(app.run(options), 0);
  // Pixel (100, 300) of a half-size frame is design (200, 768 - 600); y grows upwards.
  ASSERT_EQ(app.began.size(), 2u);
  EXPECT_EQ(app.began[0], (pw::Vec2{200, 168}));
  EXPECT_EQ(app.began[1], (pw::Vec2{683, 576})) << "a finger at the middle, a quarter from the top";
  ASSERT_EQ(app.ended.size(), 1u);
  EXPECT_EQ(app.pressed, (std::vector<pw::KeyCode>{pw::KeyCode::Back, pw::KeyCode::Back, pw::KeyCode::A}));
  // The wheel at the pointer's place; a flipped wheel (natural scrolling) turns the other way.
  ASSERT_EQ(app.scrolled.size(), 2u);
  EXPECT_EQ(app.scrolled[0].first, (pw::Vec2{200, 168}));
  EXPECT_FLOAT_EQ(app.scrolled[0].second, -2.0f);
  EXPECT_FLOAT_EQ(app.scrolled[1].second, 2.0f);
  EXPECT_EQ(app.hooks, (std::vector<std::string>{"background", "foreground"}))
      << "one hook per change of state";

  SDL_Surface* frame = IMG_Load(shot.c_str());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->w, 683);
  EXPECT_EQ(frame->h, 384);
  Uint8 r = 0, g = 0, b = 0;
  Uint32 pixel = 0;
  // A row is pitch bytes long, which may be more than width times pixel size, so pixel (300, 200)
  // starts at 200 * pitch + 300 * BytesPerPixel. The target is zeroed beforehand because a 24-bit
  // image fills just three of its four bytes.
  SDL_memcpy(&pixel,
             static_cast<Uint8*>(frame->pixels) + 200 * frame->pitch + 300 * frame->format->BytesPerPixel,
             frame->format->BytesPerPixel);
  SDL_GetRGB(pixel, frame->format, &r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 128);
  EXPECT_EQ(b, 255);
  SDL_FreeSurface(frame);
}

// Counts how often the scene is drawn.
class DrawCounter : public pw::Node {
 public:
  void visit(pw::Renderer& renderer, const pw::AffineTransform& parentWorld) override {
    ++draws;
    Node::visit(renderer, parentWorld);
  }
  int draws = 0;
};

// Adds the user and system time of all threads in the process. This is CPU time, not clock time: a
// sleeping loop adds next to nothing, a polling one keeps adding.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// A window (SDL's dummy video driver) that the game hides after a few
// frames: from then on nothing is drawn or ticked and the loop sleeps in the
// event queue until SDL's quit event, sent from a timer, wakes it.
class HidingApplication : public pw::Application {
 public:
  bool applicationDidFinishLaunching() override {
    // A window's pictures live on its renderer only.
    picture = pw::Texture::createWithSurface(pw::test::makePatternPicture(8, 8, 0, 1));
    pictureKeptPixels = picture->getSurface() != nullptr;
    pw::RefPtr<pw::Scene> scene = pw::Scene::create();
    counter = new DrawCounter();
    scene->addChild(pw::RefPtr<pw::Node>(counter));
    scene->scheduleUpdate();
    scene->schedule(
        [this](float) {
          ++ticks;
          if (ticks == 10) {
            // The tenth tick runs before its own frame is drawn, so there may be only nine draws
            // so far; hence the test asks for at least 9.
            drawsWhenHidden = counter->draws;
            SDL_HideWindow(SDL_GetWindowFromID(1));
            cpuWhenHidden = processCpuSeconds();
            // No ticks come while the window is hidden, so a scene timer could not end the run.
            // SDL calls this one outside the game loop after 600 ms, and returning 0 keeps it from
            // repeating.
            SDL_AddTimer(
                600,
                [](Uint32, void*) -> Uint32 {
                  SDL_Event quit{};
                  quit.type = SDL_QUIT;
                  SDL_PushEvent(&quit);
                  return 0;
                },
                nullptr);
          }
        },
        "count");
    pw::Director::getInstance()->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { hooks.push_back("background"); }

  DrawCounter* counter = nullptr;
  pw::RefPtr<pw::Texture> picture;
  // Starts with the value the test rejects, so a run that never reached the texture cannot pass;
  // the -1 in drawsWhenHidden does the same.
  bool pictureKeptPixels = true;
  int ticks = 0;
  int drawsWhenHidden = -1;
  double cpuWhenHidden = 0.0;
  std::vector<std::string> hooks;
};

// Runs app in a 320 x 200 window of SDL's dummy video driver on the given renderer.
int runInDummyWindow(pw::Application& app, const char* renderer, int maxTicks = 0) {
  // SDL reads this hint when its video part starts, so it is set before run(), then cleared so
  // that it does not carry over into later tests.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  pw::Application::Options options;
  options.width = 320;
  options.height = 200;
  options.renderDriver = renderer;
  options.maxTicks = maxTicks;
  const int result = app.run(options);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  return result;
}

TEST(Application, AHiddenWindowDrawsNothingAndSleeps) {
  HidingApplication app;
  ASSERT_EQ(runInDummyWindow(app, "software"), 0);
  ASSERT_GE(app.drawsWhenHidden, 9);
  EXPECT_EQ(app.ticks, 10) << "no game time passes while hidden";
  EXPECT_FALSE(app.pictureKeptPixels) << "each picture held once";
  EXPECT_EQ(app.hooks, (std::vector<std::string>{"background"})) << "the music follows the hooks";
  // 0.6 s hidden: a loop still drawing or polling would burn far more.
  EXPECT_LT(processCpuSeconds() - app.cpuWhenHidden, 0.05);
}

// A still screen whose lamp is lit at tick 20 and put out at tick 40. At
// ticks 30 and 50 a lamp of the background's own colour comes and goes: its
// drawing changes, the screen's pixels do not.
class LampApplication : public pw::Application {
 public:
  bool applicationDidFinishLaunching() override {
    pw::RefPtr<pw::Scene> scene = pw::Scene::create();
    scene->addChild(pw::LayerColor::create(pw::Color4B{0, 128, 255, 255}));
    pw::RefPtr<pw::LayerColor> lamp = pw::LayerColor::create(pw::Color4B{255, 0, 0, 255}, 40, 40);
    lamp->setVisible(false);
    scene->addChild(lamp);
    pw::RefPtr<pw::LayerColor> unseen = pw::LayerColor::create(pw::Color4B{0, 128, 255, 255}, 30, 30);
    unseen->setPosition(pw::Vec2(200, 100));
    unseen->setVisible(false);
    scene->addChild(unseen);
    // The closure holds plain pointers; the scene keeps both layers alive as its children.
    scene->schedule(
        [this, lamp = lamp.get(), unseen = unseen.get()](float) {
          ++ticks;
          if (ticks == 20 || ticks == 40) {
            lamp->setVisible(!lamp->isVisible());
          }
          if (ticks == 30 || ticks == 50) {
            unseen->setVisible(!unseen->isVisible());
          }
        },
        "lamp");
    pw::Director::getInstance()->runWithScene(scene);
    setFrameObserver([this](const FrameReport& report) {
      ++frames;
      if (report.presented) {
        // Stores the ticks run so far, so a lamp lit on tick 20 is recorded as 20, or 21 if
        // another tick comes before the frame.
        presentedAfterTick.push_back(ticks);
      }
    });
    return true;
  }

  int ticks = 0;
  int frames = 0;
  std::vector<int> presentedAfterTick;
};

TEST(Application, AFrameEqualToTheShownOneIsNotPresented) {
  LampApplication app;
  ASSERT_EQ(runInDummyWindow(app, "software", 60), 0);
  // Frames are reported whether or not they are presented, so this shows that the loop kept going
  // while the window got only three.
  EXPECT_GE(app.frames, 50);
  // The first frame, then only the frames in which the lamp changed.
  ASSERT_GE(app.presentedAfterTick.size(), 3U);
  EXPECT_LE(app.presentedAfterTick.front(), 2);
  // The size check above makes end() - 2 valid. The last two entries are the lamp going on and
  // off; the lamp in the background's colour must add none at 30 or 50.
  const std::vector<int> changes(app.presentedAfterTick.end() - 2, app.presentedAfterTick.end());
  EXPECT_GE(changes[0], 20);
  EXPECT_LT(changes[0], 22);
  EXPECT_GE(changes[1], 40);
  EXPECT_LT(changes[1], 42);
  EXPECT_EQ(app.presentedAfterTick.size(), 3U) << "a still frame went to the window";
}

TEST(Application, ABadRendererNameEndsTheRunAtOnce) {
  HidingApplication app;
  // There is no fallback to another renderer: had the run started, this application would have
  // ticked and ended with 0 through its quit event.
  EXPECT_EQ(runInDummyWindow(app, "vulkan"), 1);
  EXPECT_EQ(app.ticks, 0);
}

}  // namespace
