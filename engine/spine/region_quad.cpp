/*
 * Turns an attachment, its packed region and a posed bone into four corners with their page
 * coordinates. The rectangle is sized and offset in the attachment's own space, then turned and
 * moved into bone space, then mapped by the bone's world transform, so
 * Skeleton::updateWorldTransform must have run first.
 */
#include "engine/spine/region_quad.hpp"

#include <cmath>
#include <numbers>

#include "engine/spine/atlas.hpp"
#include "engine/spine/skeleton.hpp"

namespace pw::spine {

RegionQuad computeRegionQuad(const RegionAttachment& attachment, const AtlasRegion& region,
                             const Bone& bone) {
  // Units per source pixel: width 50 over originalWidth 100 with scaleX 2 gives 1.
  const float regionScaleX = attachment.width / static_cast<float>(region.originalWidth) * attachment.scaleX;
  const float regionScaleY =
      attachment.height / static_cast<float>(region.originalHeight) * attachment.scaleY;
  // The unstripped picture is centred on the attachment's origin; the offset then skips the
  // stripped border.
  const float left =
      -attachment.width * attachment.scaleX / 2.0f + static_cast<float>(region.offsetX) * regionScaleX;
  const float bottom =
      -attachment.height * attachment.scaleY / 2.0f + static_cast<float>(region.offsetY) * regionScaleY;
  const float right = left + static_cast<float>(region.width) * regionScaleX;
  const float top = bottom + static_cast<float>(region.height) * regionScaleY;

  const float radians = attachment.rotation * std::numbers::pi_v<float> / 180.0f;
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  const auto place = [&](float px, float py) {
    const Vec2 inBone(px * cosine - py * sine + attachment.x, px * sine + py * cosine + attachment.y);
    return bone.localToWorld(inBone);
  };

  RegionQuad quad;
  quad.positions = {place(left, bottom), place(right, bottom), place(left, top), place(right, top)};
  if (region.rotate) {
    // Turned counter-clockwise on the page: the picture's left edge lies along the page region's bottom.
    quad.uvs = {Vec2(region.u2, region.v2), Vec2(region.u2, region.v), Vec2(region.u, region.v2),
                Vec2(region.u, region.v)};
  } else {
    // v2 goes with the bottom corners and v with the top ones.
    quad.uvs = {Vec2(region.u, region.v2), Vec2(region.u2, region.v2), Vec2(region.u, region.v),
                Vec2(region.u2, region.v)};
  }
  return quad;
}

}  // namespace pw::spine
