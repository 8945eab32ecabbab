#pragma once
// Which pixels of a picture are fully opaque, one bit each: what is left of
// a picture's pixels once the picture lives only on the renderer, enough to
// answer "does this rectangle cover what is under it" at 1/32 of the size.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace pw {

class OpacityMask {
 public:
  OpacityMask() = default;
  /// The mask of an ARGB8888 surface.
  explicit OpacityMask(const SDL_Surface* surface);

  [[nodiscard]] bool empty() const { return _width == 0; }
  /// True when every pixel of the rectangle (pixels, y down) is fully opaque; false outside the picture.
  [[nodiscard]] bool isRegionOpaque(int x, int y, int width, int height) const;
  [[nodiscard]] size_t getByteSize() const { return _bits.size() * sizeof(uint64_t); }

 private:
  [[nodiscard]] bool isOpaque(int x, int y) const {
    const size_t bit = static_cast<size_t>(y) * _wordsPerRow * 64 + static_cast<size_t>(x);
    return (_bits[bit / 64] >> (bit % 64) & 1u) != 0;
  }

  int _width = 0;
  int _height = 0;
  size_t _wordsPerRow = 0;
  std::vector<uint64_t> _bits;
};

}  // namespace pw
