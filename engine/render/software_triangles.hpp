#pragma once
// Triangles made safe for SDL's software renderer. Its rasteriser (SDL 2.26)
// turns each vertex into whole pixels and whole texels and then multiplies a
// texel coordinate by the triangle's doubled area in fixed point, in 32-bit
// integers: for a triangle of a million pixels on a picture thousands of
// texels wide (an 8192 x 8192 picture drawn at its own size, or a smaller one
// magnified) the product overflows, the texel looked up lies outside the
// picture and reading it crashes. Such triangles are split here until every
// product SDL makes fits in 32 bits.
//
// SDL first takes two triangles in a row that share a diagonal of an upright
// rectangle as one rectangle copy (no rasteriser, no overflow), and its test
// is loose: pieces of a split triangle next to each other can pass it and be
// copied as a wrong rectangle. So an exact rectangle pair goes to SDL alone,
// each piece of a split triangle alone, and the other triangles together.

#include <SDL.h>

#include <vector>

namespace pw {

/// Whether SDL's software rasteriser computes the triangle (in the order
/// given) without overflowing, for a texture of textureWidth x textureHeight
/// texels (0 x 0: an untextured triangle).
[[nodiscard]] bool isSafeSoftwareTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                          int textureWidth, int textureHeight);

/// The indexed batch as separate SDL calls (each a plain list of vertices,
/// three per triangle), in the batch's order, when some triangle outside an
/// exact rectangle pair is unsafe: that one split into safe pieces with
/// interpolated positions, colours and texture coordinates. false when nothing
/// needs splitting (calls is then left empty: the batch can be drawn as it is).
/// A triangle that cannot be made safe (a side of millions of pixels) is left out.
[[nodiscard]] bool splitForSoftware(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                                    int textureWidth, int textureHeight,
                                    std::vector<std::vector<SDL_Vertex>>& calls);

}  // namespace pw
