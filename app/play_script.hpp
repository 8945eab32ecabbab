#pragma once
// Timed input for scripted runs of the game: one command a line, in design
// coordinates, at seconds of game time since launch:
//   SECONDS tap X Y
//   SECONDS drag X1 Y1 X2 Y2 DURATION
//   SECONDS back
// '#' starts a comment; blank lines are skipped. Commands become touch and
// key events on whole ticks of 1/60 s.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.hpp"

namespace kavrolin {

/// One input event due on a tick (it is dispatched at the start of that tick).
struct PlayInput {
  enum class Kind { TouchBegan, TouchMoved, TouchEnded, BackPressed, BackReleased };
  uint64_t tick = 0;
  Kind kind = Kind::TouchBegan;
  int touchId = 0;
  pw::Vec2 at;
};

struct PlayScript {
  /// Every event of the script by tick; events of one tick keep the script's order.
  std::vector<PlayInput> inputs;
  /// Whether anything went wrong; then error and errorLine say what and where, and inputs is empty.
  bool ok = true;
  int errorLine = 0;
  std::string error;
};

/// The tick on which something due at seconds of game time happens (the nearest whole tick).
[[nodiscard]] uint64_t tickAtSeconds(double seconds);

/// Reads a script; the first malformed line makes the whole script fail with its line number.
[[nodiscard]] PlayScript parsePlayScript(std::string_view text);

}  // namespace kavrolin
