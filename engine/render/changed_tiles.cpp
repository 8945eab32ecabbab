/*
 * Copies regions of a surface into one tightly packed buffer, then compares that copy with the
 * surface after drawing. The buffer stores no positions, so findChanged must walk the regions in
 * the order keep stored them, on a surface of the same size and pixel format. The copy stays until
 * the next keep.
 */
#include "engine/render/changed_tiles.hpp"

#include <algorithm>
#include <cstring>

namespace pw {
namespace {

const uint8_t* rowAt(const SDL_Surface& surface, int x, int y) {
  return static_cast<const uint8_t*>(surface.pixels) + static_cast<ptrdiff_t>(y) * surface.pitch +
         static_cast<ptrdiff_t>(x) * surface.format->BytesPerPixel;
}

}  // namespace

void ChangedTiles::keep(const SDL_Surface& surface, std::span<const SDL_Rect> regions) {
  _regions.clear();
  _pixels.clear();
  const SDL_Rect whole{0, 0, surface.w, surface.h};
  const size_t pixelBytes = surface.format->BytesPerPixel;
  for (const SDL_Rect& wanted : regions) {
    SDL_Rect region{0, 0, 0, 0};
    if (!SDL_IntersectRect(&wanted, &whole, &region)) {
      continue;
    }
    // The cut region is stored, not the wanted one, so its size matches the bytes copied below.
    _regions.push_back(region);
    const size_t rowBytes = static_cast<size_t>(region.w) * pixelBytes;
    for (int y = region.y; y < region.y + region.h; ++y) {
      const uint8_t* row = rowAt(surface, region.x, y);
      _pixels.insert(_pixels.end(), row, row + rowBytes);
    }
  }
}

const std::vector<SDL_Rect>& ChangedTiles::findChanged(const SDL_Surface& surface) {
  _changed.clear();
  const size_t pixelBytes = surface.format->BytesPerPixel;
  size_t offset = 0;
  for (const SDL_Rect& region : _regions) {
    const size_t rowBytes = static_cast<size_t>(region.w) * pixelBytes;
    const int right = region.x + region.w;
    const int bottom = region.y + region.h;
    // Steps to the next grid line, not by a fixed 16: a region from x 10 to 40 gives widths 6, 16
    // and 8.
    for (int top = region.y; top < bottom; top = (top / kTile + 1) * kTile) {
      const int rows = std::min(bottom, (top / kTile + 1) * kTile) - top;
      bool open = false;  // the last tile of this row of tiles changed: a changed neighbour joins it
      for (int left = region.x; left < right; left = (left / kTile + 1) * kTile) {
        const int width = std::min(right, (left / kTile + 1) * kTile) - left;
        const size_t column = static_cast<size_t>(left - region.x) * pixelBytes;
        bool differs = false;
        for (int y = top; y < top + rows && !differs; ++y) {
          const uint8_t* kept =
              _pixels.data() + offset + static_cast<size_t>(y - region.y) * rowBytes + column;
          differs = std::memcmp(kept, rowAt(surface, left, y), static_cast<size_t>(width) * pixelBytes) != 0;
        }
        // Widening is enough, as tiles in this row share top and height; open starts false per
        // row, so rows and regions never merge.
        if (differs && open) {
          _changed.back().w += width;
        } else if (differs) {
          _changed.push_back(SDL_Rect{left, top, width, rows});
        }
        open = differs;
      }
    }
    // Skips this region's whole copy, changed or not, to reach the next one's first byte.
    offset += rowBytes * static_cast<size_t>(region.h);
  }
  return _changed;
}

}  // namespace pw
