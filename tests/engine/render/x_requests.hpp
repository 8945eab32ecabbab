#pragma once
// How many requests a window's X connection has sent so far (Xlib's names
// stay in the source file: its macros would clash with the tests' own names).

#include <SDL.h>

#include <cstdint>

namespace pw::test {

/// The serial number the connection will give its next request (each request
/// sent adds one); 0 when the window is not on X11.
[[nodiscard]] uint64_t nextXRequest(SDL_Window* window);

}  // namespace pw::test
