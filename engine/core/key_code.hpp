#pragma once
// Key codes of keyboard events. The Android back key and Escape are one code.

namespace pw {

enum class KeyCode : int {
  None = 0,
  Pause = 1,
  ScrollLock = 2,
  Print = 3,
  SysReq = 4,
  Break = 5,
  Back = 6,
  Escape = Back,
  Backspace = 7,
  Tab = 8,
  Enter = 35,
  Space = 59,
  Left = 26,
  Right = 27,
  Up = 28,
  Down = 29,
  Menu = 15,
  Num0 = 76, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  A = 124, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1 = 47, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

}  // namespace pw
