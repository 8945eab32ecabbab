#pragma once
// Where a region attachment's picture lands: the four corners in skeleton
// space and the page coordinates that belong to them.

#include <array>

#include "engine/core/types.hpp"

namespace pw::spine {

struct AtlasRegion;
struct Bone;
struct RegionAttachment;

/// Corners in the renderer's order: bottom-left, bottom-right, top-left,
/// top-right of the picture as it was drawn (before packing turned it).
struct RegionQuad {
  std::array<Vec2, 4> positions;
  std::array<Vec2, 4> uvs;
};

/// The attachment's quad on its bone; stripped borders of the packed region
/// are left out so the visible pixels keep their place in the original picture.
[[nodiscard]] RegionQuad computeRegionQuad(const RegionAttachment& attachment, const AtlasRegion& region,
                                           const Bone& bone);

}  // namespace pw::spine
