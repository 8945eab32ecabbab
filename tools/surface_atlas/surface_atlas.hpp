#pragma once
// Packs pictures drawn into SDL surfaces into one atlas: each trimmed of its
// transparent border, optionally stored turned 90 degrees clockwise, laid out
// in rows, written as <name>.png and a plist of format 2 or 3.

#include <SDL.h>

#include <string>
#include <vector>

namespace pw::atlas {

struct SurfacePicture {
  std::string name;
  SDL_Surface* picture = nullptr;  // untrimmed ARGB8888, owned by the caller
  bool rotated = false;
};

struct SurfaceAtlasLayout {
  int format = 2;       // plist format: 2 or 3
  int maxWidth = 4096;  // a row wraps before it grows wider than this
  int gap = 1;          // transparent pixels between pictures and around the atlas
};

/// The smallest rectangle holding every pixel with alpha above 0 (1 x 1 at the origin when there is none).
[[nodiscard]] SDL_Rect opaqueBounds(SDL_Surface* picture);

/// Writes folder/name.png and folder/name.plist; returns the plist path, or empty when writing failed.
[[nodiscard]] std::string writeSurfaceAtlas(const std::string& folder, const std::string& name,
                                            const std::vector<SurfacePicture>& pictures,
                                            const SurfaceAtlasLayout& layout = {});

}  // namespace pw::atlas
