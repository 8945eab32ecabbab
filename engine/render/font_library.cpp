/*
 * Hands out two process-wide locks and starts SDL_ttf under the first.
 */
#include "engine/render/font_library.hpp"

#include <SDL_ttf.h>

namespace pw {

std::mutex& fontOpenMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_timed_mutex& fontLibraryInUse() {
  static std::shared_timed_mutex mutex;
  return mutex;
}

bool startFontLibrary() {
  const std::lock_guard lock(fontOpenMutex());
  // TTF_Init counts its calls, so checking first keeps repeated starts from needing more TTF_Quit
  // calls.
  return TTF_WasInit() != 0 || TTF_Init() == 0;
}

}  // namespace pw
