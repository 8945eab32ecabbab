#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace atlas {

// An 8-bit RGBA picture in memory, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  [[nodiscard]] std::uint8_t* pixelAt(int x, int y);
  [[nodiscard]] const std::uint8_t* pixelAt(int x, int y) const;
};

// A rectangle in pixels, y down.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// Reads a PNG file as RGBA; nothing when the file is missing or unreadable.
[[nodiscard]] std::optional<Image> loadPng(const std::string& path);

// Writes RGBA pixels as PNG with a fixed compression level, so that equal pixels give equal bytes.
[[nodiscard]] bool savePng(const std::string& path, const Image& image);

// The smallest rectangle holding every pixel whose alpha is not 0; a fully transparent picture keeps a 1x1
// rectangle at its top-left corner.
[[nodiscard]] Rect findOpaqueBounds(const Image& image);

// Copies the rectangle src of from into to with its top-left corner at (x, y), then repeats its edge pixels
// extrude pixels outward.
void blitExtruded(const Image& from, Rect src, Image& to, int x, int y, int extrude);

}  // namespace atlas
