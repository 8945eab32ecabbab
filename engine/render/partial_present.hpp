#pragma once
// Shows only what changed of a GL window. Where GL is drawn by the CPU, a
// swap hands the whole window to the X server each frame, and as a swapped
// back buffer is undefined, the frame must also be kept in a picture of its
// own and copied whole into the back buffer before every swap. On X11 with
// GLX_MESA_copy_sub_buffer neither is needed: the back buffer is never
// swapped, so it keeps the whole frame, and only the rectangles drawn again
// are copied from it to the window.

#include <SDL.h>

#include <memory>
#include <span>
#include <string_view>

namespace pw {

class PartialPresent {
 public:
  /// Null when the window's GL cannot copy part of its back buffer (not X11,
  /// or no GLX_MESA_copy_sub_buffer). The window's GL context must be current.
  [[nodiscard]] static std::unique_ptr<PartialPresent> create(SDL_Window* window);

  /// Copies each region (output pixels, y down) of the back buffer to the
  /// window. The GL commands drawing them must have been handed to GL.
  void present(std::span<const SDL_Rect> regions, int outputHeight) const;

  /// GL counts rows from the bottom: the region's lower-left corner there.
  [[nodiscard]] static SDL_Point lowerLeftCorner(const SDL_Rect& region, int outputHeight);
  /// Whether a space-separated extension list names the extension (whole words only).
  [[nodiscard]] static bool listsExtension(std::string_view extensions, std::string_view name);

 private:
  // X11 types stay in the source file: Xlib's macros would leak into every includer.
  using AnyFunction = void (*)();
  PartialPresent(void* display, unsigned long drawable, AnyFunction copy)
      : _display(display), _drawable(drawable), _copy(copy) {}

  // Unused where SDL has no X11 video driver (the browser build).
  [[maybe_unused]] void* _display;
  [[maybe_unused]] unsigned long _drawable;
  [[maybe_unused]] AnyFunction _copy;
};

}  // namespace pw
