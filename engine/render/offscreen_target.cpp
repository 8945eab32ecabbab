/*
 * Renders into an SDL surface through a software renderer and turns surfaces into PNG files. The
 * constructor builds a chain of surface, SDL renderer and engine renderer, and the destructor
 * takes it down in reverse. Pixels are read straight from the surface, so pending drawing must be
 * flushed first: savePng() does that itself, readPixel() does not. A PNG is encoded whole into a
 * string before the file is opened, so a failed encoding leaves an existing file as it was.
 */
#include "engine/render/offscreen_target.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/base/log.hpp"

namespace pw {

// A failed step returns early and leaves _renderer null, which is what isValid() tests; the parts
// already made stay for the destructor to free.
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
  // The engine renderer ends its frame first, so that anything it still hands to SDL is covered by
  // SDL's own flush.
  _renderer->endFrame();
  SDL_RenderFlush(_sdlRenderer);
}

Color4B OffscreenTarget::readPixel(int x, int y) {
  if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) {
    return Color4B{0, 0, 0, 0};
  }
  // Rows lie pitch bytes apart, which can be more than width * 4. With a pitch of 400, pixel (3,
  // 2) starts at byte 2 * 400 + 3 * 4 = 812.
  const auto* row =
      static_cast<const Uint8*>(_surface->pixels) + static_cast<std::ptrdiff_t>(y) * _surface->pitch;
  Uint32 pixel = 0;
  SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(pixel, _surface->format, &r, &g, &b, &a);
  return Color4B{r, g, b, a};
}

bool OffscreenTarget::savePng(const std::string& path) {
  flush();
  return saveSurfacePng(_surface, path);
}

namespace {

// An SDL stream that appends what is written to a string: the picture is
// encoded in memory first, so that every failure to put it in the file
// (a missing folder, a full disk) is seen, which a buffered file hides.
SDL_RWops* openStringWriter(std::string& out) {
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) {
    return nullptr;
  }
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &out;
  stream->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  stream->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
    // Only asking where the end is; the encoder never goes back.
    auto* text = static_cast<std::string*>(self->hidden.unknown.data1);
    // Writes only append, so the current place and the end are the same; a seek from the start
    // fails.
    return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(text->size()) : -1;
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // SDL counts objects here, not bytes: 3 objects of 4 bytes append 12 bytes and return 3.
    return count;
  };
  // Frees only the stream; the string belongs to the caller and must outlive it.
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

// Writes the bytes to path (created or emptied); the reason when it cannot.
std::string writeAll(const std::string& path, const std::string& bytes) {
  // An existing file is emptied here, so a failure further down leaves it empty or cut short.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    return std::strerror(errno);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // write() may take fewer bytes than asked, so each round goes on from done; a call interrupted
    // by a signal is simply repeated.
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      // The reason is copied before close(), which may change errno.
      std::string why = written < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return why;
    }
    done += static_cast<size_t>(written);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(fd) != 0) {
    return std::strerror(errno);
  }
  return {};
}

}  // namespace

bool saveSurfacePng(SDL_Surface* surface, const std::string& path) {
  std::string bytes;
  SDL_RWops* stream = surface != nullptr ? openStringWriter(bytes) : nullptr;
  // The 1 tells SDL_image to close the stream, which frees it through the close callback.
  if (stream == nullptr || IMG_SavePNG_RW(surface, stream, 1) != 0) {
    logError("Frame: cannot write PNG '%s': %s", path.c_str(), surface ? IMG_GetError() : "no frame");
    return false;
  }
  const std::string failure = writeAll(path, bytes);
  if (!failure.empty()) {
    logError("Frame: cannot write PNG '%s': %s", path.c_str(), failure.c_str());
    return false;
  }
  return true;
}

}  // namespace pw
