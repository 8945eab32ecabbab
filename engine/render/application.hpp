#pragma once
// The desktop runner: SDL start-up, a resizable window (or a headless frame),
// the renderer, input mapped to the director's touches and keys, the
// background/foreground hooks, and the main loop (fixed 1/60 s director ticks
// from real time, one drawing per display frame). A game subclasses it.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/types.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace pw {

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
  int run(const Options& options);
  /// Draws the running scene and writes it as a PNG now; false when it cannot.
  [[nodiscard]] bool saveFrame(const std::string& path);
  /// Called after every frame drawn in a window (nothing is recorded without one).
  void setFrameObserver(FrameObserver observer) { _frameObserver = std::move(observer); }
  /// Asks the loop to finish after the current frame.
  void quit() { _quitRequested = true; }

  [[nodiscard]] bool isHeadless() const { return _options.headless; }
  [[nodiscard]] SdlRenderer* getRenderer() const;
  /// The drawing surface's size in pixels.
  [[nodiscard]] Size getFrameSize() const;

 private:
  [[nodiscard]] bool start();
  void shutdown();
  void handleEvent(const SDL_Event& event);
  void enterBackground();
  void enterForeground();
  void updateView();
  void drawFrame(const std::string* savePath);
  [[nodiscard]] Vec2 toDesign(float pixelX, float pixelY) const;
  [[nodiscard]] bool createWindowAndRenderer();
  [[nodiscard]] bool isWindowHidden() const;
  [[nodiscard]] int touchIdFor(long long finger);

  Options _options;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> _renderer;
  std::unique_ptr<OffscreenTarget> _offscreen;
  bool _quitRequested = false;
  bool _inBackground = false;
  /// Present waits for the display's refresh (no timer pacing needed).
  bool _vsync = false;
  FrameObserver _frameObserver;
  /// GL_RENDERER of this machine, read before SDL starts (empty when forced or without GL).
  std::string _probedGlRenderer;
  bool _mouseDown = false;
  std::map<long long, int> _fingers;
  int _nextTouchId = 1;
};

}  // namespace pw
