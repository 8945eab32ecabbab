#pragma once
// A picture made smaller to fit a place on screen, each new pixel the average
// of the pixels it covers (weighted by their opacity, so that transparent
// pixels lend no colour to the edges). Any thread.

struct SDL_Surface;

namespace pw {

/// The size of a width x height picture fitted into maxWidth x maxHeight,
/// keeping its proportions; unchanged when it fits already (or a bound is 0).
void fittedSize(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight);

/// A new ARGB8888 surface of picture (ARGB8888) fitted into maxWidth x
/// maxHeight; nullptr when SDL cannot make one. The caller frees both.
[[nodiscard]] SDL_Surface* fitPicture(const SDL_Surface* picture, int maxWidth, int maxHeight);

}  // namespace pw
