#pragma once
// A quad that is a texture rectangle drawn upright and unmirrored, of one
// colour, at any size. The software renderer puts it on whole pixels (its
// edges rounded) and copies it: straight when the rounded size is the
// picture's own, else from a copy scaled once to that size (rotation_cache.hpp).
// Either way each pixel it writes depends only on that pixel, so the copy cut
// to any rectangle shows there just what the whole copy shows, and two frames
// that round it to the same place draw the same pixels.

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "engine/core/renderer.hpp"

namespace pw {

struct UprightCopy {
  SDL_Rect src;  // texture pixels
  SDL_Rect dst;  // output pixels; empty when it rounds to nothing
  [[nodiscard]] bool isScaled() const { return src.w != dst.w || src.h != dst.h; }
};

/// corners are quad's positions in output pixels (y down), in the quad's order:
/// bottom-left, bottom-right, top-left, top-right. Scaled copies larger than
/// mostScaledPixels are left out (they are drawn some other way).
[[nodiscard]] std::optional<UprightCopy> findUprightCopy(const Texture* texture,
                                                         const SDL_FPoint (&corners)[4],
                                                         const Vertex (&quad)[4], int64_t mostScaledPixels);

/// On a renderer that draws quads itself (GL): an upright picture drawn at
/// another size than its own but within half to twice it, put on whole pixels
/// there as well; nothing for one at its own size (a plain copy) or any other quad.
[[nodiscard]] std::optional<UprightCopy> findScaledUpright(const Texture* texture,
                                                           const SDL_FPoint (&corners)[4],
                                                           const Vertex (&quad)[4]);

}  // namespace pw
