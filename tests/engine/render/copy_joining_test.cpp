/*
 * Checks, case by case, that joinCopies merges rectangles into their bounding box when the extra
 * pixels cost no more than the copies saved, drops empty ones and leaves distant ones apart.
 */
#include "engine/render/copy_joining.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const std::vector<SDL_Rect>& rects) {
  std::string out;
  for (const SDL_Rect& r : rects) {
    out += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h) + "}";
  }
  return out;
}

TEST(CopyJoining, NearbyCopiesBecomeOneAndDistantOnesStayApart) {
  // Price of one copy, counted in pixels. A gap of 100 x 245 is 24500 and gets joined; one row
  // more makes 24600 and stays apart.
  constexpr int64_t kCost = 24576;
  // Thirty 8 x 8 lamps spread over a 400 x 400 square, two of them in its corners.
  std::vector<SDL_Rect> scattered{{0, 0, 8, 8}, {392, 392, 8, 8}};
  // Adds 28 lamps to the two in the corners. The remainder by 392 keeps each 8 pixel lamp inside
  // the 400 pixel square.
  for (int i = 1; i < 29; ++i) {
    scattered.push_back(SDL_Rect{(i * 137) % 392, (i * 53) % 392, 8, 8});
  }
  const struct {
    const char* what;
    std::vector<SDL_Rect> rects;
    std::vector<SDL_Rect> copies;
  } cases[] = {
      {"nothing", {}, {}},
      {"empty ones are left out", {{5, 5, 0, 9}, {1, 2, 3, 4}, {7, 7, 4, 0}}, {{1, 2, 3, 4}}},
      {"two lamps 10 px apart", {{0, 0, 20, 20}, {30, 0, 20, 20}}, {{0, 0, 50, 20}}},
      {"overlapping", {{0, 0, 50, 50}, {25, 25, 50, 50}}, {{0, 0, 75, 75}}},
      {"opposite corners of the screen",
       {{0, 0, 100, 100}, {1266, 668, 100, 100}},
       {{0, 0, 100, 100}, {1266, 668, 100, 100}}},
      // 100 x 245 unchanged pixels between them: as much as one copy costs.
      {"apart by what a copy costs", {{0, 0, 100, 10}, {0, 255, 100, 10}}, {{0, 0, 100, 265}}},
      {"apart by a row more", {{0, 0, 100, 10}, {0, 256, 100, 10}}, {{0, 0, 100, 10}, {0, 256, 100, 10}}},
      {"thirty small lamps over a 400 x 400 square", scattered, {{0, 0, 400, 400}}},
      {"a lamp beside a joined pair",
       {{0, 0, 20, 20}, {30, 0, 20, 20}, {1000, 700, 10, 10}},
       {{0, 0, 50, 20}, {1000, 700, 10, 10}}},
  };
  for (const auto& c : cases) {
    // Compared as text, so the copies must also come in the listed order.
    EXPECT_EQ(text(pw::joinCopies(c.rects, kCost)), text(c.copies)) << c.what;
  }
}

}  // namespace
