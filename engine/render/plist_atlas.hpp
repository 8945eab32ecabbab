#pragma once
// The sprite frames a plist atlas describes (formats 0 to 3), read from its
// parsed property list, and the check that a frame lies within its picture.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/types.hpp"
#include "engine/render/plist.hpp"

namespace pw {

struct PlistFrame {
  std::string name;
  Rect rect;  // texture pixels, y down, unrotated trimmed size
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
  std::vector<std::string> aliases;
};

struct PlistAtlas {
  int format = 0;
  std::string textureFileName;  // empty when the plist names none
  std::vector<PlistFrame> frames;
  int unreadable = 0;  // frames without a usable rectangle, left out
};

/// The atlas in a parsed plist; nothing, with the reason in error, when it
/// has no frames dictionary or a format other than 0 to 3.
[[nodiscard]] std::optional<PlistAtlas> readPlistAtlas(const PlistValue& root, std::string& error);

/// Whether the frame's stored rectangle lies inside a picture of width x
/// height pixels and its sizes and offset are finite and no larger than the
/// biggest picture the engine loads.
[[nodiscard]] bool frameFitsPicture(const PlistFrame& frame, int width, int height);

}  // namespace pw
