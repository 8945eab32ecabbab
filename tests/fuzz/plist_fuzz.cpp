// Property lists as sprite-frame atlases: the parser, the frame reader and
// the check of frames against a picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/render/plist.hpp"
#include "engine/render/plist_atlas.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<pw::PlistValue> root = pw::parsePlist(text);
  if (!root) {
    return 0;
  }
  std::string error;
  const std::optional<pw::PlistAtlas> atlas = pw::readPlistAtlas(*root, error);
  if (!atlas) {
    return 0;
  }
  for (const pw::PlistFrame& frame : atlas->frames) {
    if (pw::frameFitsPicture(frame, 1024, 512)) {
      const float right =
          frame.rect.origin.x + (frame.rotated ? frame.rect.size.height : frame.rect.size.width);
      if (!(frame.rect.origin.x >= 0 && right <= 1024.0f)) {
        std::abort();
      }
    }
  }
  return 0;
}
