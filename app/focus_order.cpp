/*
 * Works out keyboard movement between boxes purely from their positions. rowsOf groups the boxes
 * into rows, and both public functions build on that grouping, so Left and Right agree with Up and
 * Down about what a row is. Results are indices into the caller's vector, and nothing is kept
 * between calls.
 */
#include "app/focus_order.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavrolin {
namespace {

struct Row {
  float y = 0.0f;  // centre of the row's first box
  std::vector<int> members;
};

// Rows from the top (largest y) down, each sorted left to right.
std::vector<Row> rowsOf(const std::vector<pw::Rect>& boxes) {
  std::vector<int> byHeight(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    byHeight[i] = static_cast<int>(i);
  }
  // With the boxes sorted from the top down, each one needs comparing only with the latest row.
  // The stable sort keeps boxes of equal height in the caller's order, so the result is
  // repeatable.
  std::stable_sort(byHeight.begin(), byHeight.end(),
                   [&](int a, int b) { return boxes[a].getMidY() > boxes[b].getMidY(); });
  std::vector<Row> rows;
  for (const int index : byHeight) {
    const pw::Rect& box = boxes[static_cast<size_t>(index)];
    bool placed = false;
    if (!rows.empty()) {
      Row& row = rows.back();
      const pw::Rect& first = boxes[static_cast<size_t>(row.members.front())];
      // The comparison is with the row's first box, not its latest, so a slanting line of boxes
      // cannot drift into one endless row. With heights of 100 and 80 the tolerance is 40: a
      // centre 35 lower joins the row, one 45 lower starts another.
      const float tolerance = 0.5f * std::min(first.size.height, box.size.height);
      if (std::fabs(row.y - box.getMidY()) <= tolerance) {
        row.members.push_back(index);
        placed = true;
      }
    }
    if (!placed) {
      rows.push_back(Row{box.getMidY(), {index}});
    }
  }
  for (Row& row : rows) {
    std::stable_sort(row.members.begin(), row.members.end(),
                     [&](int a, int b) { return boxes[a].getMidX() < boxes[b].getMidX(); });
  }
  return rows;
}

}  // namespace

std::vector<int> readingOrder(const std::vector<pw::Rect>& boxes) {
  std::vector<int> order;
  order.reserve(boxes.size());
  for (const Row& row : rowsOf(boxes)) {
    order.insert(order.end(), row.members.begin(), row.members.end());
  }
  return order;
}

int nextFocus(const std::vector<pw::Rect>& boxes, int current, FocusMove move) {
  // An index outside the list, such as -1 for no focus, starts at the first box in reading order.
  // With no boxes the answer is -1, which callers must not use as an index.
  if (current < 0 || current >= static_cast<int>(boxes.size())) {
    return boxes.empty() ? -1 : readingOrder(boxes).front();
  }
  const std::vector<Row> rows = rowsOf(boxes);
  if (move == FocusMove::Left || move == FocusMove::Right) {
    const std::vector<int> order = readingOrder(boxes);
    const auto at = std::find(order.begin(), order.end(), current) - order.begin();
    const auto size = static_cast<std::ptrdiff_t>(order.size());
    // Going left is written as size - 1 steps forward, so the remainder never sees a negative
    // number. From place 0 of 5, Left gives (0 + 4) % 5 = 4, the last box.
    const std::ptrdiff_t step = move == FocusMove::Right ? 1 : size - 1;
    return order[static_cast<size_t>((at + step) % size)];
  }
  size_t rowIndex = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (std::find(rows[r].members.begin(), rows[r].members.end(), current) != rows[r].members.end()) {
      rowIndex = r;
    }
  }
  // Rows run from the top down: Up is the row before, Down the row after.
  if ((move == FocusMove::Up && rowIndex == 0) || (move == FocusMove::Down && rowIndex + 1 >= rows.size())) {
    return current;
  }
  const Row& target = rows[move == FocusMove::Up ? rowIndex - 1 : rowIndex + 1];
  const float x = boxes[static_cast<size_t>(current)].getMidX();
  int best = current;
  float bestDistance = std::numeric_limits<float>::max();
  for (const int index : target.members) {
    const float distance = std::fabs(boxes[static_cast<size_t>(index)].getMidX() - x);
    // The strict comparison settles a tie for the left box, as members run from left to right.
    // From x = 300, boxes at 200 and 400 are equally near and the one at 200 wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  }
  return best;
}

}  // namespace kavrolin
