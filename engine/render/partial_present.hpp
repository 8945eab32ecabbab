#pragma once
// Shows only what changed of a GL window. Where GL is drawn by the CPU, a
// swap hands the whole window to the X server each frame, and as a swapped
// back buffer is undefined, the frame must also be kept in a picture of its
// own and copied whole into the back buffer before every swap. On X11 with
// GLX_MESA_copy_sub_buffer neither is needed: the back buffer is never
// swapped, so it keeps the whole frame, and only the rectangles drawn again
// are copied from it to the window.
//
// A frame is shown in two steps. queue() hands its drawing to GL at once,
// so that a CPU driver draws it while the loop sleeps to the frame's
// deadline; show() then copies the rectangles. A frame costly to draw
// (most of the ride) is seen at the same beat as a cheap one, not as late as
// its drawing took.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace pw {

class PartialPresent {
 public:
  /// What the last show() copied to the window.
  struct Shown {
    int copies = 0;
    int64_t pixels = 0;
    uint64_t at = 0;  // SDL_GetPerformanceCounter() after the last copy; 0 without one
  };

  /// Null when the window's GL cannot copy part of its back buffer (not X11,
  /// or no GLX_MESA_copy_sub_buffer). The window's GL context must be current.
  [[nodiscard]] static std::unique_ptr<PartialPresent> create(SDL_Window* window);

  /// What one more copy costs, in pixels copied: llvmpipe's copy waits for
  /// the X server each time (measured on Xvfb with bench/render/dirty_tile_loop).
  static constexpr int64_t kCopyCostPixels = 24576;

  /// Keeps each region (output pixels, y down) to be copied by show(), nearby
  /// ones joined (copy_joining.hpp), and
  /// hands the GL commands drawn so far to the driver. Nothing more may be
  /// drawn into the regions before show().
  void queue(std::span<const SDL_Rect> regions, int outputHeight);
  /// Copies the queued regions of the back buffer to the window, once.
  void show();
  [[nodiscard]] bool hasQueued() const { return !_queued.empty(); }
  [[nodiscard]] const Shown& getShown() const { return _shown; }

  /// GL counts rows from the bottom: the region's lower-left corner there.
  [[nodiscard]] static SDL_Point lowerLeftCorner(const SDL_Rect& region, int outputHeight);
  /// Whether a space-separated extension list names the extension (whole words only).
  [[nodiscard]] static bool listsExtension(std::string_view extensions, std::string_view name);

 private:
  // X11 types stay in the source file: Xlib's macros would leak into every includer.
  using AnyFunction = void (*)();
  PartialPresent(void* display, unsigned long drawable, AnyFunction copy, AnyFunction flush)
      : _display(display), _drawable(drawable), _copy(copy), _flush(flush) {}

  // Unused where SDL has no X11 video driver (the browser build).
  [[maybe_unused]] void* _display;
  [[maybe_unused]] unsigned long _drawable;
  [[maybe_unused]] AnyFunction _copy;
  [[maybe_unused]] AnyFunction _flush;
  // GL's corners (rows from the bottom) and sizes, reused from frame to frame.
  std::vector<SDL_Rect> _queued;
  Shown _shown;
};

}  // namespace pw
