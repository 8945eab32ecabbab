/*
 * Holds a picture as a surface, as one renderer's device copy, as both, or as neither, with just
 * its size, path and opacity facts left. getDeviceTexture uploads on demand and, for the renderer
 * set by holdPixelsOnlyIn, frees the surface afterwards. releasePixels and holdPixels let go of a
 * file's picture and bring it back, through readStraightInto or reloadPixels. Both constructors
 * enter the texture in a shared list, through which releaseDeviceTextures drops the copies of a
 * renderer; it has to run before that renderer is destroyed.
 */
#include "engine/render/texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/render/picture_measure.hpp"
#include "engine/render/png_rows.hpp"
#include "engine/services/file_utils.hpp"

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

// Takes ownership of its argument: the surface comes back as it is, or is freed once converted.
// After a null result the caller has nothing left to free.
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

// The width and height a PNG's header declares, or nothing when the data is
// not a PNG with its IHDR chunk first.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSize(std::string_view data) {
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
  if (data.size() < 24 || data.substr(0, 8) != kSignature || data.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  const auto bigEndian = [&data](size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
      // The cast keeps bytes above 0x7F from being sign-extended where char is signed. Bytes 00 00
      // 02 00 give 512.
      value = value << 8 | static_cast<unsigned char>(data[at + i]);
    }
    return value;
  };
  return std::pair{bigEndian(16), bigEndian(20)};
}

// The wide parameter keeps a header's 32-bit value positive: 4294967295 is refused as too large
// instead of turning into -1.
bool sideFits(long long side) { return side > 0 && side <= Texture::kMaxSide; }

// Not owned. releaseDeviceTextures leaves it set, so whoever ends this renderer also has to call
// holdPixelsOnlyIn(nullptr).
SDL_Renderer* g_onlyRenderer = nullptr;

// Starts at 1, so an id is never equal to the 0 a texture has before it gets pixels.
uint64_t newPixelsId() {
  static uint64_t next = 1;
  return next++;
}

}  // namespace

// Uploads nothing by itself: textures that already have a surface keep it until they are next
// drawn with this renderer.
void Texture::holdPixelsOnlyIn(SDL_Renderer* renderer) { g_onlyRenderer = renderer; }

SDL_Surface* Texture::loadSurface(const std::string& path, std::string& error) {
  using Status = FileUtils::FileRead::Status;
  const FileUtils::FileRead read = FileUtils::readRegularFile(path, kMaxFileBytes);
  switch (read.status) {
    case Status::Ok:
      break;
    case Status::NotRegular:
      error = "not a regular file";
      return nullptr;
    case Status::TooLarge:
      error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
      return nullptr;
    case Status::Absent:
    case Status::Failed:
      error = std::strerror(read.error);
      return nullptr;
  }
  // A small file can declare a picture of gigabytes; its header says so first,
  // and only the decoder of its own kind reads it.
  const std::optional<PictureMeasure> measure = measurePicture(read.text, error);
  if (!measure || !fitsLimits(*measure, {kMaxSide, static_cast<std::uint64_t>(kMaxSide) * kMaxSide}, error)) {
    return nullptr;
  }
  // Reads from read.text in place, so read has to live until decoding ends. kMaxFileBytes keeps
  // the size within an int.
  SDL_RWops* source = SDL_RWFromConstMem(read.text.data(), static_cast<int>(read.text.size()));
  SDL_Surface* surface = nullptr;
  if (source != nullptr) {
    switch (measure->format) {
      case PictureFormat::Png:
        surface = IMG_LoadPNG_RW(source);
        break;
      case PictureFormat::Jpeg:
        surface = IMG_LoadJPG_RW(source);
        break;
      case PictureFormat::Gif:
        surface = IMG_LoadGIF_RW(source);
        break;
    }
    // The IMG_Load functions for a single format leave the source open, so it is closed here
    // whether or not decoding worked.
    SDL_RWclose(source);
  }
  if (!surface) {
    error = IMG_GetError();
    return nullptr;
  }
  // The earlier check used the size measured from the file; this one uses the surface the decoder
  // really made.
  if (!sideFits(surface->w) || !sideFits(surface->h)) {
    error = "a picture of " + std::to_string(surface->w) + " x " + std::to_string(surface->h) +
            " pixels is larger than " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide);
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

RefPtr<Texture> Texture::createWithFile(const std::string& path) {
  std::string error;
  SDL_Surface* surface = toEngineFormat(loadSurface(path, error));
  if (!surface) {
    logError("Texture: cannot load image '%s': %s", path.c_str(),
             error.empty() ? SDL_GetError() : error.c_str());
    return nullptr;
  }
  RefPtr<Texture> texture = createWithSurface(surface);
  // Set after construction, when the surface may already be uploaded and dropped; from here on the
  // pixels can be read again. texture is not null, since loadSurface checked the sides and the
  // format is already the engine's.
  texture->_path = path;
  return texture;
}

RefPtr<Texture> Texture::createUnread(const std::string& path) {
  const FileUtils::FileRead read = FileUtils::readRegularFile(path, kMaxFileBytes);
  const auto size = read.status == FileUtils::FileRead::Status::Ok ? pngSize(read.text) : std::nullopt;
  if (!size || !sideFits(size->first) || !sideFits(size->second)) {
    logError("Texture: '%s' is no PNG of at most %d x %d pixels", path.c_str(), kMaxSide, kMaxSide);
    return nullptr;
  }
  return RefPtr<Texture>(new Texture(path, static_cast<int>(size->first), static_cast<int>(size->second)));
}

// Starts out released, with opacity unknown: the first read then looks through the pixels, and
// nothing is uploaded here.
Texture::Texture(std::string path, int width, int height)
    : _released(true), _width(width), _height(height), _path(std::move(path)) {
  _pixelsId = newPixelsId();
  liveTextures().push_back(this);
}

// Owns the surface from the call on, so a refused one is freed here and the caller must not touch
// it again.
RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface) {
  if (surface && (!sideFits(surface->w) || !sideFits(surface->h))) {
    logError("Texture: refusing a %d x %d picture (at most %d x %d)", surface->w, surface->h, kMaxSide,
             kMaxSide);
    SDL_FreeSurface(surface);
    return nullptr;
  }
  surface = toEngineFormat(surface);
  if (!surface) {
    return nullptr;
  }
  return RefPtr<Texture>(new Texture(surface, nullptr));
}

RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface, bool opaque) {
  // A surface in another format is converted first, and its opacity is then looked up instead of
  // taken from the argument.
  if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    return createWithSurface(surface);
  }
  if (!sideFits(surface->w) || !sideFits(surface->h)) {
    return createWithSurface(surface);  // refused there, with its log line
  }
  // The address of the parameter is enough, because the constructor reads it and does not keep it.
  return RefPtr<Texture>(new Texture(surface, &opaque));
}

bool Texture::isSurfaceOpaque(const SDL_Surface* surface) {
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] >> 24) != 0xFF) {
        return false;
      }
    }
  }
  return true;
}

Texture::Texture(SDL_Surface* surface, const bool* knownOpaque) {
  takeSurface(surface, knownOpaque);
  liveTextures().push_back(this);
  uploadIfHeldOnlyThere();
}

// Does not free the former surface: setSurface does so first. The new id and the emptied mask
// belong together, as both describe the pixels now replaced.
void Texture::takeSurface(SDL_Surface* surface, const bool* knownOpaque) {
  _pixelsId = newPixelsId();
  _mask = OpacityMask();
  _surface = surface;
  SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_NONE);
  _width = surface->w;
  _height = surface->h;
  if (knownOpaque != nullptr) {
    _opacityKnown = true;
    _opaque = *knownOpaque;
  } else {
    learnOpacity(_surface);
  }
}

// Stops at the first pixel that is not opaque. _width and _height must already match the pixels
// passed in.
void Texture::learnOpacity(const SDL_Surface* pixels) {
  _opacityKnown = true;
  _opaque = true;
  for (int y = 0; y < _height && _opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * pixels->pitch);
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
  // Comes before the bounds test, so an opaque picture answers true even for a rectangle outside
  // it.
  if (_opaque) {
    return true;
  }
  if (!_surface) {
    return _mask.isRegionOpaque(x, y, width, height);
  }
  // The sums are made in 64 bits: x = 2147483647 with width 1 compares as 2147483648 instead of
  // overflowing an int.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t{x} + width > _width ||
      int64_t{y} + height > _height) {
    return false;
  }
  for (int row = y; row < y + height; ++row) {
    const auto* pixels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(_surface->pixels) +
                                                         static_cast<std::ptrdiff_t>(row) * _surface->pitch);
    for (int column = x; column < x + width; ++column) {
      if ((pixels[column] >> 24) != 0xFF) {
        return false;
      }
    }
  }
  return true;
}

Size Texture::getContentSize() const { return Size{static_cast<float>(_width), static_cast<float>(_height)}; }

// Owns the surface passed in. A null one, or one that cannot be converted, leaves the present
// picture as it was.
void Texture::setSurface(SDL_Surface* surface) {
  surface = toEngineFormat(surface);
  if (!surface) {
    return;
  }
  dropDeviceTexture();
  // New pixels deserve a new try, even on a renderer that failed with the old ones.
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

// There is one device copy at a time: asking for another renderer destroys the copy made for the
// previous one, so drawing by turns with two renderers uploads on every switch.
SDL_Texture* Texture::getDeviceTexture(SDL_Renderer* renderer) {
  if (_device && _deviceOwner == renderer) {
    return _device;
  }
  if (_uploadFailedFor == renderer) {
    return nullptr;
  }
  dropDeviceTexture();
  if (_released && !_drawnWhileReleased) {
    // Whoever released it thought nothing would show it; the picture still comes, a little late.
    _drawnWhileReleased = true;
    logDebug("Texture: '%s' is drawn while released; read again", _path.c_str());
  }
  // Skips the surface altogether, so a large picture is not held twice while loading. A null
  // result falls through to the ordinary reload below.
  if (!_surface && renderer == g_onlyRenderer) {
    if (SDL_Texture* direct = readStraightInto(renderer)) {
      _device = direct;
      _deviceOwner = renderer;
      _released = false;
      SDL_SetTextureBlendMode(_device, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(_device, SDL_ScaleModeLinear);
      return _device;
    }
  }
  if (!_surface && !reloadPixels()) {
    _uploadFailedFor = renderer;
    logError("Texture: the pixels of '%s' were dropped and cannot be read again", _path.c_str());
    return nullptr;
  }
  _released = false;
  _device = SDL_CreateTextureFromSurface(renderer, _surface);
  if (!_device) {
    _uploadFailedFor = renderer;  // logged once, not on every frame
    logError("Texture: cannot upload %dx%d texture '%s': %s", _width, _height, _path.c_str(), SDL_GetError());
    return nullptr;
  }
  _deviceOwner = renderer;
  SDL_SetTextureBlendMode(_device, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(_device, SDL_ScaleModeLinear);
  // For any other renderer the surface stays, ready for the next upload.
  if (renderer == g_onlyRenderer) {
    dropPixelsAfterUpload();
  }
  return _device;
}

// Refuses a picture without a path, since its pixels could not be brought back.
bool Texture::releasePixels() {
  if (_path.empty()) {
    return false;
  }
  if (!_surface && !_device) {
    _released = true;  // a renderer that ended took its copy already
    return true;
  }
  // The mask has to be made while the surface still exists; afterwards isRegionOpaque has nothing
  // else to ask.
  if (_surface && !_opaque && _mask.empty()) {
    _mask = OpacityMask(_surface);
  }
  dropDeviceTexture();
  _uploadFailedFor = nullptr;
  SDL_FreeSurface(_surface);
  _surface = nullptr;
  _released = true;
  return true;
}

bool Texture::holdPixels() {
  // Not released does not mean present: a texture whose only copy went with its renderer gives
  // false here.
  if (!_released) {
    return hasPixels();
  }
  if (g_onlyRenderer) {
    _released = false;  // asked for, not drawn by surprise
    return getDeviceTexture(g_onlyRenderer) != nullptr;
  }
  if (!reloadPixels()) {
    logError("Texture: the pixels of '%s' cannot be read again", _path.c_str());
    return false;
  }
  _released = false;
  return true;
}

// Decodes a PNG directly into a locked streaming texture. nullptr means that this way is closed,
// and getDeviceTexture then tries a surface.
SDL_Texture* Texture::readStraightInto(SDL_Renderer* renderer) {
  // Only a software renderer's texture is plain pixels to lock; another one would keep a copy beside it.
  SDL_RendererInfo info;
  if (_path.empty() || SDL_GetRendererInfo(renderer, &info) != 0 ||
      (info.flags & SDL_RENDERER_SOFTWARE) == 0) {
    return nullptr;
  }
  const FileUtils::FileRead read = FileUtils::readRegularFile(_path, kMaxFileBytes);
  const auto size = read.status == FileUtils::FileRead::Status::Ok ? pngSize(read.text) : std::nullopt;
  // The size was given out when the texture was made, and the decoder writes into a buffer of
  // exactly that size, so a file that has changed size since is not accepted.
  if (!size || size->first != static_cast<std::uint32_t>(_width) ||
      size->second != static_cast<std::uint32_t>(_height)) {
    return nullptr;  // the usual way reads it, or says why not
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, _width, _height);
  void* pixels = nullptr;
  int pitch = 0;
  if (texture == nullptr || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    if (texture != nullptr) {
      SDL_DestroyTexture(texture);
    }
    return nullptr;
  }
  std::string error;
  bool ok = decodePngRows(read.text, pixels, pitch, _width, _height, error);
  // Opacity and mask outlive the pixels, so only the first read pays for the scan. It has to come
  // before the unlock, after which the pixel pointer is no longer valid.
  if (ok && (!_opacityKnown || (!_opaque && _mask.empty()))) {
    // The same pixels seen as a surface, without a copy, for what is learnt from them.
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, _width, _height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    ok = view != nullptr;
    if (view != nullptr) {
      if (!_opacityKnown) {
        learnOpacity(view);
      }
      if (!_opaque && _mask.empty()) {
        _mask = OpacityMask(view);
      }
      // Frees only the view; the pixels belong to the locked texture.
      SDL_FreeSurface(view);
    }
  }
  SDL_UnlockTexture(texture);
  if (!ok) {
    logError("Texture: cannot decode '%s' into the renderer: %s", _path.c_str(), error.c_str());
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

// For a picture without a path, the device copy is from here on the sole holder of its pixels.
void Texture::dropPixelsAfterUpload() {
  // The mask only changes with the pixels, and a picture read again has the same ones.
  if (!_opaque && _mask.empty()) {
    _mask = OpacityMask(_surface);
  }
  SDL_FreeSurface(_surface);
  _surface = nullptr;
}

// Brings back the same picture, so the id, the mask and any known opacity stay as they are. A file
// whose size no longer matches is refused, because callers already rely on _width and _height.
bool Texture::reloadPixels() {
  if (_path.empty()) {
    return false;
  }
  std::string error;
  SDL_Surface* surface = toEngineFormat(loadSurface(_path, error));
  if (!surface || surface->w != _width || surface->h != _height) {
    SDL_FreeSurface(surface);
    return false;
  }
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  _surface = surface;
  if (!_opacityKnown) {
    learnOpacity(_surface);
  }
  return true;
}

void Texture::releaseDeviceTextures(SDL_Renderer* renderer) {
  for (Texture* texture : liveTextures()) {
    // A failure mark is cleared as well: a later renderer may get the same address and would
    // otherwise be refused without a try.
    if (texture->_deviceOwner == renderer || texture->_uploadFailedFor == renderer) {
      texture->dropDeviceTexture();
      texture->_uploadFailedFor = nullptr;
    }
  }
}

// Owner and copy are cleared together, so that a set _deviceOwner always goes with a live _device.
void Texture::dropDeviceTexture() {
  if (_device) {
    SDL_DestroyTexture(_device);
  }
  _device = nullptr;
  _deviceOwner = nullptr;
}

}  // namespace pw
