#pragma once
// Gamepad buttons (SDL's game-controller layout: A at the bottom, B on the
// right) and the keys they stand for: the pad and the left stick are the
// arrows, A is Enter, B is the back key, Start is Enter too. The game sees
// keys only, so a screen that plays with the keyboard plays with a gamepad.

#include "engine/core/key_code.hpp"

namespace pw {

enum class GamepadButton { A, B, X, Y, Back, Start, Up, Down, Left, Right, LeftShoulder, RightShoulder };

[[nodiscard]] constexpr KeyCode keyForGamepadButton(GamepadButton button) {
  switch (button) {
    case GamepadButton::A:
    case GamepadButton::Start:
      return KeyCode::Enter;
    case GamepadButton::B:
    case GamepadButton::Back:
      return KeyCode::Back;
    case GamepadButton::Up:
      return KeyCode::Up;
    case GamepadButton::Down:
      return KeyCode::Down;
    case GamepadButton::Left:
      return KeyCode::Left;
    case GamepadButton::Right:
      return KeyCode::Right;
    default:
      return KeyCode::None;
  }
}

/// A stick's axis as two buttons: past kPressAt it presses the direction, back
/// inside kReleaseAt it lets go (the gap keeps a resting thumb from chattering).
class StickAxis {
 public:
  static constexpr int kPressAt = 16000;
  static constexpr int kReleaseAt = 8000;
  /// -1, 0 or +1: the direction held after the axis moved to value (-32768..32767).
  [[nodiscard]] int update(int value) {
    if (_held == 0 || (_held > 0 && value < kReleaseAt) || (_held < 0 && value > -kReleaseAt)) {
      _held = value >= kPressAt ? 1 : (value <= -kPressAt ? -1 : 0);
    }
    return _held;
  }
  [[nodiscard]] int held() const { return _held; }

 private:
  int _held = 0;
};

}  // namespace pw
