#pragma once
// A quad that is a texture rectangle shown at its own pixel size, upright,
// unmirrored and of one colour: drawn as a plain copy it lands on whole
// pixels, and cutting it to any rectangle leaves the pixels inside unchanged.

#include <SDL.h>

#include "engine/core/renderer.hpp"

namespace pw {

/// corners are quad's positions in output pixels (y down), in the quad's
/// order: bottom-left, bottom-right, top-left, top-right.
[[nodiscard]] bool isPlainCopy(const Texture* texture, const SDL_FPoint (&corners)[4],
                               const Vertex (&quad)[4]);

/// Whether the four corners make an upright rectangle (fills and gradients of that shape cut exactly).
[[nodiscard]] bool isAxisAligned(const SDL_FPoint (&corners)[4]);

}  // namespace pw
