#pragma once
// A picture in memory drawn by SDL's software renderer: the headless frame
// of tests and of the headless application mode, readable pixel by pixel.

#include <memory>
#include <string>

#include "engine/core/types.hpp"
#include "engine/render/sdl_renderer.hpp"

struct SDL_Surface;
struct SDL_Renderer;

namespace pw {

class OffscreenTarget {
 public:
  /// A width x height pixel frame; isValid() tells whether SDL made it.
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  [[nodiscard]] bool isValid() const { return _renderer != nullptr; }
  [[nodiscard]] int getWidth() const { return _width; }
  [[nodiscard]] int getHeight() const { return _height; }
  /// The engine renderer drawing into this frame.
  [[nodiscard]] SdlRenderer& getRenderer() { return *_renderer; }

  /// Finishes the pending SDL drawing so the pixels can be read.
  void flush();
  /// The pixel at (x, y), counted from the top-left corner; transparent black outside.
  [[nodiscard]] Color4B readPixel(int x, int y);
  /// Writes the frame as a PNG file; false (and one log line) when it cannot.
  [[nodiscard]] bool savePng(const std::string& path);
  /// The frame's pixels (ARGB8888), after flush().
  [[nodiscard]] SDL_Surface* getSurface() const { return _surface; }

 private:
  int _width;
  int _height;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _sdlRenderer = nullptr;
  std::unique_ptr<SdlRenderer> _renderer;
};

/// Writes any surface as a PNG file; false (and one log line) when it cannot.
[[nodiscard]] bool saveSurfacePng(SDL_Surface* surface, const std::string& path);

}  // namespace pw
