#pragma once
// SDL_ttf keeps one FreeType library for every font of the process. Fonts may
// be used on several threads at once (each font on one thread), but opening
// and closing them, and starting and ending SDL_ttf, happen one at a time.

#include <mutex>
#include <shared_mutex>

namespace pw {

/// Held around TTF_Init, TTF_OpenFont, TTF_CloseFont and TTF_Quit, on any thread.
[[nodiscard]] std::mutex& fontOpenMutex();

/// Held shared by a thread that measures text with fonts of its own for a
/// while; ending SDL_ttf takes it whole, so it waits for that thread (for a
/// while: a thread that does not let go leaves SDL_ttf running to the end).
[[nodiscard]] std::shared_timed_mutex& fontLibraryInUse();

/// Starts SDL_ttf unless it runs already; false when it cannot start. Any thread.
bool startFontLibrary();

}  // namespace pw
