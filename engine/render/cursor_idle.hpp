#pragma once
// When the mouse cursor hides: after a few seconds without mouse movement in
// full screen (nobody wants an arrow sitting on the picture while playing with
// the keyboard or a gamepad); any movement, or leaving full screen, shows it.

namespace pw {

class CursorIdle {
 public:
  static constexpr double kHideAfterSeconds = 3.0;

  /// The mouse moved (or a button was pressed): the cursor shows again.
  void noteMouseMoved() { _idle = 0.0; }
  /// Advances the idle time by seconds; returns whether the cursor should show.
  [[nodiscard]] bool update(double seconds, bool fullscreen) {
    if (seconds > 0.0) {
      _idle += seconds;
    }
    return !fullscreen || _idle < kHideAfterSeconds;
  }

 private:
  double _idle = 0.0;
};

}  // namespace pw
