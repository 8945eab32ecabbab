#include "engine/spine/skeleton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/spine/atlas.hpp"
#include "engine/spine/region_quad.hpp"

namespace pw::spine {
namespace {

std::shared_ptr<const SkeletonData> parse(const std::string& json) {
  std::string error;
  std::optional<SkeletonData> data = SkeletonData::parseJson(json, 1.0f, error);
  EXPECT_TRUE(data) << error;
  if (!data) return nullptr;
  return std::make_shared<const SkeletonData>(std::move(*data));
}

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " y";
}

struct Local {
  float x, y, rotation, scaleX, scaleY;
};

// A point through a bone chain written as nested placements: translate after
// rotate after scale, leaf first.
Vec2 throughChain(std::initializer_list<Local> rootFirst, Vec2 p) {
  std::vector<Local> chain(rootFirst);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const float r = it->rotation * std::numbers::pi_v<float> / 180.0f;
    const Vec2 scaled(p.x * it->scaleX, p.y * it->scaleY);
    p = Vec2(it->x + scaled.x * std::cos(r) - scaled.y * std::sin(r),
             it->y + scaled.x * std::sin(r) + scaled.y * std::cos(r));
  }
  return p;
}

std::string bonesJson(const Local& root, const Local& child, const Local& grandchild) {
  const auto bone = [](const char* name, const char* parent, const Local& l) {
    std::string text = std::string(R"({"name": ")") + name + "\"";
    if (parent != nullptr) text += std::string(R"(, "parent": ")") + parent + "\"";
    return text + ", \"x\": " + std::to_string(l.x) + ", \"y\": " + std::to_string(l.y) +
           ", \"rotation\": " + std::to_string(l.rotation) + ", \"scaleX\": " + std::to_string(l.scaleX) +
           ", \"scaleY\": " + std::to_string(l.scaleY) + "}";
  };
  return R"({"bones": [)" + bone("root", nullptr, root) + "," + bone("child", "root", child) + "," +
         bone("grandchild", "child", grandchild) + "]}";
}

TEST(SkeletonTest, ChildrenComposeWithTheirParentsWorldTransform) {
  const struct {
    Local root, child, grandchild;
  } cases[] = {
      {{10, 20, 90, 1, 1}, {5, 0, 0, 1, 1}, {3, 0, 0, 1, 1}},
      {{0, 0, 0, 2, 1}, {5, 0, 90, 1, 1}, {0, 4, -45, 1, 3}},
      {{-30, 7, 30, 1, 1}, {40, 10, 120, 0.5f, 2}, {12, -6, -200, 1.5f, 1.5f}},
      {{0, 0, 180, -1, 1}, {10, 0, 0, 1, -1}, {5, 5, 45, 1, 1}},  // Mirrored parents.
  };
  const Vec2 points[] = {{0, 0}, {1, 0}, {0, 1}, {7, -3}};
  for (const auto& c : cases) {
    Skeleton skeleton(parse(bonesJson(c.root, c.child, c.grandchild)));
    const Bone& grandchild = *skeleton.findBone("grandchild");
    const Bone& child = *skeleton.findBone("child");
    for (const Vec2& p : points) {
      const std::string what = "rotations " + std::to_string(c.root.rotation) + "/" +
                               std::to_string(c.child.rotation) + " point " + std::to_string(p.x) + "," +
                               std::to_string(p.y);
      expectNear(child.localToWorld(p), throughChain({c.root, c.child}, p), "child " + what);
      expectNear(grandchild.localToWorld(p), throughChain({c.root, c.child, c.grandchild}, p),
                 "grandchild " + what);
    }
  }
}

TEST(SkeletonTest, SkeletonPositionMovesTheRootsAndShearSlantsTheAxes) {
  Skeleton skeleton(parse(R"({"bones": [{"name": "root"},
    {"name": "slant", "parent": "root", "x": 10, "shearY": 45},
    {"name": "skew", "parent": "root", "shearX": 30, "rotation": 10}]})"));
  skeleton.setPosition({100, 50});
  skeleton.updateWorldTransform();
  const Bone& slant = *skeleton.findBone("slant");
  expectNear(slant.localToWorld({0, 0}), {110, 50}, "origin");
  expectNear(slant.localToWorld({1, 0}), {111, 50}, "x axis untouched by a y shear");
  expectNear(slant.localToWorld({0, 1}), {110 - std::sqrt(0.5f), 50 + std::sqrt(0.5f)}, "y axis leans left");
  const Bone& skew = *skeleton.findBone("skew");
  expectNear(skew.localToWorld({1, 0}),
             {100 + std::cos(40 * std::numbers::pi_v<float> / 180),
              50 + std::sin(40 * std::numbers::pi_v<float> / 180)},
             "x axis at 40");
  expectNear(skew.localToWorld({0, 1}),
             {100 - std::sin(10 * std::numbers::pi_v<float> / 180),
              50 + std::cos(10 * std::numbers::pi_v<float> / 180)},
             "y axis at 100");
}

TEST(SkeletonTest, SetupPoseRestoresBonesSlotsAndDrawOrder) {
  Skeleton skeleton(parse(R"({"bones": [{"name": "root", "x": 3, "rotation": 20}],
    "slots": [{"name": "a", "bone": "root", "attachment": "one", "color": "ff000080"},
              {"name": "b", "bone": "root"}],
    "skins": [{"name": "default", "attachments": {"a": {"one": {}, "two": {}}}}]})"));
  Bone& root = skeleton.getBones()[0];
  root.x = 50;
  root.rotation = -90;
  root.scaleY = 3;
  Slot& a = skeleton.getSlots()[0];
  a.color = Color4F(0, 0, 1, 1);
  ASSERT_TRUE(skeleton.setAttachment(0, "two"));
  EXPECT_FALSE(skeleton.setAttachment(0, "three"));
  EXPECT_EQ(a.attachment->name, "two") << "an unknown name changes nothing";
  EXPECT_FALSE(skeleton.setAttachment(1, "one")) << "another slot's attachment";
  skeleton.setDrawOrder({1, 0});
  EXPECT_EQ(skeleton.getDrawOrder(), (std::vector<int>{1, 0}));

  skeleton.setToSetupPose();
  EXPECT_FLOAT_EQ(root.x, 3);
  EXPECT_FLOAT_EQ(root.rotation, 20);
  EXPECT_FLOAT_EQ(root.scaleY, 1);
  EXPECT_FLOAT_EQ(a.color.r, 1);
  EXPECT_NEAR(a.color.a, 128.0f / 255.0f, 1e-6f);
  ASSERT_NE(a.attachment, nullptr);
  EXPECT_EQ(a.attachment->name, "one");
  EXPECT_EQ(skeleton.getSlots()[1].attachment, nullptr);
  EXPECT_EQ(skeleton.getDrawOrder(), (std::vector<int>{0, 1}));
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

TEST(SkeletonTest, RegionQuadCornersLeaveOutStrippedBordersAndFollowTheBone) {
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

TEST(SkeletonTest, RegionQuadTextureCornersUndoTheAtlasTurn) {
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
