/*
 * Packs boxes by remembering only the outline of what is already placed, as a list of segments
 * that starts as one flat line across the texture. Each box is tried with its left edge at every
 * segment, goes where its far edge ends up at the smallest y, and then raises the outline there.
 * Gaps shut in behind the outline are not used again, so the order of the boxes affects how well
 * they fit.
 */
#include "atlas_packer/skyline.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace atlas {
namespace {

// A flat stretch of the outline, where y is the first free row. The segments run from left to
// right without gaps or overlaps and together span the texture width; the functions below depend
// on that.
struct Segment {
  int x;
  int y;
  int w;
};

// The lowest y at which a box of width w can rest when its left edge is at segment i; nothing if it sticks
// out.
std::optional<int> findRestingY(const std::vector<Segment>& skyline, std::size_t i, int w, int width) {
  if (skyline[i].x + w > width) {
    return std::nullopt;
  }
  int y = 0;
  int left = w;
  // The box rests on the highest segment under it. Over segments of width 10 at y 4 and width 20
  // at y 7, a box of width 15 uses up both and rests at 7.
  for (std::size_t j = i; left > 0; ++j) {
    if (j >= skyline.size()) {
      return std::nullopt;
    }
    y = std::max(y, skyline[j].y);
    left -= skyline[j].w;
  }
  return y;
}

// x must be the start of segment i and y the result of findRestingY for it, or the outline would
// no longer match the placed boxes.
void placeOnSkyline(std::vector<Segment>& skyline, std::size_t i, int x, int y, int w, int h) {
  const Segment top{x, y + h, w};
  skyline.insert(skyline.begin() + static_cast<std::ptrdiff_t>(i), top);
  // Shrink or drop the segments the new one now covers.
  std::size_t j = i + 1;
  while (j < skyline.size()) {
    const int coveredEnd = x + w;
    Segment& s = skyline[j];
    if (s.x >= coveredEnd) {
      break;
    }
    // If the new segment covers 0 to 15 and an old one spans 10 to 30, the overlap is 5 and the
    // old one becomes 15 to 30.
    const int overlap = coveredEnd - s.x;
    if (overlap >= s.w) {
      skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(j));
      // j stays put, because erasing moved the next segment into its place.
      continue;
    }
    s.x += overlap;
    s.w -= overlap;
    break;
  }
  // Merge neighbours at the same height.
  for (std::size_t k = 0; k + 1 < skyline.size();) {
    // k advances only when nothing was merged, so a run of three equal heights becomes one
    // segment.
    if (skyline[k].y == skyline[k + 1].y) {
      skyline[k].w += skyline[k + 1].w;
      skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(k + 1));
    } else {
      ++k;
    }
  }
}

}  // namespace

bool packSkyline(std::vector<PackBox>& boxes, int width, int height) {
  std::vector<Segment> skyline{{0, 0, width}};
  for (PackBox& box : boxes) {
    int bestTop = std::numeric_limits<int>::max();
    int bestX = 0;
    int bestY = 0;
    // An index past the end stands for "no place found".
    std::size_t bestIndex = skyline.size();
    for (std::size_t i = 0; i < skyline.size(); ++i) {
      const std::optional<int> y = findRestingY(skyline, i, box.w, width);
      if (!y || *y + box.h > height) {
        continue;
      }
      const int top = *y + box.h;
      if (top < bestTop || (top == bestTop && skyline[i].x < bestX)) {
        bestTop = top;
        bestX = skyline[i].x;
        bestY = *y;
        bestIndex = i;
      }
    }
    if (bestIndex == skyline.size()) {
      // Boxes before this one keep the places they were given, so after false the coordinates are
      // not a usable layout.
      return false;
    }
    box.x = bestX;
    box.y = bestY;
    placeOnSkyline(skyline, bestIndex, bestX, bestY, box.w, box.h);
  }
  return true;
}

std::vector<std::pair<int, int>> listTextureSizes(int maxSize) {
  std::vector<std::pair<int, int>> sizes;
  for (int w = 64; w <= maxSize; w *= 2) {
    for (int h = 64; h <= maxSize; h *= 2) {
      sizes.emplace_back(w, h);
    }
  }
  std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
    const long areaA = static_cast<long>(a.first) * a.second;
    const long areaB = static_cast<long>(b.first) * b.second;
    if (areaA != areaB) {
      return areaA < areaB;
    }
    // Of 256x64 and 128x128, equal in area, the square comes first. The last comparison puts
    // 128x64 before 64x128, so no two sizes tie and the order is fixed.
    const int skewA = std::abs(a.first - a.second);
    const int skewB = std::abs(b.first - b.second);
    if (skewA != skewB) {
      return skewA < skewB;
    }
    return a.first > b.first;
  });
  return sizes;
}

}  // namespace atlas
