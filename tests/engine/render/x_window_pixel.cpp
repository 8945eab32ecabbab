/*
 * Asks the X server for a one-pixel image of a window and turns it into an SDL colour, so a test
 * sees what is really shown.
 */
#include "engine/render/x_window_pixel.hpp"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace pw::test {

SDL_Color shownAt(SDL_Window* window, int x, int y) {
  // Alpha 0 sets this apart from every colour read, which gets alpha 255.
  constexpr SDL_Color kUnreadable{1, 2, 3, 0};
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return kUnreadable;
  }
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) {
    return kUnreadable;
  }
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Expects red, green and blue in the low three bytes, so 0x102030 becomes 16, 32, 48.
  return SDL_Color{static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8), static_cast<Uint8>(pixel),
                   255};
}

}  // namespace pw::test
