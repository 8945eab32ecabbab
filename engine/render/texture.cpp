#include "engine/render/texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/base/log.hpp"

namespace pw {
namespace {

// Every live texture, so that a renderer can drop its copies before it ends.
// Textures are made and drawn on the main thread only.
// NOTE: never destroyed, so textures still held by other statics (the caches)
// can unregister themselves during exit.
std::vector<Texture*>& liveTextures() {
  static auto* textures = new std::vector<Texture*>();
  return *textures;
}

SDL_Surface* toEngineFormat(SDL_Surface* surface) {
  if (!surface) {
    return nullptr;
  }
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
    return surface;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return converted;
}

SDL_Renderer* g_onlyRenderer = nullptr;

}  // namespace

void Texture::holdPixelsOnlyIn(SDL_Renderer* renderer) { g_onlyRenderer = renderer; }

RefPtr<Texture> Texture::createWithFile(const std::string& path) {
  SDL_Surface* surface = toEngineFormat(IMG_Load(path.c_str()));
  if (!surface) {
    logError("Texture: cannot load image '%s': %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  RefPtr<Texture> texture = createWithSurface(surface);
  texture->_path = path;
  return texture;
}

RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface) {
  surface = toEngineFormat(surface);
  if (!surface) {
    return nullptr;
  }
  return RefPtr<Texture>(new Texture(surface));
}

Texture::Texture(SDL_Surface* surface) {
  takeSurface(surface);
  liveTextures().push_back(this);
  uploadIfHeldOnlyThere();
}

void Texture::takeSurface(SDL_Surface* surface) {
  static uint64_t nextPixelsId = 1;
  _pixelsId = nextPixelsId++;
  _mask = OpacityMask();
  _surface = surface;
  SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_NONE);
  _width = surface->w;
  _height = surface->h;
  _opaque = true;
  for (int y = 0; y < _height && _opaque; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch);
    for (int x = 0; x < _width; ++x) {
      if ((row[x] >> 24) != 0xFF) {
        _opaque = false;
        break;
      }
    }
  }
}

Texture::~Texture() {
  dropDeviceTexture();
  SDL_FreeSurface(_surface);
  auto& live = liveTextures();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool Texture::isRegionOpaque(int x, int y, int width, int height) const {
  if (_opaque) {
    return true;
  }
  if (!_surface) {
    return _mask.isRegionOpaque(x, y, width, height);
  }
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > _width || y + height > _height) {
    return false;
  }
  for (int row = y; row < y + height; ++row) {
    const auto* pixels =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(_surface->pixels) + row * _surface->pitch);
    for (int column = x; column < x + width; ++column) {
      if ((pixels[column] >> 24) != 0xFF) {
        return false;
      }
    }
  }
  return true;
}

Size Texture::getContentSize() const { return Size{static_cast<float>(_width), static_cast<float>(_height)}; }

void Texture::setSurface(SDL_Surface* surface) {
  surface = toEngineFormat(surface);
  if (!surface) {
    return;
  }
  dropDeviceTexture();
  _uploadFailedFor = nullptr;
  SDL_FreeSurface(_surface);
  takeSurface(surface);
  uploadIfHeldOnlyThere();
}

void Texture::uploadIfHeldOnlyThere() {
  if (g_onlyRenderer) {
    (void)getDeviceTexture(g_onlyRenderer);
  }
}

SDL_Texture* Texture::getDeviceTexture(SDL_Renderer* renderer) {
  if (_device && _deviceOwner == renderer) {
    return _device;
  }
  if (_uploadFailedFor == renderer) {
    return nullptr;
  }
  dropDeviceTexture();
  if (!_surface && !reloadPixels()) {
    _uploadFailedFor = renderer;
    logError("Texture: the pixels of '%s' were dropped and cannot be read again", _path.c_str());
    return nullptr;
  }
  _device = SDL_CreateTextureFromSurface(renderer, _surface);
  if (!_device) {
    _uploadFailedFor = renderer;  // logged once, not on every frame
    logError("Texture: cannot upload %dx%d texture '%s': %s", _width, _height, _path.c_str(), SDL_GetError());
    return nullptr;
  }
  _deviceOwner = renderer;
  SDL_SetTextureBlendMode(_device, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(_device, SDL_ScaleModeLinear);
  if (renderer == g_onlyRenderer) {
    dropPixelsAfterUpload();
  }
  return _device;
}

void Texture::dropPixelsAfterUpload() {
  if (!_opaque) {
    _mask = OpacityMask(_surface);
  }
  SDL_FreeSurface(_surface);
  _surface = nullptr;
}

bool Texture::reloadPixels() {
  if (_path.empty()) {
    return false;
  }
  SDL_Surface* surface = toEngineFormat(IMG_Load(_path.c_str()));
  if (!surface || surface->w != _width || surface->h != _height) {
    SDL_FreeSurface(surface);
    return false;
  }
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  _surface = surface;
  return true;
}

void Texture::releaseDeviceTextures(SDL_Renderer* renderer) {
  for (Texture* texture : liveTextures()) {
    if (texture->_deviceOwner == renderer || texture->_uploadFailedFor == renderer) {
      texture->dropDeviceTexture();
      texture->_uploadFailedFor = nullptr;
    }
  }
}

void Texture::dropDeviceTexture() {
  if (_device) {
    SDL_DestroyTexture(_device);
  }
  _device = nullptr;
  _deviceOwner = nullptr;
}

}  // namespace pw
