#pragma once

#include <optional>
#include <vector>

namespace atlas {

// A box to place: its size in pixels; the placement comes back in x and y.
struct PackBox {
  int w = 0;
  int h = 0;
  int x = -1;
  int y = -1;
};

// Places every box inside a width x height texture by the skyline bottom-left rule,
// in the order given; true when all fit. Same boxes in the same order give the same places.
[[nodiscard]] bool packSkyline(std::vector<PackBox>& boxes, int width, int height);

// The texture sizes tried for a pack, powers of two from 64 up to maxSize on each side,
// smallest area first and squarer first among equal areas.
[[nodiscard]] std::vector<std::pair<int, int>> listTextureSizes(int maxSize);

}  // namespace atlas
