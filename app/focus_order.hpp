#pragma once
// The order in which the arrow keys walk a screen's buttons, from where the
// buttons stand: rows from the top down, each row from left to right. Left
// and Right step through that reading order; Up and Down go to the nearest
// button of the row above or below.

#include <vector>

#include "engine/core/types.hpp"

namespace kavrolin {

enum class FocusMove { Left, Right, Up, Down };

/// The indices of boxes (world rectangles, y up) in reading order. Boxes whose centres lie within half the
/// smaller box's height of each other share a row.
[[nodiscard]] std::vector<int> readingOrder(const std::vector<pw::Rect>& boxes);

/// The box a move from boxes[current] lands on; current itself when there is none that way (a row's ends
/// wrap round to the next and previous rows).
[[nodiscard]] int nextFocus(const std::vector<pw::Rect>& boxes, int current, FocusMove move);

}  // namespace kavrolin
