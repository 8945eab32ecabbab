/*
 * Builds a drawing target in three stages, each resting on the one before: a surface, SDL's
 * software renderer on it, and the engine renderer on that. A failed stage is logged and leaves
 * the later ones null, which is why isValid() looks only at the last. Call flush() before
 * readPixel(), which does not flush by itself; savePng() does.
 */
#include "engine/render/offscreen_target.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/log.hpp"

namespace pw {

OffscreenTarget::OffscreenTarget(int width, int height) : _width(width), _height(height) {
  _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!_surface) {
    logError("OffscreenTarget: cannot make a %dx%d frame: %s", width, height, SDL_GetError());
    return;
  }
  _sdlRenderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_sdlRenderer) {
    logError("OffscreenTarget: no software renderer: %s", SDL_GetError());
    return;
  }
  _renderer = std::make_unique<SdlRenderer>(_sdlRenderer);
}

OffscreenTarget::~OffscreenTarget() {
  _renderer.reset();  // drops the device textures before their renderer goes
  if (_sdlRenderer) {
    SDL_DestroyRenderer(_sdlRenderer);
  }
  if (_surface) {
    SDL_FreeSurface(_surface);
  }
}

void OffscreenTarget::flush() {
  if (!_renderer) {
    return;
  }
  _renderer->endFrame();
  SDL_RenderFlush(_sdlRenderer);
}

Color4B OffscreenTarget::readPixel(int x, int y) {
  if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) {
    return Color4B{0, 0, 0, 0};
  }
  // Rows are stepped by pitch, in bytes, because SDL may pad them. With a pitch of 400, pixel (3,
  // 2) starts at byte 2 * 400 + 3 * 4 = 812.
  const auto* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
  Uint32 pixel = 0;
  SDL_memcpy(&pixel, row + x * 4, sizeof pixel);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(pixel, _surface->format, &r, &g, &b, &a);
  return Color4B{r, g, b, a};
}

bool OffscreenTarget::savePng(const std::string& path) {
  flush();
  return saveSurfacePng(_surface, path);
}

bool saveSurfacePng(SDL_Surface* surface, const std::string& path) {
  // The null test comes first so that SDL_image is not called without a surface; the log line then
  // says "no frame".
  if (!surface || IMG_SavePNG(surface, path.c_str()) != 0) {
    logError("Frame: cannot write PNG '%s': %s", path.c_str(), surface ? IMG_GetError() : "no frame");
    return false;
  }
  return true;
}

}  // namespace pw
