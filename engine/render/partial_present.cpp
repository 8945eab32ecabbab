/*
 * Copies chosen rectangles of a window's GL back buffer to the window through GLX, without a swap.
 * create() gives an object only when the X11 window's GL offers that call. Each frame then goes
 * through queue(), which joins the regions, converts them to GL's row order and flushes GL, and
 * show(), which makes the copies and empties the queue.
 */
#include "engine/render/partial_present.hpp"

#include <SDL_syswm.h>

#include "engine/render/copy_joining.hpp"

namespace pw {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
using CopySubBuffer = void (*)(Display*, XID, int, int, int, int);
}  // namespace
#endif

std::unique_ptr<PartialPresent> PartialPresent::create(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the version filled in beforehand and fails without it.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  using QueryExtensions = const char* (*)(Display*, int);
  const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  // glXGetProcAddress answers any name; only the extension list says the call works.
  const auto copy = reinterpret_cast<AnyFunction>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  const auto flush = reinterpret_cast<AnyFunction>(SDL_GL_GetProcAddress("glFlush"));
  Display* display = info.info.x11.display;
  if (!query || !copy || !flush || !display) {
    return nullptr;
  }
  const char* extensions = query(display, DefaultScreen(display));
  if (!extensions || !listsExtension(extensions, "GLX_MESA_copy_sub_buffer")) {
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<PartialPresent>(new PartialPresent(display, info.info.x11.window, copy, flush));
#else
  (void)window;
  return nullptr;
#endif
}

void PartialPresent::queue(std::span<const SDL_Rect> regions, int outputHeight) {
  // A second queue() before show() replaces the earlier regions instead of adding to them.
  _queued = joinCopies(regions, kCopyCostPixels);
  for (SDL_Rect& region : _queued) {
    const SDL_Point corner = lowerLeftCorner(region, outputHeight);
    region.x = corner.x;
    region.y = corner.y;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!_queued.empty()) {
    // Without this the driver would draw the frame inside the first copy, after the sleep.
    reinterpret_cast<void (*)()>(_flush)();
  }
#endif
}

void PartialPresent::show() {
  // Reset first, so a show() with nothing queued reports no copies and time 0.
  _shown = Shown{};
#if defined(SDL_VIDEO_DRIVER_X11)
  const auto copy = reinterpret_cast<CopySubBuffer>(_copy);
  for (const SDL_Rect& region : _queued) {
    copy(static_cast<Display*>(_display), _drawable, region.x, region.y, region.w, region.h);
    ++_shown.copies;
    _shown.pixels += static_cast<int64_t>(region.w) * region.h;
  }
  if (_shown.copies > 0) {
    _shown.at = SDL_GetPerformanceCounter();
  }
#endif
  _queued.clear();
}

SDL_Point PartialPresent::lowerLeftCorner(const SDL_Rect& region, int outputHeight) {
  // A region at y 10 and 20 high, in an output 100 high, gets 100 - (10 + 20) = 70.
  return SDL_Point{region.x, outputHeight - (region.y + region.h)};
}

bool PartialPresent::listsExtension(std::string_view extensions, std::string_view name) {
  // A hit inside a longer name does not end the search: for "GLX_a" in "GLX_ab GLX_a", the hit at
  // 0 is followed by 'b' and skipped, and the one at 7 is accepted.
  for (size_t at = extensions.find(name); at != std::string_view::npos; at = extensions.find(name, at + 1)) {
    const bool startsWord = at == 0 || extensions[at - 1] == ' ';
    const size_t end = at + name.size();
    const bool endsWord = end == extensions.size() || extensions[end] == ' ';
    if (startsWord && endsWord) {
      return true;
    }
  }
  return false;
}

}  // namespace pw
