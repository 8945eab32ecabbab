/*
 * Reads the request counter Xlib keeps client-side for the window's connection.
 */
#include "x_requests.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace pw::test {

uint64_t nextXRequest(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the version filled in first, or it fails.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  return XNextRequest(info.info.x11.display);
}

}  // namespace pw::test
