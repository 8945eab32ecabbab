/*
 * Shows chosen rectangles of a GL window's back buffer through a GLX function looked up at run
 * time. create() hands out an object only once the X11 window, the function and the extension are
 * confirmed, so present() uses the stored pointers without checking them again. In builds without
 * SDL's X11 support create() returns null and present() does nothing.
 */
#include "engine/render/partial_present.hpp"

#include <SDL_syswm.h>

namespace pw {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
using CopySubBuffer = void (*)(Display*, XID, int, int, int, int);
}  // namespace
#endif

std::unique_ptr<PartialPresent> PartialPresent::create(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to learn the struct's layout, so it must be set before
  // SDL_GetWindowWMInfo is called.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  using QueryExtensions = const char* (*)(Display*, int);
  const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  // glXGetProcAddress answers any name; only the extension list says the call works.
  const auto copy = reinterpret_cast<AnyFunction>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  Display* display = info.info.x11.display;
  if (!query || !copy || !display) {
    return nullptr;
  }
  const char* extensions = query(display, DefaultScreen(display));
  if (!extensions || !listsExtension(extensions, "GLX_MESA_copy_sub_buffer")) {
    return nullptr;
  }
  return std::unique_ptr<PartialPresent>(new PartialPresent(display, info.info.x11.window, copy));
#else
  (void)window;
  return nullptr;
#endif
}

void PartialPresent::present(std::span<const SDL_Rect> regions, int outputHeight) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  const auto copy = reinterpret_cast<CopySubBuffer>(_copy);
  for (const SDL_Rect& region : regions) {
    if (region.w <= 0 || region.h <= 0) {
      continue;
    }
    const SDL_Point corner = lowerLeftCorner(region, outputHeight);
    copy(static_cast<Display*>(_display), _drawable, corner.x, corner.y, region.w, region.h);
  }
#else
  (void)regions;
  (void)outputHeight;
#endif
}

SDL_Point PartialPresent::lowerLeftCorner(const SDL_Rect& region, int outputHeight) {
  // With outputHeight 600, a region at y 100 that is 50 high ends at row 150, so its corner lies
  // 450 rows from the bottom.
  return SDL_Point{region.x, outputHeight - (region.y + region.h)};
}

bool PartialPresent::listsExtension(std::string_view extensions, std::string_view name) {
  // A hit inside a longer name fails the word test, and the search goes on one character later.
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
