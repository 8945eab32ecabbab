#include "atlas_packer/max_rects.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace atlas {
namespace {

struct Space {
  int x, y, w, h;
};

bool contains(const Space& outer, const Space& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// A smaller score is a better place; ties fall to the earlier free rectangle, so the result is fixed.
std::tuple<long, long> scorePlace(const Space& free, int w, int h, FitRule rule) {
  const long leftoverW = free.w - w;
  const long leftoverH = free.h - h;
  switch (rule) {
    case FitRule::BestShortSide:
      return {std::min(leftoverW, leftoverH), std::max(leftoverW, leftoverH)};
    case FitRule::BestArea:
      return {static_cast<long>(free.w) * free.h - static_cast<long>(w) * h, std::min(leftoverW, leftoverH)};
    case FitRule::BottomLeft:
      return {free.y + h, free.x};
  }
  return {0, 0};
}

// Cuts the placed box out of every free rectangle it overlaps, keeping the maximal pieces.
void carveOut(std::vector<Space>& free, const Space& used) {
  std::vector<Space> next;
  next.reserve(free.size() + 8);
  for (const Space& f : free) {
    const bool overlaps =
        used.x < f.x + f.w && used.x + used.w > f.x && used.y < f.y + f.h && used.y + used.h > f.y;
    if (!overlaps) {
      next.push_back(f);
      continue;
    }
    if (used.x > f.x) {
      next.push_back({f.x, f.y, used.x - f.x, f.h});
    }
    if (used.x + used.w < f.x + f.w) {
      next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
    }
    if (used.y > f.y) {
      next.push_back({f.x, f.y, f.w, used.y - f.y});
    }
    if (used.y + used.h < f.y + f.h) {
      next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
  }
  // Drop rectangles that lie inside another one (keeping the first of two equal ones).
  free.clear();
  for (size_t i = 0; i < next.size(); ++i) {
    bool inside = false;
    for (size_t j = 0; j < next.size() && !inside; ++j) {
      if (i == j || !contains(next[j], next[i])) {
        continue;
      }
      const bool equal = contains(next[i], next[j]);
      inside = !equal || j < i;
    }
    if (!inside) {
      free.push_back(next[i]);
    }
  }
}

}  // namespace

bool packMaxRects(std::vector<PackBox>& boxes, int width, int height, FitRule rule) {
  std::vector<Space> free{{0, 0, width, height}};
  for (PackBox& box : boxes) {
    const std::tuple<long, long> worst{std::numeric_limits<long>::max(), std::numeric_limits<long>::max()};
    std::tuple<long, long> best = worst;
    const Space* chosen = nullptr;
    for (const Space& f : free) {
      if (f.w < box.w || f.h < box.h) {
        continue;
      }
      const auto score = scorePlace(f, box.w, box.h, rule);
      if (score < best) {
        best = score;
        chosen = &f;
      }
    }
    if (chosen == nullptr) {
      return false;
    }
    box.x = chosen->x;
    box.y = chosen->y;
    carveOut(free, {box.x, box.y, box.w, box.h});
  }
  return true;
}

std::vector<std::pair<int, int>> listTextureSizes(int maxSize) {
  std::vector<std::pair<int, int>> sizes;
  // Every multiple of 64, not only powers of two: a pack's picture is held whole in memory while a screen
  // shows it, and a power of two leaves up to half of it empty. Our renderers take any size.
  for (int w = kSizeStep; w <= maxSize; w += kSizeStep) {
    for (int h = kSizeStep; h <= maxSize; h += kSizeStep) {
      sizes.emplace_back(w, h);
    }
  }
  std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
    const long areaA = static_cast<long>(a.first) * a.second;
    const long areaB = static_cast<long>(b.first) * b.second;
    if (areaA != areaB) {
      return areaA < areaB;
    }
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
