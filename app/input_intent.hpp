#pragma once
// What a key means to a screen. The engine hands the game keys (a gamepad's
// buttons arrive as the keys they stand for); a screen consumes intents:
// Confirm presses what the focus ring stands on, Back is the screen's way
// back, Move walks the ring, Steer is a screen's own use of the arrows (the
// ride, the bus trip). A screen that steers still takes Confirm and Back, so
// its START, its turbo and the like stay a key away.

#include "engine/core/key_code.hpp"

namespace kavrolin {

enum class Intent { None, Confirm, Back, Move, Steer };

[[nodiscard]] constexpr Intent intentOf(pw::KeyCode key, bool screenSteers) {
  switch (key) {
    case pw::KeyCode::Enter:
      return Intent::Confirm;
    case pw::KeyCode::Back:
      return Intent::Back;
    case pw::KeyCode::Left:
    case pw::KeyCode::Right:
    case pw::KeyCode::Up:
    case pw::KeyCode::Down:
      return screenSteers ? Intent::Steer : Intent::Move;
    default:
      // Letters a screen knows itself (A and D on the ride, T for the turbo).
      return screenSteers ? Intent::Steer : Intent::None;
  }
}

}  // namespace kavrolin
