#pragma once
// Writes small atlases for tests: pictures drawn into SDL surfaces, trimmed
// of their transparent borders, packed (some turned 90° clockwise) into one
// PNG, described by a plist of format 2 or 3.

#include <SDL.h>

#include <string>
#include <vector>

namespace pw::test {

struct AtlasPicture {
  std::string name;
  SDL_Surface* picture = nullptr;  // untrimmed, owned by the caller
  bool rotated = false;
};

/// A fresh folder under the test's private data folder.
[[nodiscard]] std::string makeTempFolder(const std::string& name);

/// An ARGB picture with a transparent border of `margin` pixels left/top and
/// `margin + 2` right/bottom around a pattern where every pixel differs.
[[nodiscard]] SDL_Surface* makePatternPicture(int width, int height, int margin, Uint8 seed);

/// A picture of one colour.
[[nodiscard]] SDL_Surface* makeSolidPicture(int width, int height, SDL_Color color);

/// Writes folder/name.png and folder/name.plist; returns the plist path.
std::string writeAtlas(const std::string& folder, const std::string& name,
                       const std::vector<AtlasPicture>& pictures, int format = 2);

/// Writes a picture as a plain PNG file; returns its path.
std::string writePicture(const std::string& folder, const std::string& name, SDL_Surface* picture);

}  // namespace pw::test
