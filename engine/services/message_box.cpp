/*
 * Chooses between a modal SDL box and a log line, so that a run on the dummy driver never stops to
 * wait for a click.
 */
#include "engine/services/message_box.hpp"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/log.hpp"

namespace pw {
namespace {

bool isHeadless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // Until SDL video starts there is no current driver; the environment variable that would pick
  // one decides.
  if (!driver) {
    driver = std::getenv("SDL_VIDEODRIVER");
  }
  return driver && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
  if (isHeadless()) {
    logInfo("message box \"%s\": %s", title.c_str(), text.c_str());
    return;
  }
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0) {
    logError("message box \"%s\" (%s) could not be shown: %s", title.c_str(), text.c_str(), SDL_GetError());
  }
}

}  // namespace pw
