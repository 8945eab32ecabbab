/*
 * Packs the alpha of an ARGB8888 surface into one bit per pixel, then answers whether a rectangle
 * is wholly opaque without needing the surface again.
 */
#include "engine/render/opacity_mask.hpp"

#include <SDL.h>

#include <cstddef>

namespace pw {

OpacityMask::OpacityMask(const SDL_Surface* surface) {
  // Leaves the mask empty, and every query on it answers false.
  if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    return;
  }
  _width = surface->w;
  _height = surface->h;
  // Rounded up so that each row starts on its own word: 65 pixels take (65 + 63) / 64 = 2 words.
  _wordsPerRow = (static_cast<size_t>(_width) + 63) / 64;
  _bits.assign(_wordsPerRow * static_cast<size_t>(_height), 0);
  for (int y = 0; y < _height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    uint64_t* words = _bits.data() + static_cast<size_t>(y) * _wordsPerRow;
    for (int x = 0; x < _width; ++x) {
      if ((row[x] >> 24) == 0xFF) {
        words[x / 64] |= uint64_t{1} << (x % 64);
      }
    }
  }
}

bool OpacityMask::isRegionOpaque(int x, int y, int width, int height) const {
  // Summed in 64 bits, so a huge width cannot overflow and pass the check.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t{x} + width > _width ||
      int64_t{y} + height > _height) {
    return false;
  }
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      if (!isOpaque(column, row)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace pw
