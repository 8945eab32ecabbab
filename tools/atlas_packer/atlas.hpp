#pragma once

#include <string>
#include <variant>
#include <vector>

#include "atlas_packer/image.hpp"

namespace atlas {

// One picture to pack: the frame name it gets and the file it comes from.
struct Picture {
  std::string name;
  std::string path;
};

// One packed frame: where its trimmed pixels sit in the texture and where they came from in the picture.
struct Frame {
  std::string name;
  Rect textureRect;  // trimmed pixels in the texture, y down
  Rect colorRect;    // the same pixels in the original picture, y down
  int sourceWidth = 0;
  int sourceHeight = 0;
};

struct Atlas {
  Image texture;
  std::vector<Frame> frames;  // sorted by name
};

struct PackOptions {
  std::string packName;  // named in error messages
  int maxSize = 2048;
  int extrude = 1;
};

// Trims and packs the pictures into one texture; an error message naming the pack when a picture
// is unreadable, a name repeats or the pictures do not fit. The input order does not matter.
[[nodiscard]] std::variant<Atlas, std::string> buildAtlas(std::vector<Picture> pictures,
                                                          const PackOptions& options);

// The sprite-frame plist (format 2) describing atlas, whose texture file is textureFileName.
[[nodiscard]] std::string writePlist(const Atlas& atlas, const std::string& textureFileName);

// The Spine text atlas (one page) describing atlas; region names are the frame names without ".png".
[[nodiscard]] std::string writeSpineAtlas(const Atlas& atlas, const std::string& textureFileName);

}  // namespace atlas
