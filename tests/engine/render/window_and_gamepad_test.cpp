// The desktop window's extras: the full-screen switch (F11, Alt+Enter) and
// the remembered window state, game controllers as keys, the idle cursor.

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/gamepad.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/application.hpp"
#include "engine/render/atlas_fixture.hpp"
#include "engine/render/cursor_idle.hpp"
#include "engine/render/window_state.hpp"
#include "engine/services/file_utils.hpp"

namespace {

// The table feeds parse() texts that each break one rule of the format, beside two that are
// accepted. The second accepted text has its keys in reverse order and no final newline, so
// neither matters.
TEST(WindowState, ReadsWhatItWritesAndRefusesAnythingElse) {
  const pw::WindowState state{.width = 1600, .height = 900, .fullscreen = true};
  EXPECT_EQ(pw::WindowState::parse(state.format()), state);
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"width 1024\nheight 768\nfullscreen 0\n", true},
      {"fullscreen 1\nheight 768\nwidth 1024", true},
      {"width 1024\nheight 768\n", false},                 // a key missing
      {"width 1024\nheight 768\nfullscreen 2\n", false},   // not a flag
      {"width 100\nheight 768\nfullscreen 0\n", false},    // too small to play in
      {"width 99999\nheight 768\nfullscreen 0\n", false},  // larger than any screen
      {"width 1024x\nheight 768\nfullscreen 0\n", false},  // trailing junk
      {"width -1024\nheight 768\nfullscreen 0\n", false},
      {"width 1024\nheight 768\nfullscreen 0\ncolour 3\n", false},  // unknown key
      {"width1024\nheight 768\nfullscreen 0\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pw::WindowState::parse(c.text).has_value(), c.ok);
  }
  // The state text parses by itself, as the first check shows, so the 300 newlines in front of it
  // are what gets it refused.
  EXPECT_FALSE(pw::WindowState::parse(std::string(300, '\n') + state.format()));
}

// The steps share one path and depend on their order: load() must come back empty before anything
// is saved, and the oversized file later overwrites the good one.
TEST(WindowState, SavedAtomicallyAndLoadedWithBounds) {
  const std::string folder = pw::test::makeTempFolder("window-state");
  const std::string path = folder + "/window.txt";
  EXPECT_FALSE(pw::WindowState::load(path)) << "absent";
  const pw::WindowState state{.width = 800, .height = 600, .fullscreen = false};
  ASSERT_TRUE(state.save(path));
  EXPECT_EQ(pw::WindowState::load(path), state);
  {
    // Opening the stream empties the saved file, and the inner scope closes it, so all 10000
    // characters are on disk before load() reads the path.
    std::ofstream huge(path);
    huge << std::string(10000, 'x');
  }
  EXPECT_FALSE(pw::WindowState::load(path)) << "larger than a state file can be";
  EXPECT_FALSE(pw::WindowState::load(folder)) << "a folder";
}

// One cursor runs through all the calls, and update() adds up the seconds passed to it. 2.9 still
// shows the cursor and 2.9 + 0.2 = 3.1 hides it, so the limit lies between the two.
TEST(CursorIdle, HidesAfterAFewSecondsInFullScreenOnlyAndShowsOnMovement) {
  pw::CursorIdle cursor;
  EXPECT_TRUE(cursor.update(2.9, true));
  EXPECT_FALSE(cursor.update(0.2, true));
  // No time passes in this call, so the cursor comes back because of the full-screen flag alone.
  EXPECT_TRUE(cursor.update(0.0, false)) << "a window keeps its cursor";
  // Movement starts the count again: 1.0 + 1.9 = 2.9 seconds keeps the cursor shown, and the next
  // 0.2 hides it.
  cursor.noteMouseMoved();
  EXPECT_TRUE(cursor.update(1.0, true));
  EXPECT_TRUE(cursor.update(1.9, true));
  EXPECT_FALSE(cursor.update(0.2, true));
}

TEST(Gamepad, ButtonsStandForKeysAndTheStickPressesOncePerPush) {
  // Start presses like A (a child who knows consoles presses Start to begin), the Back button goes back.
  const struct {
    pw::GamepadButton button;
    pw::KeyCode key;
  } buttons[] = {
      {pw::GamepadButton::A, pw::KeyCode::Enter},
      {pw::GamepadButton::Start, pw::KeyCode::Enter},
      {pw::GamepadButton::B, pw::KeyCode::Back},
      {pw::GamepadButton::Back, pw::KeyCode::Back},
      {pw::GamepadButton::Up, pw::KeyCode::Up},
      {pw::GamepadButton::Down, pw::KeyCode::Down},
      {pw::GamepadButton::Left, pw::KeyCode::Left},
      {pw::GamepadButton::Right, pw::KeyCode::Right},
      {pw::GamepadButton::X, pw::KeyCode::None},
      {pw::GamepadButton::Y, pw::KeyCode::None},
      {pw::GamepadButton::LeftShoulder, pw::KeyCode::None},
      {pw::GamepadButton::RightShoulder, pw::KeyCode::None},
  };
  for (const auto& entry : buttons) {
    SCOPED_TRACE(static_cast<int>(entry.button));
    EXPECT_EQ(pw::keyForGamepadButton(entry.button), entry.key);
  }
  // The axis remembers its direction between updates, so the steps only make sense in this order.
  // 12000 still counts as held after 20000, and 7000 lets go. A stick trembling near one threshold
  // therefore doesn't press again and again.
  pw::StickAxis axis;
  const struct {
    int value;
    // Direction expected after the step: 1, -1 or 0 for released. From -9000 the jump to 20000
    // goes straight from -1 to 1 with no rest between, and -32768 is the lowest value a 16-bit
    // axis can report.
    int held;
  } steps[] = {{4000, 0},    {20000, 1},  {12000, 1}, {30000, 1}, {7000, 0},
               {-17000, -1}, {-9000, -1}, {20000, 1}, {0, 0},     {-32768, -1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.value);
    EXPECT_EQ(axis.update(step.value), step.held);
  }
}

// A headless run fed with SDL events: keyboard switches, controller buttons and the stick.
class WindowApplication : public pw::Application {
 public:
  // Sets up the listener, then queues the whole input script in SDL's event queue. Nothing is
  // delivered here; the run loop takes the events in the order they were pushed.
  bool applicationDidFinishLaunching() override {
    pw::Director* director = pw::Director::getInstance();
    director->setDesignResolutionSize(1366, 768, pw::ResolutionPolicy::FixedHeight);
    pw::RefPtr<pw::Scene> scene = pw::Scene::create();
    pw::RefPtr<pw::EventListenerKeyboard> keys = pw::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](pw::KeyCode key, pw::Event*) { pressed.push_back(key); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());
    director->runWithScene(scene);
    // Taken before any queued F11 is handled, so it is the size the window opened with.
    frameAtStart = getFrameSize();
    for (const auto& [sym, mod] : events) {
      // The zeroed event also leaves the repeat field at 0, so each press counts as a fresh one.
      // SDL_PushEvent copies the event, which lets the same variable be sent again as the key's
      // release.
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.keysym.sym = sym;
      event.key.keysym.mod = mod;
      SDL_PushEvent(&event);
      event.type = SDL_KEYUP;
      SDL_PushEvent(&event);
    }
    for (Uint8 button : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_Y,
                         SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START}) {
      SDL_Event event{};
      event.type = SDL_CONTROLLERBUTTONDOWN;
      event.cbutton.button = button;
      SDL_PushEvent(&event);
      event.type = SDL_CONTROLLERBUTTONUP;
      SDL_PushEvent(&event);
    }
    // SDL's vertical axis grows downwards, so -20000 is a push up. -25000 belongs to the same push
    // and adds no key, 0 releases it, and 20000 presses Down.
    for (Sint16 value : {Sint16{-20000}, Sint16{-25000}, Sint16{0}, Sint16{20000}}) {
      SDL_Event event{};
      event.type = SDL_CONTROLLERAXISMOTION;
      event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
      event.caxis.value = value;
      SDL_PushEvent(&event);
    }
    return true;
  }
  // Key and modifier pairs, to be filled before run(), since they are read at launch.
  std::vector<std::pair<SDL_Keycode, Uint16>> events;
  std::vector<pw::KeyCode> pressed;
  pw::Size frameAtStart;
};

// Three runs share one options object and one state file, so each starts from what the step before
// it left on disk.
TEST(ApplicationWindow, F11AndAltEnterSwitchFullScreenAreRememberedAndGamepadsAreKeys) {
  const std::string folder = pw::test::makeTempFolder("window-app");
  const std::string stateFile = folder + "/window.txt";
  pw::Application::Options options;
  options.headless = true;
  options.width = 800;
  options.height = 600;
  options.maxTicks = 3;
  options.windowStateFile = stateFile;
  {
    WindowApplication app;
    // F11 on, Alt+Enter off, F11 on again; a plain Enter is a game key.
    app.events = {
        {SDLK_F11, KMOD_NONE}, {SDLK_RETURN, KMOD_LALT}, {SDLK_F11, KMOD_NONE}, {SDLK_RETURN, KMOD_NONE}};
    EXPECT_EQ(app.run(options), 0);
    EXPECT_TRUE(app.isFullscreen());
    // In order: the plain Enter, then Right, A, B and Start from the pad, then the two stick
    // pushes.
    EXPECT_EQ(app.pressed, (std::vector<pw::KeyCode>{pw::KeyCode::Enter, pw::KeyCode::Right,
                                                     pw::KeyCode::Enter, pw::KeyCode::Back,
                                                     pw::KeyCode::Enter, pw::KeyCode::Up, pw::KeyCode::Down}))
        << "the switches reach no screen; Y means nothing; Start presses; the stick pushes up once, then "
           "down";
  }
  // Full screen is stored beside the window's own 800 x 600, so leaving full screen later still
  // has a window size to return to.
  EXPECT_EQ(pw::WindowState::load(stateFile),
            (pw::WindowState{.width = 800, .height = 600, .fullscreen = true}));

  // The next start takes the remembered state when asked to, and leaves it alone otherwise.
  ASSERT_TRUE((pw::WindowState{.width = 1024, .height = 640, .fullscreen = false}).save(stateFile));
  {
    WindowApplication app;
    // Stays set for the last run too, which needs it to try the damaged file.
    options.restoreWindowState = true;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_FALSE(app.isFullscreen());
    // The options still ask for 800 x 600, so 1024 x 640 can only come from the file.
    EXPECT_EQ(app.frameAtStart.width, 1024.0f);
    EXPECT_EQ(app.frameAtStart.height, 640.0f);
  }
  {
    std::ofstream damaged(stateFile);
    // The width line is well formed, yet it is not used: one bad line makes the whole file
    // refused.
    damaged << "width 1024\nheight lots\n";
  }
  {
    WindowApplication app;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.frameAtStart.width, 800.0f) << "a damaged file gives the asked-for window";
  }
  EXPECT_EQ(pw::WindowState::load(stateFile),
            (pw::WindowState{.width = 800, .height = 600, .fullscreen = false}))
      << "and is replaced by a good one";
}

}  // namespace
