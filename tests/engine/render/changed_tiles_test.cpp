// Only the tiles whose pixels changed go to the screen, each cut to the
// rectangle that was drawn again.

#include "engine/render/changed_tiles.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr free the surface even when an ASSERT leaves the test early.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// SDL_Rect has no operator==, so lists are compared as text, which also makes a failure readable.
// The order of the rectangles counts.
std::string describe(const std::vector<SDL_Rect>& rects) {
  std::string text;
  for (const SDL_Rect& r : rects) {
    text += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
            std::to_string(r.h) + ") ";
  }
  return text;
}

// The position must lie inside the surface. The pitch is in bytes, so it is divided by the 4 bytes
// of a pixel to step whole rows.
void paint(SDL_Surface* surface, int x, int y, Uint32 color) {
  static_cast<Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x] = color;
}

TEST(ChangedTiles, OnlyTheTilesThatChangedAreShownCutToTheirRectangle) {
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
      SDL_CreateRGBSurfaceWithFormat(0, 100, 60, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_TRUE(surface);
  struct Case {
    const char* change;
    std::vector<SDL_Rect> drawnAgain;
    std::function<void(SDL_Surface*)> draw;
    std::vector<SDL_Rect> shown;
  };
  // Tiles are 16 pixels square, counted from the surface's corner, not the rectangle's. Pixel (6,
  // 44) lies in the tile at (0, 32); the rectangle spans x 5 to 64 and y 5 to 44, which leaves 11
  // x 13 at (5, 32).
  const Case cases[] = {
      {"drawn again to the same pixels", {{5, 5, 60, 40}}, [](SDL_Surface*) {}, {}},
      {"one pixel",
       {{5, 5, 60, 40}},
       [](SDL_Surface* s) { paint(s, 20, 17, 0xff0000ffu); },
       {{16, 16, 16, 16}}},
      {"a pixel in a tile cut by the rectangle",
       {{5, 5, 60, 40}},
       [](SDL_Surface* s) { paint(s, 6, 44, 0xff0000ffu); },
       {{5, 32, 11, 13}}},
      {"two neighbours in a row of tiles are one rectangle",
       {{0, 0, 100, 60}},
       [](SDL_Surface* s) {
         paint(s, 40, 3, 0xff00ff00u);
         paint(s, 50, 3, 0xff00ff00u);
       },
       {{32, 0, 32, 16}}},
      {"two far apart stay apart",
       {{0, 0, 100, 60}},
       [](SDL_Surface* s) {
         // The 100 x 60 surface ends inside the last tile, at (96, 48), so only 4 x 12 of it is
         // shown.
         paint(s, 1, 1, 0xff00ff00u);
         paint(s, 99, 59, 0xff00ff00u);
       },
       {{0, 0, 16, 16}, {96, 48, 4, 12}}},
      {"two rectangles drawn again, one changed",
       {{0, 0, 20, 20}, {60, 30, 30, 30}},
       [](SDL_Surface* s) { paint(s, 70, 40, 0xff123456u); },
       {{64, 32, 16, 16}}},
      {"a rectangle reaching out of the window",
       {{90, 50, 40, 40}},
       [](SDL_Surface* s) { paint(s, 99, 59, 1u); },
       {{96, 50, 4, 10}}},
      {"a change outside what was drawn again is not this frame's",
       {{0, 0, 20, 20}},
       [](SDL_Surface* s) { paint(s, 50, 50, 0xff0000ffu); },
       {}},
  };
  // Shared by all cases, so anything left over from an earlier one would show up as a wrong
  // rectangle.
  pw::ChangedTiles tiles;
  for (const Case& c : cases) {
    SDL_FillRect(surface.get(), nullptr, 0xff808080u);
    // Must come before the drawing, since the pixels at this moment are what findChanged compares
    // with.
    tiles.keep(*surface, c.drawnAgain);
    c.draw(surface.get());
    const std::vector<SDL_Rect>& shown = tiles.findChanged(*surface);
    EXPECT_EQ(describe(shown), describe(c.shown)) << c.change;
  }
}

}  // namespace
