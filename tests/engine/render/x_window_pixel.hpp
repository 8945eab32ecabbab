#pragma once
// What an X window shows, read from the X server (Xlib's names stay in the
// source file: its macros would clash with the tests' own names).

#include <SDL.h>

namespace pw::test {

/// The colour the window shows at (x, y), y down; {1, 2, 3, 0} when it cannot be read.
[[nodiscard]] SDL_Color shownAt(SDL_Window* window, int x, int y);

}  // namespace pw::test
