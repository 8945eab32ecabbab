#include "engine/render/application.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/core/key_code.hpp"
#include "engine/render/changed_tiles.hpp"
#include "engine/render/damage_redraw.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/frame_pacer.hpp"
#include "engine/render/frame_record.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/partial_present.hpp"
#include "engine/render/renderer_choice.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/text_raster.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/render/window_state.hpp"

namespace pw {
namespace {

Application* g_application = nullptr;

// SDL marks mouse events it made up from touches with this id.
constexpr Uint32 kTouchMouseId = static_cast<Uint32>(-1);

// The three ranges are mapped by offset, so KeyCode must keep its letters, digits and function
// keys in unbroken runs: SDLK_c is A plus 2. Keys without a mapping give None, which handleEvent
// drops.
KeyCode toKeyCode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + static_cast<int>(key - SDLK_a));
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + static_cast<int>(key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + static_cast<int>(key - SDLK_F1));
  }
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Back;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Enter;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_MENU:
      return KeyCode::Menu;
    case SDLK_PAUSE:
      return KeyCode::Pause;
    default:
      return KeyCode::None;
  }
}

std::optional<GamepadButton> toGamepadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::Right;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    default:
      return std::nullopt;
  }
}

// Reads text such as "800x600" into 800 and 600. The outputs are written only after both numbers
// pass the range test, so a bad value leaves the caller's defaults in place.
bool parseSize(const char* text, int& width, int& height) {
  int w = 0;
  int h = 0;
  if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool parseCount(const char* text, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // end == text means there were no digits, and a nonzero *end means text follows them, so both ""
  // and "12a" fail. The upper bound also catches strtol's overflow result and keeps the cast
  // within int.
  if (end == text || *end != '\0' || value < 0 || value > 100000000) {
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

}  // namespace

Application::Options Application::parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but stands last matches none of its branches and ends in the
    // warning below.
    const bool hasValue = i + 1 < argc;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--size" && hasValue) {
      // The index moves on even when the value is bad, so the value is not then read as an option
      // itself.
      if (!parseSize(argv[++i], options.width, options.height)) {
        logError("Application: bad --size '%s'", argv[i]);
      }
    } else if (arg == "--renderer" && hasValue) {
      options.renderDriver = argv[++i];
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshotPath = argv[++i];
    } else if (arg == "--ticks" && hasValue) {
      if (!parseCount(argv[++i], options.screenshotTicks)) {
        logError("Application: bad --ticks '%s'", argv[i]);
      }
    } else if (arg == "--max-ticks" && hasValue) {
      if (!parseCount(argv[++i], options.maxTicks)) {
        logError("Application: bad --max-ticks '%s'", argv[i]);
      }
    } else {
      logWarning("Application: ignoring argument '%s'", arg.c_str());
    }
  }
  return options;
}

Application::Application() { g_application = this; }

Application::~Application() {
  shutdown();
  // Clears the global pointer only if it still names this object; a later Application may have
  // replaced it.
  if (g_application == this) {
    g_application = nullptr;
  }
}

Application* Application::getInstance() { return g_application; }

SdlRenderer* Application::getRenderer() const {
  // The offscreen target, when there is one, supplies the renderer; otherwise this is the window's
  // renderer, or null before start has made one.
  return _offscreen ? &_offscreen->getRenderer() : _renderer.get();
}

// The size in pixels. It can be larger than the window size in points on a high-density display;
// without an SDL renderer the option values stand.
Size Application::getFrameSize() const {
  int width = _options.width;
  int height = _options.height;
  if (_sdlRenderer) {
    SDL_GetRendererOutputSize(_sdlRenderer, &width, &height);
  }
  return Size{static_cast<float>(width), static_cast<float>(height)};
}

bool Application::start() {
  if (!_options.headless && _options.renderDriver.empty()) {
    _probedGlRenderer = probeGlRendererInChild();
  }
  if (_options.headless) {
    // The same drawing code, into memory: no window, no display needed.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logError("Application: SDL does not start: %s", SDL_GetError());
    return false;
  }
  // Controllers are a bonus: without them the game plays with the keyboard and the mouse.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    logDebug("Application: no game controllers: %s", SDL_GetError());
  }
  if (_options.restoreWindowState && !_options.windowStateFile.empty()) {
    restoreWindowState();
  }
  _fullscreen = _options.fullscreen;
  _windowedWidth = _options.width;
  _windowedHeight = _options.height;
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    logError("Application: no PNG support: %s", IMG_GetError());
  }
  if (!startFontLibrary()) {
    logError("Application: SDL_ttf does not start: %s", TTF_GetError());
  }

  if (_options.headless) {
    _offscreen = std::make_unique<OffscreenTarget>(_options.width, _options.height);
    if (!_offscreen->isValid()) {
      return false;
    }
  } else if (!createWindowAndRenderer()) {
    return false;
  }
  const Size frame = getFrameSize();
  Director::getInstance()->setFrameSize(frame.width, frame.height);
  return true;
}

WindowState Application::fitToDisplay(const WindowState& state) const {
  // The display the window is on (the first one before there is a window).
  const int display = _window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(_window)) : 0;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
    usable = {};
  }
  return state.fittedTo(usable.w, usable.h);
}

void Application::restoreWindowState() {
  if (const std::optional<WindowState> saved = WindowState::load(_options.windowStateFile)) {
    const WindowState fitted = fitToDisplay(*saved);
    if (fitted != *saved) {
      logInfo("Application: the remembered window %d x %d is brought to %d x %d to fit the screen",
              saved->width, saved->height, fitted.width, fitted.height);
    }
    _options.width = fitted.width;
    _options.height = fitted.height;
    _options.fullscreen = fitted.fullscreen;
  }
}

void Application::saveWindowState() {
  if (_options.windowStateFile.empty()) {
    return;
  }
  const WindowState state =
      fitToDisplay({.width = _windowedWidth, .height = _windowedHeight, .fullscreen = _fullscreen});
  if (WindowState::load(_options.windowStateFile) != state) {
    (void)state.save(_options.windowStateFile);
  }
}

void Application::setFullscreen(bool fullscreen) {
  if (fullscreen == _fullscreen) {
    return;
  }
  // If SDL refuses, _fullscreen keeps its old value and still matches the window. Without a window
  // only the flag, the view and the saved state change.
  if (_window && SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    logDebug("Application: cannot switch full screen: %s", SDL_GetError());
    return;
  }
  _fullscreen = fullscreen;
  updateView();
  saveWindowState();
}

// Returns true for every event of a switch key, including its release and repeats, so the caller
// does not pass them to the game. Only the first press toggles, otherwise holding F11 would flip
// the window back and forth.
bool Application::handleWindowKey(const SDL_Event& event) {
  const SDL_Keycode sym = event.key.keysym.sym;
  const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
  const bool isSwitch = sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER));
  if (isSwitch && event.type == SDL_KEYDOWN && !event.key.repeat) {
    setFullscreen(!_fullscreen);
  }
  return isSwitch;
}

void Application::handleController(const SDL_Event& event) {
  Director* director = Director::getInstance();
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device, which is a device index; for the removal and axis events it is the
      // instance id. The map is therefore keyed by the instance id read from the opened
      // controller.
      SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
      if (!pad) {
        logDebug("Application: cannot open game controller %d: %s", event.cdevice.which, SDL_GetError());
        break;
      }
      const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (_controllers.contains(id)) {
        SDL_GameControllerClose(pad);  // already open: SDL reports controllers at start twice
        break;
      }
      _controllers[id].handle = pad;
      logInfo("Application: game controller %s", SDL_GameControllerName(pad));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = _controllers.find(event.cdevice.which);
      if (it != _controllers.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.handle));
        _controllers.erase(it);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Buttons without an engine counterpart give an empty optional and are dropped.
      if (const std::optional<GamepadButton> button = toGamepadButton(event.cbutton.button)) {
        director->handleGamepadButton(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The left stick moves like the pad: one press per push past the dead zone.
      const bool horizontal = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      if (!horizontal && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) {
        break;
      }
      Controller& pad = _controllers[event.caxis.which];
      StickAxis& axis = horizontal ? pad.x : pad.y;
      // The stick's held direction is compared before and after the update, so small movements
      // that do not change it send nothing.
      const int before = axis.held();
      const int after = axis.update(event.caxis.value);
      if (after == before) {
        break;
      }
      // SDL's vertical stick axis grows downwards, so its negative side is Up.
      const GamepadButton negative = horizontal ? GamepadButton::Left : GamepadButton::Up;
      const GamepadButton positive = horizontal ? GamepadButton::Right : GamepadButton::Down;
      // The old direction is released before the new one is pressed. A stick thrown from left to
      // right in one event goes from below 0 to above 0 and gives Left up, then Right down, so no
      // direction stays held.
      if (before != 0) {
        director->handleGamepadButton(before < 0 ? negative : positive, false);
      }
      if (after != 0) {
        director->handleGamepadButton(after < 0 ? negative : positive, true);
      }
      break;
    }
    default:
      break;
  }
}

void Application::updateCursor(double seconds) {
  const bool show = _cursorIdle.update(seconds, _fullscreen);
  // SDL is called only when the answer changes, since this runs on each windowed loop pass and on
  // each mouse move.
  if (show != _cursorShown) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    _cursorShown = show;
  }
}

bool Application::createWindowAndRenderer() {
  // Stays empty when no renderer was named, which leaves the choice to chooseRenderer. An unknown
  // name fails the start instead of falling back.
  std::optional<RendererKind> forced;
  if (!_options.renderDriver.empty()) {
    forced = parseRendererKind(_options.renderDriver);
    if (!forced) {
      logError("Application: unknown renderer '%s' (software or opengl)", _options.renderDriver.c_str());
      return false;
    }
  }
  const RendererChoice choice = chooseRenderer(forced, _probedGlRenderer);
  const bool software = choice.kind == RendererKind::Software;
  if (software) {
    // The window's own framebuffer (shared memory on X11), not a GL texture, carries the frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  }
  // High-density output makes pixels and points differ, which is why handleEvent scales mouse
  // positions.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!software) {
    flags |= SDL_WINDOW_OPENGL;
  }
  if (_options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             _options.width, _options.height, flags);
  if (!_window) {
    logError("Application: no window: %s", SDL_GetError());
    return false;
  }
  const Uint32 rendererFlags =
      software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  // Tries the wanted flags first, then acceleration without vsync, then whatever SDL offers. A
  // failed attempt leaves the pointer null, so each later attempt runs only if it is needed.
  _sdlRenderer = SDL_CreateRenderer(_window, -1, rendererFlags);
  if (!_sdlRenderer && !software) {
    _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
  }
  if (!_sdlRenderer) {
    _sdlRenderer = SDL_CreateRenderer(_window, -1, 0);
  }
  if (!_sdlRenderer) {
    logError("Application: no renderer: %s", SDL_GetError());
    return false;
  }
  _renderer = std::make_unique<SdlRenderer>(_sdlRenderer);
  // One renderer for the whole run: its copy of each picture is the only one needed.
  Texture::holdPixelsOnlyIn(_sdlRenderer);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(_sdlRenderer, &info);
  // The software renderer reports vsync but its present never waits for the display.
  _vsync = !software && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  logInfo("Application: %s renderer%s, %dx%d: %s", info.name, _vsync ? " with vsync" : "", _options.width,
          _options.height, choice.reason.c_str());
  if (!software && isSoftwareGlDriver(currentGlRenderer())) {
    // A GPU keeps its swaps (they wait for the display, no tearing); GL drawn
    // by the CPU has no display to wait for, and a swap costs it the whole window.
    _partialPresent = PartialPresent::create(_window);
    if (_partialPresent) {
      // A partial present does not go through SDL's swap, so nothing waits for the display and run
      // must time the frames by the clock.
      _vsync = false;
      logInfo("Application: GL is drawn by the CPU; only what changed is copied to the window");
    }
  }
  return true;
}

bool Application::isWindowHidden() const {
  return _window && (SDL_GetWindowFlags(_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void Application::shutdown() {
  for (auto& [id, pad] : _controllers) {
    if (pad.handle) {
      SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.handle));
    }
  }
  _controllers.clear();
  if (!_renderer && !_offscreen && !_window) {
    return;
  }
  Director::resetInstance();
  Texture::holdPixelsOnlyIn(nullptr);
  releaseCanvas();
  _partialPresent.reset();
  _renderer.reset();
  if (_sdlRenderer) {
    SDL_DestroyRenderer(_sdlRenderer);
  }
  _sdlRenderer = nullptr;
  _offscreen.reset();
  if (_window) {
    SDL_DestroyWindow(_window);
  }
  _window = nullptr;
  SpriteFrameCache::getInstance().removeSpriteFrames();
  TextureCache::getInstance().removeAllTextures();
  closeAllFonts();
  {
    // A page still being laid out on another thread measures with fonts of
    // SDL_ttf until it stops (it is told to when its view goes). Should it
    // not stop, SDL_ttf is left to the process's end rather than the exit waiting.
    std::unique_lock inUse(fontLibraryInUse(), std::defer_lock);
    if (inUse.try_lock_for(std::chrono::seconds(1))) {
      const std::lock_guard lock(fontOpenMutex());
      if (TTF_WasInit()) {
        TTF_Quit();
      }
    } else {
      logError("Application: a page layout did not stop; SDL_ttf is left running");
    }
  }
  IMG_Quit();
  SDL_Quit();
}

void Application::updateView() {
  SdlRenderer* renderer = getRenderer();
  if (!renderer) {
    return;
  }
  // The visible design area keeps the scaling chosen at start; a resized
  // window shows it fitted and centred, with bands where the shapes differ.
  const Director* director = Director::getInstance();
  const Size frame = _offscreen ? Size{static_cast<float>(_offscreen->getWidth()),
                                       static_cast<float>(_offscreen->getHeight())}
                                : getFrameSize();
  renderer->setView(Rect{director->getVisibleOrigin(), director->getVisibleSize()},
                    static_cast<int>(frame.width), static_cast<int>(frame.height));
}

Vec2 Application::toDesign(float pixelX, float pixelY) const {
  const SdlRenderer* renderer = getRenderer();
  // Without a renderer there is no view to convert through, so the position passes unchanged.
  return renderer ? renderer->convertToDesign(pixelX, pixelY) : Vec2{pixelX, pixelY};
}

// SDL finger ids are 64-bit and can be any number, so each new finger takes the next int. The same
// finger keeps its id until handleEvent erases it on release. Looking up an unknown finger adds
// it.
int Application::touchIdFor(long long finger) {
  auto it = _fingers.find(finger);
  if (it != _fingers.end()) {
    return it->second;
  }
  return _fingers.emplace(finger, _nextTouchId++).first->second;
}

// Minimising can bring several events, such as hidden and focus lost. The flag lets only the first
// one call applicationDidEnterBackground; enterForeground does the same for the way back.
void Application::enterBackground() {
  if (_inBackground) {
    return;
  }
  _inBackground = true;
  applicationDidEnterBackground();
}

void Application::enterForeground() {
  if (!_inBackground) {
    return;
  }
  _inBackground = false;
  applicationWillEnterForeground();
}

void Application::handleEvent(const SDL_Event& event) {
  Director* director = Director::getInstance();
  // Window coordinates are in points; the renderer works in pixels.
  float pixelsPerPoint = 1.0f;
  if (_window) {
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(_window, &pointsW, &pointsH);
    // A window 800 points wide with 1600 pixels gives 2, so a click at x 100 is pixel 200. A width
    // of 0 keeps the factor at 1 and avoids a division by zero.
    if (pointsW > 0) {
      pixelsPerPoint = getFrameSize().width / static_cast<float>(pointsW);
    }
  }
  switch (event.type) {
    case SDL_QUIT:
      director->end();
      _quitRequested = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The kept frame's picture lost its pixels (or the device lost every picture).
      releaseCanvas();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Returning to view may have cost the window its pixels, so the next frame is drawn
          // whole even if the scene did not change.
          if (_damage) {
            _damage->invalidate();
          }
          enterForeground();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          if (_damage) {
            _damage->invalidate();
          }
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Full-screen and maximised sizes are not recorded, so the saved size stays the one the
          // window had as a plain window.
          if (_window && !_fullscreen && (SDL_GetWindowFlags(_window) & SDL_WINDOW_MAXIMIZED) == 0) {
            SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
          }
          updateView();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A finger already arrives through the finger events; taking SDL's made-up mouse event as
      // well would deliver the same touch twice.
      if (event.button.which == kTouchMouseId || event.button.button != SDL_BUTTON_LEFT) {
        break;
      }
      _mouseDown = true;
      director->handleTouch(TouchPhase::Began, 0,
                            toDesign(static_cast<float>(event.button.x) * pixelsPerPoint,
                                     static_cast<float>(event.button.y) * pixelsPerPoint));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == kTouchMouseId) {
        break;
      }
      _cursorIdle.noteMouseMoved();
      // Zero seconds pass here: the call only applies the movement just noted, so a hidden cursor
      // need not wait for the next loop pass.
      updateCursor(0.0);
      // The pointer's movement is reported even with no button down; only a drag goes on as a
      // touch.
      director->notePointerMoved();
      if (!_mouseDown) {
        break;
      }
      director->handleTouch(TouchPhase::Moved, 0,
                            toDesign(static_cast<float>(event.motion.x) * pixelsPerPoint,
                                     static_cast<float>(event.motion.y) * pixelsPerPoint));
      break;
    case SDL_MOUSEBUTTONUP:
      // A release without a noted press is dropped, so the director gets no Ended without a Began.
      if (event.button.which == kTouchMouseId || event.button.button != SDL_BUTTON_LEFT || !_mouseDown) {
        break;
      }
      _mouseDown = false;
      director->handleTouch(TouchPhase::Ended, 0,
                            toDesign(static_cast<float>(event.button.x) * pixelsPerPoint,
                                     static_cast<float>(event.button.y) * pixelsPerPoint));
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == kTouchMouseId) {
        break;
      }
      int mouseX = 0;
      int mouseY = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
      mouseX = event.wheel.mouseX;  // where the pointer was when the wheel turned
      mouseY = event.wheel.mouseY;
#else
      SDL_GetMouseState(&mouseX, &mouseY);
#endif
      // Undoes the system's reversed scrolling: a flipped wheel step of -1 reaches the director as
      // 1.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      director->handleScroll(
          toDesign(static_cast<float>(mouseX) * pixelsPerPoint, static_cast<float>(mouseY) * pixelsPerPoint),
          flip * static_cast<float>(event.wheel.x), flip * static_cast<float>(event.wheel.y));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are 0..1 of the window.
      const Size frame = getFrameSize();
      // The frame size is already in pixels, so pixelsPerPoint is not applied: 0.5 of a 1600-pixel
      // frame is 800.
      const Vec2 at = toDesign(event.tfinger.x * frame.width, event.tfinger.y * frame.height);
      const long long finger = static_cast<long long>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        director->handleTouch(TouchPhase::Began, touchIdFor(finger), at);
      } else if (_fingers.contains(finger)) {
        const bool up = event.type == SDL_FINGERUP;
        director->handleTouch(up ? TouchPhase::Ended : TouchPhase::Moved, touchIdFor(finger), at);
        // The entry is erased only after the director got the end of the touch, because touchIdFor
        // still has to find the old id.
        if (up) {
          _fingers.erase(finger);
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      handleController(event);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // handleWindowKey comes first because it also does the switching. Other repeats are dropped,
      // so a held key reaches the director as one press and one release.
      if (handleWindowKey(event) || event.key.repeat) {
        break;
      }
      const KeyCode key = toKeyCode(event.key.keysym.sym);
      if (key != KeyCode::None) {
        director->handleKey(key, event.type == SDL_KEYDOWN);
      }
      break;
    }
    default:
      break;
  }
}

// Makes the canvas the render target and returns true; the caller must then set the target back.
// False means that the frame has to be drawn straight to the window. _damage must exist before the
// call.
bool Application::drawIntoCanvas() {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(_sdlRenderer, &info) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) {
    return false;
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(_sdlRenderer, &width, &height);
  int canvasWidth = 0;
  int canvasHeight = 0;
  // A canvas of another size, as after a window resize, cannot hold the frame and is replaced.
  if (_canvas && (SDL_QueryTexture(_canvas, nullptr, nullptr, &canvasWidth, &canvasHeight) != 0 ||
                  canvasWidth != width || canvasHeight != height)) {
    releaseCanvas();
  }
  if (!_canvas) {
    _canvas =
        SDL_CreateTexture(_sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!_canvas) {
      // This can fail on every frame, so the error is logged only once.
      static bool logged = false;
      if (!logged) {
        logged = true;
        logError("Application: no picture to keep the frame in, drawing it whole: %s", SDL_GetError());
      }
      return false;
    }
    // A new target texture has undefined contents, so the first frame in it must be complete.
    _damage->invalidate();
  }
  return SDL_SetRenderTarget(_sdlRenderer, _canvas) == 0;
}

void Application::releaseCanvas() {
  if (_canvas) {
    SDL_DestroyTexture(_canvas);
    _canvas = nullptr;
  }
  // _damage does not exist before the first drawFrame, but SDL events and shutdown can come here
  // earlier.
  if (_damage) {
    _damage->invalidate();
  }
}

bool Application::drawFrame(const std::string* savePath) {
  SdlRenderer* renderer = getRenderer();
  if (!renderer) {
    return false;
  }
  if (_partialPresent && _partialPresent->hasQueued()) {
    _partialPresent
        ->show();  // drawing goes on in the back buffer: what it holds for the window goes out first
  }
  if (!_record) {
    _record = std::make_unique<FrameRecord>();
    _damage = std::make_unique<DamageRedraw>();
    _changedTiles = std::make_unique<ChangedTiles>();
  }
  _shownPixels = 0;
  _shownAt = 0;
  _record->clear();
  Director::getInstance()->drawScene(*_record);
  // The window's pixels stay put between frames on the software renderer (its
  // window surface) and with a partial present (a back buffer never swapped);
  // otherwise the frame is kept in a canvas.
  const bool keptByWindow = renderer->isSoftware() || _partialPresent;
  const bool canvas = !_offscreen && !keptByWindow && drawIntoCanvas();
  if (!_offscreen && !keptByWindow && !canvas) {
    _damage->invalidate();  // what the window showed is gone after each present
  }
  const Color4B clearColor{0, 0, 0, 255};
  _damage->plan(*renderer, *_record, clearColor);
  // On the software renderer the window's own pixels are at hand: what is
  // drawn again is compared with what was there, and only the tiles that
  // changed are shown.
  SDL_Surface* shown = nullptr;
  if (!_offscreen && renderer->isSoftware() && !_damage->getStats().whole &&
      _damage->getStats().regions > 0) {
    shown = SDL_GetWindowSurface(_window);
    if (shown) {
      _changedTiles->keep(*shown, _damage->getRegions());
    }
  }
  _damage->drawPlanned(*renderer, *_record, clearColor);
  if (canvas) {
    SDL_SetRenderTarget(_sdlRenderer, nullptr);
  }
  const std::vector<SDL_Rect>* changedTiles = nullptr;
  if (shown) {
    SDL_RenderFlush(_sdlRenderer);
    changedTiles = &_changedTiles->findChanged(*shown);
  }
  // The window already shows a frame with nothing to draw again (or drawn
  // again to the same pixels): presenting it would copy the same pixels out
  // once more (a whole-window copy on a GL drawn by the CPU). A still screen
  // then costs its update.
  const bool unchanged = _damage->getStats().regions == 0 || (changedTiles && changedTiles->empty());
  if (!_offscreen && unchanged && !savePath) {
    return false;
  }
  if (canvas) {
    SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_sdlRenderer, _canvas, nullptr, nullptr);
  }
  if (_offscreen) {
    _offscreen->flush();
    if (savePath) {
      _frameSaved = _offscreen->savePng(*savePath);
    }
    return true;
  }
  if (savePath) {
    // Read back before presenting: after a present the back buffer is undefined.
    const Size frame = getFrameSize();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(frame.width), static_cast<int>(frame.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot && SDL_RenderReadPixels(_sdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                     shot->pitch) == 0) {
      _frameSaved = saveSurfacePng(shot, *savePath);
    } else {
      logError("Application: cannot read the frame back: %s", SDL_GetError());
    }
    SDL_FreeSurface(shot);
  }
  if (_partialPresent) {
    SDL_RenderFlush(_sdlRenderer);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &width, &height);
    // Copied to the window at the frame's deadline (runFrame), drawn by the driver until then.
    _partialPresent->queue(_damage->getRegions(), height);
    _shownPixels = _damage->getStats().pixels;
    return true;
  }
  if (renderer->isSoftware()) {
    // The window surface holds the whole frame: only the rectangles drawn
    // again need to reach the screen (on X11 one shared-memory put each).
    SDL_RenderFlush(_sdlRenderer);
    const std::vector<SDL_Rect>& regions = changedTiles ? *changedTiles : _damage->getRegions();
    if (SDL_UpdateWindowSurfaceRects(_window, regions.data(), static_cast<int>(regions.size())) == 0) {
      _shownPixels = 0;
      for (const SDL_Rect& region : regions) {
        _shownPixels += static_cast<int64_t>(region.w) * region.h;
      }
      _shownAt = SDL_GetPerformanceCounter();
      return true;
    }
    static bool logged = false;
    if (!logged) {
      logged = true;
      logError("Application: cannot show part of the window, presenting it whole: %s", SDL_GetError());
    }
  }
  SDL_RenderPresent(_sdlRenderer);
  _shownPixels = _damage->getStats().outputPixels;
  _shownAt = SDL_GetPerformanceCounter();
  return true;
}

bool Application::saveFrame(const std::string& path) {
  if (!getRenderer()) {
    logError("Application: cannot save a frame to %s: nothing draws", path.c_str());
    return false;
  }
  // Each way of failing on the way to the file logs its own line.
  _frameSaved = false;
  drawFrame(&path);
  return _frameSaved;
}

int Application::run(const Options& options) {
  if (!begin(options)) {
    return 1;
  }
#if defined(__EMSCRIPTEN__)
  // The browser owns the loop: one frame per animation frame of the page,
  // which also stops while the tab is hidden. run() does not come back.
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* app = static_cast<Application*>(self);
        if (!app->runFrame()) {
          emscripten_cancel_main_loop();
          app->finish();
        }
      },
      this, 0, 1);
  return 0;
#else
  while (runFrame()) {
  }
  finish();
  return _shotFailed ? 1 : 0;
#endif
}

bool Application::begin(const Options& options) {
  _options = options;
#if defined(__EMSCRIPTEN__)
  // A page has no frame without a window: a headless run there is the
  // same ticks, drawn in the page's canvas.
  if (_options.headless) {
    _options.headless = false;
    _options.oneTickPerFrame = true;
  }
#endif
  if (!start()) {
    shutdown();
    return false;
  }
  if (!applicationDidFinishLaunching()) {
    shutdown();
    return false;
  }
  updateView();
  Director* director = Director::getInstance();
  _loopTicks = 0;
  _shotFailed = false;
  _loopLast = SDL_GetPerformanceCounter();
  _pacer = std::make_unique<FramePacer>(SDL_GetPerformanceFrequency(), director->getAnimationInterval());
  _pacer->restart(_loopLast);
  return true;
}

void Application::finish() {
  saveWindowState();
  shutdown();
}

bool Application::runFrame() {
  Director* director = Director::getInstance();
  if (_quitRequested || director->hasEnded()) {
    return false;
  }
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  FramePacer& pacer = *_pacer;
  const Uint64 frameStart = SDL_GetPerformanceCounter();
  SDL_Event event;
  if (!_options.headless && (isWindowHidden() || !director->isAnimating())) {
    // Nothing to show (minimised, hidden) or nothing moving (in the
    // background): sleep in the event queue. Any event wakes the loop at
    // once; a stopped game still redraws then (an exposed window needs it).
    const bool hidden = isWindowHidden();
#if defined(__EMSCRIPTEN__)
    // A page may not block: the browser calls again at its next frame.
    while (SDL_PollEvent(&event)) {
      handleEvent(event);
    }
#else
    if (SDL_WaitEvent(&event)) {
      handleEvent(event);
    }
    while (SDL_PollEvent(&event)) {
      handleEvent(event);
    }
#endif
    // The time asleep is not game time: the clock and the schedule start again now.
    _loopLast = SDL_GetPerformanceCounter();
    pacer.restart(_loopLast);
    if (hidden || isWindowHidden()) {
      return true;
    }
  }
  while (SDL_PollEvent(&event)) {
    handleEvent(event);
  }

  int ran = 0;
  if (_options.headless || _options.oneTickPerFrame) {
    // Game time as fast as the machine allows: one tick per loop.
    director->tick();
    ran = 1;
  } else {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - _loopLast) / frequency;
    ran = director->mainLoop(seconds);
    _loopLast = now;
    updateCursor(seconds);
  }
  const Uint64 updated = SDL_GetPerformanceCounter();
  _loopTicks += ran;
  const int ticks = _loopTicks;
  if (director->hasEnded()) {
    return false;
  }

  const bool screenshotDue = !_options.screenshotPath.empty() && ticks >= _options.screenshotTicks;
  if (screenshotDue) {
    if (saveFrame(_options.screenshotPath)) {
      logInfo("Application: saved frame of tick %d to %s", ticks, _options.screenshotPath.c_str());
    } else {
      _shotFailed = true;
    }
    return false;
  }
  if (!_options.headless) {
    const bool presented = drawFrame(nullptr);
    FrameReport report;
    if (_frameObserver) {
      const SdlRenderer::Stats& stats = _renderer->getStats();
      report.ticks = ran;
      report.updateSeconds = static_cast<double>(updated - _loopLast) / frequency;
      report.drawSeconds = static_cast<double>(SDL_GetPerformanceCounter() - updated) / frequency;
      report.drawCalls = stats.copies + stats.fills + stats.geometryCalls;
      report.sprites = stats.quads;
      const DamageRedraw::Stats& redraw = _damage->getStats();
      report.redrawn = redraw.outputPixels > 0
                           ? static_cast<double>(redraw.pixels) / static_cast<double>(redraw.outputPixels)
                           : 1.0;
      report.presented = presented;
      report.shownAt = _shownAt;
      report.shown = redraw.outputPixels > 0
                         ? static_cast<double>(_shownPixels) / static_cast<double>(redraw.outputPixels)
                         : 1.0;
    }
    // With a partial present a frame is shown at its deadline (drawn until
    // then): the observer hears of every frame at that beat, shown or still.
    const bool showAtDeadline = _partialPresent != nullptr;
    if (_frameObserver && !showAtDeadline) {
      _frameObserver(report);
    }
#if !defined(__EMSCRIPTEN__)
    paceFrame(frameStart);
#else
    (void)frameStart;
#endif
    if (showAtDeadline) {
      const Uint64 showStart = SDL_GetPerformanceCounter();
      _partialPresent->show();
      report.drawSeconds += static_cast<double>(SDL_GetPerformanceCounter() - showStart) / frequency;
      const int64_t output = _damage->getStats().outputPixels;
      report.shown = presented && output > 0 ? static_cast<double>(_partialPresent->getShown().pixels) /
                                                   static_cast<double>(output)
                                             : 0.0;
      report.shownAt = _partialPresent->getShown().at;
      if (_frameObserver) {
        _frameObserver(report);
      }
    }
  } else if (ticks % 60 == 0) {
    // Headless frames are for looking at: drawing one per second of game
    // time keeps the drawing code running without slowing the clock down.
    drawFrame(nullptr);
  }
  return !(_options.maxTicks > 0 && ticks >= _options.maxTicks);
}

void Application::paceFrame(uint64_t frameStart) {
  FramePacer& pacer = *_pacer;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // With vsync the present waited for the display; without it (or when
  // the driver's vsync does not wait) the counter sets the beat.
  const Uint64 now = SDL_GetPerformanceCounter();
  const Uint64 deadline = pacer.nextDeadline(now);
  const double frameSeconds = static_cast<double>(now - frameStart) / frequency;
  if (_vsync && ++_vsyncFrames == 60) {
    // Sixty frames in less than a second: the present does not wait for
    // a 60 Hz display (a virtual screen, a driver that ignores the
    // request, a faster display), so the counter sets the beat.
    if (static_cast<double>(now - _vsyncWindowStart) / frequency < 0.98) {
      _vsync = false;
      logInfo("Application: presenting does not wait for a 60 Hz display; frames are timed by the clock");
      pacer.restart(now);
    }
    _vsyncFrames = 0;
    _vsyncWindowStart = now;
  }
  if (!_vsync) {
    FramePacer::waitUntil(deadline);
  } else if (frameSeconds < pacer.getInterval() * 0.5) {
    FramePacer::waitUntil(frameStart + static_cast<Uint64>(pacer.getInterval() * frequency));
    pacer.restart(SDL_GetPerformanceCounter());
  } else {
    pacer.restart(now);
  }
}

}  // namespace pw
