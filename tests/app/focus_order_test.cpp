// The reading order of the focus ring and where each arrow takes it.

#include "app/focus_order.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/focus_ring.hpp"

namespace {

using kavrolin::FocusMove;

// A layout like the memory game's board (y up): two rows of three cards, a start button below, a back
// button at the top right, a little higher than the first row's top.
const std::vector<pw::Rect> kBoard = {
    {100, 400, 100, 130},  // 0 top row, left
    {300, 405, 100, 130},  // 1 top row, middle (a few units off: still the same row)
    {500, 400, 100, 130},  // 2 top row, right
    {100, 200, 100, 130},  // 3 bottom row, left
    {300, 200, 100, 130},  // 4
    {500, 200, 100, 130},  // 5
    {280, 40, 140, 60},    // 6 start, below
    {900, 700, 60, 60},    // 7 back, top right
};

TEST(FocusOrder, RowsTopDownEachLeftToRight) {
  EXPECT_EQ(kavrolin::readingOrder(kBoard), (std::vector<int>{7, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(kavrolin::readingOrder({}).empty());
}

TEST(FocusOrder, ArrowsWalkTheOrderAndTheRows) {
  const struct {
    int from;
    FocusMove move;
    int to;
  } cases[] = {
      {0, FocusMove::Right, 1},  {1, FocusMove::Right, 2}, {2, FocusMove::Right, 3},  // a row's end goes on
      {6, FocusMove::Right, 7},                                                       // the last wraps round
      {7, FocusMove::Left, 6},   {3, FocusMove::Left, 2},                             // and back
      {1, FocusMove::Down, 4},   {4, FocusMove::Down, 6},  {6, FocusMove::Down, 6},   // nothing below
      {5, FocusMove::Up, 2},     {2, FocusMove::Up, 7},    {7, FocusMove::Up, 7},     // nothing above
      {6, FocusMove::Up, 4},                                                          // the nearest above
      {-1, FocusMove::Right, 7},                                                      // nothing focused yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " moving " << static_cast<int>(c.move));
    EXPECT_EQ(kavrolin::nextFocus(kBoard, c.from, c.move), c.to);
  }
  EXPECT_EQ(kavrolin::nextFocus({}, -1, FocusMove::Left), -1);
}

// The ring around a box is drawn whole inside the screen: a box near an edge is pulled in (the ring then
// overlaps its button a little), a box well inside stays as it is. Screen 0..1366 x 0..768; the ring reaches
// kReach beyond its box.
TEST(FocusRingInside, ABoxAtTheEdgeIsPulledInAndOneInsideStays) {
  const pw::Rect screen{0, 0, 1366, 768};
  const float r = kavrolin::FocusRing::kReach;
  const struct {
    const char* what;
    pw::Rect box;
    pw::Rect kept;
  } cases[] = {
      {"inside", {500, 300, 200, 100}, {500, 300, 200, 100}},
      // The back button at the top right: 90 wide, its top and right 10 from the edges.
      {"top right", {1266, 668, 90, 90}, {1266, 668, 1366 - r - 1266, 768 - r - 668}},
      // The promotion tab at the left edge, touching it.
      {"left edge", {0, 600, 120, 100}, {r, 600, 120 - r, 100}},
      {"bottom", {600, -20, 100, 60}, {600, r, 100, 40 - r}},
      {"wider than the screen", {-50, 300, 1500, 100}, {r, 300, 1366 - 2 * r, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pw::Rect kept = kavrolin::FocusRing::keepInside(c.box, screen);
    EXPECT_FLOAT_EQ(kept.getMinX(), c.kept.getMinX());
    EXPECT_FLOAT_EQ(kept.getMinY(), c.kept.getMinY());
    EXPECT_FLOAT_EQ(kept.getMaxX(), c.kept.getMaxX());
    EXPECT_FLOAT_EQ(kept.getMaxY(), c.kept.getMaxY());
    EXPECT_GE(kept.getMinX() - r, screen.getMinX());
    EXPECT_LE(kept.getMaxX() + r, screen.getMaxX());
    EXPECT_GE(kept.getMinY() - r, screen.getMinY());
    EXPECT_LE(kept.getMaxY() + r, screen.getMaxY());
  }
}

}  // namespace
