#pragma once
// Fewer, larger copies to the window. Each copy of a GL back buffer to an X
// window is a round trip to the X server (the driver waits for it to be
// done), which costs about what copying some twenty thousand more pixels
// does. Copies close to each other are therefore joined into the box around
// them as long as that adds few pixels that did not change; what the box
// copies besides is still the frame's own pixels, so the window shows the
// same.

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace pw {

/// The rectangles joined while joining two adds at most copyCost pixels
/// (the least wasteful pair first), or the one box around them all when that
/// copies fewer pixels, counting copyCost for each copy. Empty ones are left out.
[[nodiscard]] std::vector<SDL_Rect> joinCopies(std::span<const SDL_Rect> rects, int64_t copyCost);

}  // namespace pw
