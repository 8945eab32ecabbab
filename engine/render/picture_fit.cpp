/*
 * Shrinks a picture into a box by averaging the source pixels under each new one. The new size is
 * settled by fittedSize alone, and fitPicture makes a surface of exactly that size. The source is
 * then walked once from top to bottom, summing into one slot per new column, and a new row is
 * written when its band of source rows is done.
 */
#include "engine/render/picture_fit.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pw {

void fittedSize(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight) {
  outWidth = width;
  outHeight = height;
  if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0 ||
      (width <= maxWidth && height <= maxHeight)) {
    return;
  }
  // The tighter side decides: 4000 x 3000 into 1000 x 1000 takes min(0.25, 0.333) and gives 1000 x
  // 750.
  const double scale =
      std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  // A very thin picture would round to nothing, so at least 1 is kept: 4000 x 2 into 100 x 100 has
  // a height of 0.05 before rounding.
  outWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, maxWidth);
  outHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, maxHeight);
}

SDL_Surface* fitPicture(const SDL_Surface* picture, int maxWidth, int maxHeight) {
  int w = 0;
  int h = 0;
  fittedSize(picture->w, picture->h, maxWidth, maxHeight, w, h);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out == nullptr) {
    return nullptr;
  }
  // Each new row gathers a band of source rows; each new column a band of
  // source columns. Sums are kept per new column for the current new row.
  struct Sum {
    uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
  };
  std::vector<Sum> sums(static_cast<size_t>(w));
  std::vector<int> columnOf(static_cast<size_t>(picture->w));
  for (int x = 0; x < picture->w; ++x) {
    // Ten columns into four map to 0 0 0 1 1 2 2 2 3 3.
    columnOf[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * w / picture->w);
  }
  int sourceY = 0;
  for (int y = 0; y < h; ++y) {
    // At least one source row each, however the division rounds.
    const int endY = std::min(
        picture->h, std::max(static_cast<int>(static_cast<int64_t>(y + 1) * picture->h / h), sourceY + 1));
    std::fill(sums.begin(), sums.end(), Sum{});
    for (; sourceY < endY; ++sourceY) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                                        static_cast<ptrdiff_t>(sourceY) * picture->pitch);
      for (int x = 0; x < picture->w; ++x) {
        const Uint32 p = row[x];
        const uint64_t a = p >> 24;
        Sum& s = sums[static_cast<size_t>(columnOf[static_cast<size_t>(x)])];
        s.a += a;
        s.r += ((p >> 16) & 0xFF) * a;
        s.g += ((p >> 8) & 0xFF) * a;
        s.b += (p & 0xFF) * a;
        ++s.n;
      }
    }
    auto* outRow =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < w; ++x) {
      const Sum& s = sums[static_cast<size_t>(x)];
      // A fully transparent band would otherwise divide by zero below.
      if (s.n == 0 || s.a == 0) {
        outRow[x] = 0;
        continue;
      }
      // Opacity is averaged over the pixel count, colour over the summed opacity: one opaque red
      // and one clear pixel give alpha 128 with red still 255.
      const auto a = static_cast<Uint32>((s.a + s.n / 2) / s.n);
      const auto r = static_cast<Uint32>((s.r + s.a / 2) / s.a);
      const auto g = static_cast<Uint32>((s.g + s.a / 2) / s.a);
      const auto b = static_cast<Uint32>((s.b + s.a / 2) / s.a);
      outRow[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return out;
}

}  // namespace pw
