// Spine text atlases: whatever is accepted has every region inside its page,
// with texture coordinates in [0, 1].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/spine/atlas.hpp"

namespace {

void checkRegions(const pw::spine::Atlas& atlas) {
  for (const pw::spine::AtlasRegion& region : atlas.getRegions()) {
    const pw::spine::AtlasPage& page = atlas.getPages()[static_cast<size_t>(region.page)];
    // A page without a width has no size to divide by yet, so its regions are left until
    // setPageSize supplies one.
    if (page.width <= 0) {
      continue;
    }
    // Written as the negation of what must hold, so a NaN coordinate, which fails every
    // comparison, aborts too.
    if (!(region.u >= 0 && region.u2 <= 1 && region.v >= 0 && region.v2 <= 1 && region.u <= region.u2 &&
          region.v <= region.v2)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<pw::spine::Atlas> atlas = pw::spine::Atlas::parse(text, error);
  if (!atlas) {
    return 0;
  }
  checkRegions(*atlas);
  for (size_t page = 0; page < atlas->getPages().size(); ++page) {
    // Each page is given 256 x 128 in turn. If the size is accepted, all regions are checked
    // again, including those on other pages; a refusal is a valid outcome.
    if (atlas->setPageSize(static_cast<int>(page), 256, 128, error)) {
      checkRegions(*atlas);
    }
  }
  return 0;
}
