#include "engine/spine/region_quad.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/spine/atlas.hpp"
#include "engine/spine/skeleton.hpp"

namespace pw::spine {
namespace {

std::shared_ptr<const SkeletonData> parse(const std::string& json) {
  std::string error;
  std::optional<SkeletonData> data = SkeletonData::parseJson(json, 1.0f, error);
  EXPECT_TRUE(data) << error;
  if (!data) {
    return nullptr;
  }
  return std::make_shared<const SkeletonData>(std::move(*data));
}

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " y";
}

// A 64x32 page: "cut" lost 1 px left, 2 px bottom and 3 px right of its 14x8
// picture; "turned" is a whole 8x12 picture stored turned on its side.
constexpr const char* kAtlas = R"(page.png
size: 64,32
cut
  rotate: false
  xy: 2, 4
  size: 10, 6
  orig: 14, 8
  offset: 1, 2
  index: -1
turned
  rotate: true
  xy: 20, 0
  size: 8, 12
  orig: 8, 12
  offset: 0, 0
  index: -1
)";

TEST(RegionQuadTest, CornersLeaveOutStrippedBordersAndFollowTheBone) {
  std::string error;
  const std::optional<Atlas> atlas = Atlas::parse(kAtlas, error);
  ASSERT_TRUE(atlas) << error;
  const AtlasRegion& cut = *atlas->findRegion("cut");

  const struct {
    const char* name;
    RegionAttachment attachment;
    float boneRotation, boneX;
    Vec2 bl, br, tl, tr;
  } cases[] = {
      // At the picture's own size: the packed pixels keep their place in the 14x8 picture.
      {"plain", {"a", "cut", 10, 5, 0, 1, 1, 14, 8, {1, 1, 1, 1}}, 0, 0, {4, 3}, {14, 3}, {4, 9}, {14, 9}},
      // Drawn twice as large, so the stripped borders count double.
      {"doubled",
       {"a", "cut", 0, 0, 0, 1, 1, 28, 16, {1, 1, 1, 1}},
       0,
       0,
       {-12, -4},
       {8, -4},
       {-12, 8},
       {8, 8}},
      {"scaled",
       {"a", "cut", 0, 0, 0, 2, 0.5f, 14, 8, {1, 1, 1, 1}},
       0,
       0,
       {-12, -1},
       {8, -1},
       {-12, 2},
       {8, 2}},
      // Turned a quarter counter-clockwise inside the bone, then on a bone turned too.
      {"turned",
       {"a", "cut", 10, 5, 90, 1, 1, 14, 8, {1, 1, 1, 1}},
       0,
       0,
       {12, -1},
       {12, 9},
       {6, -1},
       {6, 9}},
      {"on bone",
       {"a", "cut", 0, 0, 0, 1, 1, 14, 8, {1, 1, 1, 1}},
       90,
       100,
       {102, -6},
       {102, 4},
       {96, -6},
       {96, 4}},
  };
  for (const auto& c : cases) {
    Skeleton skeleton(parse(R"({"bones": [{"name": "root", "x": )" + std::to_string(c.boneX) +
                            R"(, "rotation": )" + std::to_string(c.boneRotation) + "}]}"));
    const RegionQuad quad = computeRegionQuad(c.attachment, cut, skeleton.getBones()[0]);
    expectNear(quad.positions[0], c.bl, std::string(c.name) + " bottom-left");
    expectNear(quad.positions[1], c.br, std::string(c.name) + " bottom-right");
    expectNear(quad.positions[2], c.tl, std::string(c.name) + " top-left");
    expectNear(quad.positions[3], c.tr, std::string(c.name) + " top-right");
  }
}

TEST(RegionQuadTest, TextureCornersUndoTheAtlasTurn) {
  std::string error;
  const std::optional<Atlas> atlas = Atlas::parse(kAtlas, error);
  ASSERT_TRUE(atlas) << error;
  Skeleton skeleton(parse(R"({"bones": [{"name": "root"}]})"));
  const Bone& bone = skeleton.getBones()[0];

  const AtlasRegion& cut = *atlas->findRegion("cut");
  const RegionQuad upright = computeRegionQuad({"a", "cut", 0, 0, 0, 1, 1, 14, 8, {1, 1, 1, 1}}, cut, bone);
  // Page rows run downwards, skeleton y upwards: the picture's bottom is the region's last row.
  expectNear(upright.uvs[0], {2.0f / 64, 10.0f / 32}, "upright bottom-left");
  expectNear(upright.uvs[1], {12.0f / 64, 10.0f / 32}, "upright bottom-right");
  expectNear(upright.uvs[2], {2.0f / 64, 4.0f / 32}, "upright top-left");
  expectNear(upright.uvs[3], {12.0f / 64, 4.0f / 32}, "upright top-right");

  // The 8x12 picture lies on its side in the 12x8 page rectangle at (20, 0):
  // its left edge along the rectangle's bottom, its top-right corner at the rectangle's top-left.
  const AtlasRegion& turned = *atlas->findRegion("turned");
  const RegionQuad quad =
      computeRegionQuad({"b", "turned", 0, 0, 0, 1, 1, 8, 12, {1, 1, 1, 1}}, turned, bone);
  expectNear(quad.positions[0], {-4, -6}, "turned region keeps the picture's upright size");
  expectNear(quad.positions[3], {4, 6}, "turned region keeps the picture's upright size");
  expectNear(quad.uvs[0], {32.0f / 64, 8.0f / 32}, "turned bottom-left");
  expectNear(quad.uvs[1], {32.0f / 64, 0}, "turned bottom-right");
  expectNear(quad.uvs[2], {20.0f / 64, 8.0f / 32}, "turned top-left");
  expectNear(quad.uvs[3], {20.0f / 64, 0}, "turned top-right");
}

}  // namespace
}  // namespace pw::spine
