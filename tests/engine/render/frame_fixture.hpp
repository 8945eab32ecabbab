#pragma once
// Draws node trees into a headless frame and reads its pixels.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/node.hpp"
#include "engine/render/offscreen_target.hpp"

namespace pw::test {

/// Draws root (and its subtree) over a background colour into target.
inline void drawTree(OffscreenTarget& target, Node& root, Color4B background = Color4B{0, 0, 0, 255}) {
  target.getRenderer().beginFrame(background);
  root.visit(target.getRenderer(), AffineTransform::IDENTITY);
  target.flush();
}

inline bool near(Color4B a, Color4B b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string describe(Color4B c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

/// The first pixel (x, y) where two frames of the same size differ, or nothing when they are equal.
inline std::optional<SDL_Point> firstDifference(const SDL_Surface* a, const SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y) {
    const auto* rowA = static_cast<const Uint32*>(a->pixels) + y * (a->pitch / 4);
    const auto* rowB = static_cast<const Uint32*>(b->pixels) + y * (b->pitch / 4);
    if (std::memcmp(rowA, rowB, static_cast<size_t>(a->w) * 4) != 0) {
      for (int x = 0; x < a->w; ++x) {
        if (rowA[x] != rowB[x]) {
          return SDL_Point{x, y};
        }
      }
    }
  }
  return std::nullopt;
}

/// Saves the frame under the test's data folder, for looking at a failure.
inline void keepFrame(OffscreenTarget& target, const std::string& name) {
  const char* home = std::getenv("XDG_DATA_HOME");
  (void)target.savePng(std::string(home ? home : "/tmp") + "/" + name + ".png");
}

}  // namespace pw::test
