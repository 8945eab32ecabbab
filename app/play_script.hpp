#pragma once
// Timed input for scripted runs of the game: one command a line, in design
// coordinates, at seconds of game time since launch:
//   SECONDS tap X Y
//   SECONDS drag X1 Y1 X2 Y2 DURATION
//   SECONDS back
//   SECONDS key left|right|up|down|enter|back|c
//   SECONDS pad a|b|start|up|down|left|right        (a gamepad button)
// '#' starts a comment; blank lines are skipped. Commands become touch and
// key events on whole ticks of 1/60 s. A drag's moves are made as it plays,
// so a day-long drag costs no more memory than a tap.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.hpp"

namespace kavrolin {

/// One input event due on a tick (it is dispatched at the start of that tick).
struct PlayInput {
  enum class Kind {
    TouchBegan,
    TouchMoved,
    TouchEnded,
    BackPressed,
    BackReleased,
    KeyPressed,
    KeyReleased,
    PadPressed,
    PadReleased
  };
  uint64_t tick = 0;
  Kind kind = Kind::TouchBegan;
  int touchId = 0;
  pw::Vec2 at;
  /// Keys and pad buttons: the pw::KeyCode or pw::GamepadButton.
  int code = 0;
};

/// One line of a script.
struct PlayCommand {
  enum class Kind { Tap, Drag, Back, Key, Pad };
  Kind kind = Kind::Tap;
  int code = 0;       // keys and pad buttons
  uint64_t tick = 0;  // the first event's tick
  int touchId = 0;
  pw::Vec2 from;
  pw::Vec2 to;         // drags only
  uint64_t steps = 0;  // drags only: the moves, one a tick
};

struct PlayScript {
  /// The commands in the script's line order.
  std::vector<PlayCommand> commands;
  /// Whether anything went wrong; then error and errorLine (0: the whole
  /// script) say what and where, and commands is empty.
  bool ok = true;
  int errorLine = 0;
  std::string error;
};

/// The largest script read: some ten thousand lines.
constexpr size_t kMaxPlayScriptBytes = 1u << 20;

/// The tick on which something due at seconds of game time happens (the nearest whole tick).
[[nodiscard]] uint64_t tickAtSeconds(double seconds);

/// Reads a script; the first malformed line makes the whole script fail with its line number.
[[nodiscard]] PlayScript parsePlayScript(std::string_view text);
/// Reads the script file at path: a regular file of at most kMaxPlayScriptBytes.
[[nodiscard]] PlayScript loadPlayScript(const std::string& path);

/// The events of a script's commands in the order they are due: by tick, and
/// within a tick in the script's line order.
class PlayInputQueue {
 public:
  PlayInputQueue() = default;
  explicit PlayInputQueue(std::vector<PlayCommand> commands);

  /// The next event due on or before tick, or nothing when none is due yet.
  [[nodiscard]] std::optional<PlayInput> next(uint64_t tick);
  /// True when every event has been taken.
  [[nodiscard]] bool isDone() const;

 private:
  struct Cursor {
    uint64_t tick;  // of the command's next event
    size_t command;
    uint64_t event;
  };
  std::vector<PlayCommand> _commands;
  std::vector<size_t> _byStart;  // command indices by first tick, line order kept
  size_t _started = 0;
  std::vector<Cursor> _active;  // a heap: the earliest event first
};

}  // namespace kavrolin
