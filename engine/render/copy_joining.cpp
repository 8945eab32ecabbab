#include "engine/render/copy_joining.hpp"

#include <limits>

namespace pw {
namespace {

int64_t areaOf(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

SDL_Rect boxAround(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect box{0, 0, 0, 0};
  SDL_UnionRect(&a, &b, &box);
  return box;
}

}  // namespace

std::vector<SDL_Rect> joinCopies(std::span<const SDL_Rect> rects, int64_t copyCost) {
  std::vector<SDL_Rect> copies;
  copies.reserve(rects.size());
  for (const SDL_Rect& r : rects) {
    if (r.w > 0 && r.h > 0) {
      copies.push_back(r);
    }
  }
  // A frame has a few dozen rectangles at most (the damage keeps 64): the
  // pairs are simply tried again after each join.
  while (copies.size() > 1) {
    int64_t leastWaste = std::numeric_limits<int64_t>::max();
    size_t first = 0;
    size_t second = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
      for (size_t j = i + 1; j < copies.size(); ++j) {
        // Overlapping copies would copy their overlap twice: it counts as waste.
        const int64_t waste = areaOf(boxAround(copies[i], copies[j])) - areaOf(copies[i]) - areaOf(copies[j]);
        if (waste < leastWaste) {
          leastWaste = waste;
          first = i;
          second = j;
        }
      }
    }
    if (leastWaste > copyCost) {
      break;
    }
    copies[first] = boxAround(copies[first], copies[second]);
    copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(second));
  }
  if (copies.size() > 1) {
    SDL_Rect all = copies.front();
    int64_t separately = 0;
    for (const SDL_Rect& r : copies) {
      all = boxAround(all, r);
      separately += areaOf(r) + copyCost;
    }
    if (areaOf(all) + copyCost < separately) {
      copies.assign(1, all);
    }
  }
  return copies;
}

}  // namespace pw
