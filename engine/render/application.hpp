#pragma once
// The desktop runner: SDL start-up, a resizable window (or a headless frame),
// the renderer, input mapped to the director's touches and keys, the
// background/foreground hooks, and the main loop (fixed 1/60 s director ticks
// from real time, one drawing per display frame), full screen on F11 and
// Alt+Enter with the window's size and state remembered, game controllers as
// keys, and the cursor hidden while idle in full screen. A game subclasses it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/gamepad.hpp"
#include "engine/core/types.hpp"
#include "engine/render/cursor_idle.hpp"
#include "engine/render/window_state.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
struct SDL_Texture;

namespace pw {

class ChangedTiles;
class DamageRedraw;
class FramePacer;
class PartialPresent;
class FrameRecord;
class OffscreenTarget;
class SdlRenderer;

class Application {
 public:
  struct Options {
    /// No window: SDL's software renderer into a frame in memory, game time as fast as the machine allows.
    bool headless = false;
    /// The window fills the screen (at the desktop's resolution).
    bool fullscreen = false;
    int width = 1366;
    int height = 768;
    /// "software" or "opengl" forces that renderer; empty chooses: the
    /// software renderer when OpenGL is drawn on the CPU, OpenGL on a GPU.
    std::string renderDriver;
    std::string title = "Kavrolin";
    /// Saves a PNG of the frame drawn after screenshotTicks ticks, then ends.
    std::string screenshotPath;
    int screenshotTicks = 120;
    /// Ends after this many ticks (0: run until the game ends or the window closes).
    int maxTicks = 0;
    /// Where the window remembers its size and full-screen state (WindowState); empty: nothing is kept.
    std::string windowStateFile;
    /// Start with the remembered size and full-screen state instead of width, height and fullscreen.
    bool restoreWindowState = false;
    /// One tick per frame, as headless runs do, but in the window with every frame drawn: the
    /// same ticks as a headless run where there is no headless frame (a browser's scripted runs).
    bool oneTickPerFrame = false;
  };

  /// What one frame of a window cost, for benchmarks.
  struct FrameReport {
    /// Game ticks run for this frame and the seconds they took.
    int ticks = 0;
    double updateSeconds = 0.0;
    /// Drawing the scene and handing it to SDL (present included).
    double drawSeconds = 0.0;
    /// SDL drawing calls (blits, fills, triangle batches) and quads drawn.
    int drawCalls = 0;
    int sprites = 0;
    /// The share of the output drawn again (the rest still showed this frame), 0..1.
    double redrawn = 1.0;
    /// Handed to the window. A frame equal to the one the window shows is not.
    bool presented = true;
    /// The share of the output handed to the window, 0..1 (only the tiles that changed, where known).
    double shown = 1.0;
    /// SDL_GetPerformanceCounter() when the frame reached the window; 0 when it did not.
    uint64_t shownAt = 0;
  };
  using FrameObserver = std::function<void(const FrameReport&)>;

  /// Reads --headless, --size WxH, --renderer NAME, --screenshot FILE, --ticks N
  /// and --max-ticks N; unknown arguments are logged and ignored.
  [[nodiscard]] static Options parseOptions(int argc, char** argv);

  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The running application, or nullptr.
  [[nodiscard]] static Application* getInstance();

  /// Called once the window and renderer exist; false ends the run.
  virtual bool applicationDidFinishLaunching() = 0;
  /// Called when the window is minimised or loses focus.
  virtual void applicationDidEnterBackground() {}
  /// Called when the window is restored or regains focus.
  virtual void applicationWillEnterForeground() {}

  /// Runs until the director ends, the window closes or a limit is reached; returns the exit code.
  /// In a browser it hands the loop to the page and returns at once.
  int run(const Options& options);
  /// Draws the running scene and writes it as a PNG now; false when it cannot.
  [[nodiscard]] bool saveFrame(const std::string& path);
  /// Called after every frame drawn in a window (nothing is recorded without one).
  void setFrameObserver(FrameObserver observer) { _frameObserver = std::move(observer); }
  /// Asks the loop to finish after the current frame.
  void quit() { _quitRequested = true; }

  [[nodiscard]] bool isHeadless() const { return _options.headless; }
  /// Full screen at the desktop's resolution, or back to the window (F11 and Alt+Enter toggle it).
  void setFullscreen(bool fullscreen);
  [[nodiscard]] bool isFullscreen() const { return _fullscreen; }
  [[nodiscard]] SdlRenderer* getRenderer() const;
  /// The drawing surface's size in pixels.
  [[nodiscard]] Size getFrameSize() const;

 private:
  [[nodiscard]] bool start();
  void shutdown();
  /// The parts of run(): start-up, one frame of the loop (false when the run is over), the end.
  [[nodiscard]] bool begin(const Options& options);
  [[nodiscard]] bool runFrame();
  void finish();
  /// Waits out the rest of the frame, by the display's refresh or by the clock.
  void paceFrame(uint64_t frameStart);
  void handleEvent(const SDL_Event& event);
  /// F11 and Alt+Enter: true when the key was the full-screen switch (and so no game key).
  [[nodiscard]] bool handleWindowKey(const SDL_Event& event);
  void handleController(const SDL_Event& event);
  void restoreWindowState();
  [[nodiscard]] WindowState fitToDisplay(const WindowState& state) const;
  void saveWindowState();
  void updateCursor(double seconds);
  void enterBackground();
  void enterForeground();
  void updateView();
  /// Returns whether the frame went to the window (or the offscreen target).
  bool drawFrame(const std::string* savePath);
  /// With a GPU the frame is kept in a picture of its own (what was presented
  /// is gone after the present); false when there is none to keep it in.
  [[nodiscard]] bool drawIntoCanvas();
  void releaseCanvas();
  [[nodiscard]] Vec2 toDesign(float pixelX, float pixelY) const;
  [[nodiscard]] bool createWindowAndRenderer();
  [[nodiscard]] bool isWindowHidden() const;
  [[nodiscard]] int touchIdFor(long long finger);

  Options _options;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> _renderer;
  std::unique_ptr<OffscreenTarget> _offscreen;
  std::unique_ptr<FrameRecord> _record;
  std::unique_ptr<DamageRedraw> _damage;
  std::unique_ptr<ChangedTiles> _changedTiles;
  SDL_Texture* _canvas = nullptr;
  std::unique_ptr<PartialPresent> _partialPresent;
  bool _quitRequested = false;
  bool _frameSaved = false;  // whether the last frame asked to be saved reached its file
  bool _shotFailed = false;  // the frame of Options::screenshotPath could not be written
  int _loopTicks = 0;
  uint64_t _loopLast = 0;
  int64_t _shownPixels = 0;  // handed to the window by the last drawFrame
  uint64_t _shownAt = 0;     // when it was, 0 when it was not
  std::unique_ptr<FramePacer> _pacer;
  bool _inBackground = false;
  /// Present waits for the display's refresh (no timer pacing needed).
  bool _vsync = false;
  int _vsyncFrames = 0;
  uint64_t _vsyncWindowStart = 0;
  FrameObserver _frameObserver;
  /// GL_RENDERER of this machine, read before SDL starts (empty when forced or without GL).
  std::string _probedGlRenderer;
  bool _mouseDown = false;
  std::map<long long, int> _fingers;
  int _nextTouchId = 1;
  bool _fullscreen = false;
  /// The window's size when it is not full screen: what is remembered.
  int _windowedWidth = 0;
  int _windowedHeight = 0;
  CursorIdle _cursorIdle;
  bool _cursorShown = true;
  /// Open game controllers by joystick instance id, and their left stick's two axes.
  struct Controller {
    void* handle = nullptr;
    StickAxis x;
    StickAxis y;
  };
  std::map<int, Controller> _controllers;
};

}  // namespace pw
