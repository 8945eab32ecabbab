#pragma once
// A hidden OpenGL window on an X server of the test's own, for tests that
// read back what GL drew. The test runner's dummy video driver is set in the
// environment (which wins over a hint), so it is switched to X11 for the
// window's life and put back after.

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "own_x_server.hpp"

namespace pw::test {

class GlTestWindow {
 public:
  GlTestWindow(const char* title, int width, int height, Uint32 rendererFlags = SDL_RENDERER_ACCELERATED) {
    if (_server.display().empty()) {
      _why = "no Xvfb to open a window on";
      return;
    }
    _driverWas = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    setenv("DISPLAY", _server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      _why = std::string("SDL: ") + SDL_GetError();
      return;
    }
    _window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    _renderer = _window ? SDL_CreateRenderer(_window, -1, rendererFlags) : nullptr;
    if (!_renderer) {
      _why = std::string("no GL window: ") + SDL_GetError();
    }
  }
  GlTestWindow(const GlTestWindow&) = delete;
  GlTestWindow& operator=(const GlTestWindow&) = delete;
  ~GlTestWindow() {
    if (_renderer) {
      SDL_DestroyRenderer(_renderer);
    }
    if (_window) {
      SDL_DestroyWindow(_window);
    }
    SDL_Quit();
    unsetenv("DISPLAY");
    if (_driverWas.empty()) {
      unsetenv("SDL_VIDEODRIVER");
    } else {
      setenv("SDL_VIDEODRIVER", _driverWas.c_str(), 1);
    }
  }

  /// No server (the test skips) when the display is empty; else why() is empty once the renderer is up.
  [[nodiscard]] bool hasServer() const { return !_server.display().empty(); }
  [[nodiscard]] const std::string& why() const { return _why; }
  [[nodiscard]] SDL_Renderer* renderer() const { return _renderer; }

 private:
  OwnXServer _server;
  std::string _driverWas;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::string _why;
};

}  // namespace pw::test
