/*
 * Moves pictures between PNG files and memory through the stb libraries, finds the part of a
 * picture that shows, and copies such a part with its edge repeated around it. Everything here
 * shares one layout, four bytes per pixel and no padding between rows, and reaches it through
 * pixelAt.
 */
#include "atlas_packer/image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace atlas {

// Does no bounds check, so the caller keeps x and y inside the picture. With width 10, pixel (3,
// 2) starts at byte (2 * 10 + 3) * 4 = 92.
std::uint8_t* Image::pixelAt(int x, int y) {
  return pixels.data() +
         (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

const std::uint8_t* Image::pixelAt(int x, int y) const {
  return pixels.data() +
         (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

std::optional<Image> loadPng(const std::string& path) {
  int w = 0;
  int h = 0;
  int channels = 0;
  // The final 4 makes stb deliver RGBA whatever the file holds, so sizes below use 4 and not
  // channels.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return image;
}

bool savePng(const std::string& path, const Image& image) {
  stbi_write_png_compression_level = 8;
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) !=
         0;
}

Rect findOpaqueBounds(const Image& image) {
  int minX = image.width;
  int minY = image.height;
  int maxX = -1;
  int maxY = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.pixelAt(x, y)[3] != 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  // maxX is still -1 only when no pixel had any alpha.
  if (maxX < 0) {
    return Rect{0, 0, 1, 1};
  }
  return Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

void blitExtruded(const Image& from, Rect src, Image& to, int x, int y, int extrude) {
  for (int row = -extrude; row < src.h + extrude; ++row) {
    // Clamping repeats the edge: with src.h 3 and extrude 1, rows -1 to 3 read 0, 0, 1, 2, 2. src
    // must be at least 1x1, or the clamp range is reversed.
    const int sy = src.y + std::clamp(row, 0, src.h - 1);
    for (int col = -extrude; col < src.w + extrude; ++col) {
      const int sx = src.x + std::clamp(col, 0, src.w - 1);
      const int tx = x + col;
      const int ty = y + row;
      if (tx < 0 || ty < 0 || tx >= to.width || ty >= to.height) {
        continue;
      }
      std::memcpy(to.pixelAt(tx, ty), from.pixelAt(sx, sy), 4);
    }
  }
}

}  // namespace atlas
