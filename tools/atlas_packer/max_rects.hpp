#pragma once

#include <utility>
#include <vector>

namespace atlas {

// A box to place: its size in pixels; the placement comes back in x and y.
struct PackBox {
  int w = 0;
  int h = 0;
  int x = -1;
  int y = -1;
};

// How a box picks its free space among those it fits into.
enum class FitRule {
  BestShortSide,  // the least leftover along the tighter side
  BestArea,       // the smallest free rectangle
  BottomLeft,     // the lowest, then the leftmost place
};

// Places every box inside a width x height texture by the maximal-rectangles method, in the order
// given; true when all fit. Same boxes in the same order give the same places.
[[nodiscard]] bool packMaxRects(std::vector<PackBox>& boxes, int width, int height, FitRule rule);

// The step of the texture sizes tried for a pack.
inline constexpr int kSizeStep = 64;

// The texture sizes tried for a pack, multiples of kSizeStep from kSizeStep up to maxSize on each
// side, smallest area first and squarer first among equal areas.
[[nodiscard]] std::vector<std::pair<int, int>> listTextureSizes(int maxSize);

}  // namespace atlas
