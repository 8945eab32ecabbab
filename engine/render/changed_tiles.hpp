#pragma once
// Which parts of the rectangles drawn again really changed. Their pixels are
// kept before a frame is drawn into them and compared after it, tile by
// tile (16 x 16, on a grid of the whole output): only the tiles that changed
// go to the screen, and a frame drawn again to the very same pixels (a lamp
// lit in the colour behind it, a picture moving under an opaque one, a title
// drawn again on the same pixels) is not shown at all.

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace pw {

class ChangedTiles {
 public:
  static constexpr int kTile = 16;

  /// Keeps the pixels of regions (output pixels; cut to the surface) as they are now.
  void keep(const SDL_Surface& surface, std::span<const SDL_Rect> regions);
  /// The tiles of the kept regions whose pixels differ now, each cut to its
  /// region, neighbours in a row of tiles joined; empty when nothing changed.
  [[nodiscard]] const std::vector<SDL_Rect>& findChanged(const SDL_Surface& surface);

 private:
  std::vector<SDL_Rect> _regions;
  std::vector<uint8_t> _pixels;
  std::vector<SDL_Rect> _changed;
};

}  // namespace pw
