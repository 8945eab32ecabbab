#include "engine/render/application.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/atlas_fixture.hpp"
#include "engine/render/layer_color.hpp"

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
    event.tfinger.x = 0.5f;
    event.tfinger.y = 0.25f;
    SDL_PushEvent(&event);
    for (Uint32 direction : {SDL_MOUSEWHEEL_NORMAL, SDL_MOUSEWHEEL_FLIPPED}) {
      event = {};
      event.type = SDL_MOUSEWHEEL;
      event.wheel.y = -2;
      event.wheel.direction = direction;
      event.wheel.mouseX = 100;
      event.wheel.mouseY = 300;
      SDL_PushEvent(&event);
    }
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_a}) {
      event = {};
      event.type = SDL_KEYDOWN;
      event.key.keysym.sym = code;
      SDL_PushEvent(&event);
    }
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
  SDL_memcpy(&pixel,
             static_cast<Uint8*>(frame->pixels) + 200 * frame->pitch + 300 * frame->format->BytesPerPixel,
             frame->format->BytesPerPixel);
  SDL_GetRGB(pixel, frame->format, &r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 128);
  EXPECT_EQ(b, 255);
  SDL_FreeSurface(frame);
}

}  // namespace
