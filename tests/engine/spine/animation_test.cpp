#include "engine/spine/animation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/spine/skeleton.hpp"

namespace pw::spine {
namespace {

// One timeline of each kind, with keys that tell the curves apart.
constexpr const char* kFixture = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 1, "y": 2, "rotation": 10, "scaleX": 2, "shearX": 3},
    {"name": "late", "parent": "root", "rotation": 45}
  ],
  "slots": [
    {"name": "a", "bone": "root", "attachment": "one", "color": "ffffff80"},
    {"name": "b", "bone": "arm"},
    {"name": "c", "bone": "arm"}
  ],
  "skins": [{"name": "default", "attachments": {"a": {"one": {}}, "b": {"two": {}}}}],
  "animations": {
    "test": {
      "bones": {
        "arm": {
          "rotate": [{"angle": 170}, {"time": 1, "angle": -170}],
          "translate": [{"x": 5, "curve": "stepped"}, {"time": 1, "x": 50, "y": 7}],
          "scale": [{"x": 1, "curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1}, {"time": 1, "x": 3}],
          "shear": [{"x": 10, "y": -10}, {"time": 1}]
        },
        "late": {"rotate": [{"time": 0.2, "angle": 10}, {"time": 0.4, "angle": 30}]}
      },
      "slots": {
        "a": {"color": [{"time": 0.5, "color": "ff0000ff"}, {"time": 1.5, "color": "0000ff00"}]},
        "b": {"attachment": [{"time": 0.25, "name": "two"}, {"time": 0.75, "name": null}]}
      },
      "drawOrder": [
        {"time": 0.5, "offsets": [{"slot": "c", "offset": -2}]},
        {"time": 1.0, "offsets": [{"slot": "a", "offset": 2}]},
        {"time": 1.5}
      ]
    }
  }
})";

std::shared_ptr<const SkeletonData> fixture() {
  std::string error;
  std::optional<SkeletonData> data = SkeletonData::parseJson(kFixture, 1.0f, error);
  EXPECT_TRUE(data) << error;
  return std::make_shared<const SkeletonData>(std::move(*data));
}

class AnimationTest : public ::testing::Test {
 protected:
  void poseAt(float time) {
    skeleton.setToSetupPose();
    animation.apply(skeleton, time);
  }
  const Bone& bone(const char* name) { return *skeleton.findBone(name); }

  std::shared_ptr<const SkeletonData> data = fixture();
  Skeleton skeleton{data};
  const Animation& animation = *data->findAnimation("test");
};

TEST_F(AnimationTest, DurationIsTheLatestKey) { EXPECT_FLOAT_EQ(animation.duration, 1.5f); }

TEST_F(AnimationTest, BoneTimelinesFollowTheirCurves) {
  const float ease25 = Curve::bezier(0.25f, 0.0f, 0.75f, 1.0f).apply(0.25f);
  const struct {
    float time;
    float rotation, x, y, scaleX, shearX, shearY, late;
  } cases[] = {
      // Rotation takes the short way from 170 through 180 to -170 (= 190); translate holds its stepped key.
      {0.0f, 10 + 170, 1 + 5, 2, 2 * 1, 3 + 10, -10, 45},  // "late" keeps its setup until 0.2.
      {0.25f, 10 + 175, 1 + 5, 2, 2 * (1 + 2 * ease25), 3 + 7.5f, -7.5f, 45 + 15},
      {0.3f, 10 + 176, 1 + 5, 2, 2 * (1 + 2 * Curve::bezier(0.25f, 0, 0.75f, 1).apply(0.3f)), 3 + 7, -7,
       45 + 20},
      {0.5f, 10 + 180, 1 + 5, 2, 2 * 2, 3 + 5, -5, 45 + 30},
      {0.99f, 10 + 189.8f, 1 + 5, 2, 2 * (1 + 2 * Curve::bezier(0.25f, 0, 0.75f, 1).apply(0.99f)), 3 + 0.1f,
       -0.1f, 45 + 30},
      // From the last key on its value holds.
      {1.0f, 10 - 170, 1 + 50, 2 + 7, 2 * 3, 3, 0, 45 + 30},
      {1.4f, 10 - 170, 1 + 50, 2 + 7, 2 * 3, 3, 0, 45 + 30},
  };
  for (const auto& c : cases) {
    poseAt(c.time);
    const Bone& arm = bone("arm");
    const std::string at = "at t = " + std::to_string(c.time);
    EXPECT_NEAR(wrap180(arm.rotation - c.rotation), 0.0f, 1e-3f) << at << ": rotation " << arm.rotation;
    EXPECT_NEAR(arm.x, c.x, 1e-4f) << at;
    EXPECT_NEAR(arm.y, c.y, 1e-4f) << at;
    EXPECT_NEAR(arm.scaleX, c.scaleX, 1e-4f) << at;
    EXPECT_FLOAT_EQ(arm.scaleY, 1.0f) << at << ": a scale key without y is 1 in 3.8 files";
    EXPECT_NEAR(arm.shearX, c.shearX, 1e-4f) << at;
    EXPECT_NEAR(arm.shearY, c.shearY, 1e-4f) << at;
    EXPECT_NEAR(bone("late").rotation, c.late, 1e-4f) << at;
  }
}

TEST_F(AnimationTest, SlotColourAttachmentAndDrawOrderKeys) {
  const struct {
    float time;
    Color4F color;
    const char* attachment;  // Of slot b; null for none.
    std::vector<int> order;
  } cases[] = {
      {0.0f, {1, 1, 1, 128.0f / 255}, nullptr, {0, 1, 2}},
      {0.25f, {1, 1, 1, 128.0f / 255}, "two", {0, 1, 2}},
      {0.5f, {1, 0, 0, 1}, "two", {2, 0, 1}},  // c moved two places forward, the others keep their order.
      {0.74f, {0.76f, 0, 0.24f, 0.76f}, "two", {2, 0, 1}},
      {0.75f, {0.75f, 0, 0.25f, 0.75f}, nullptr, {2, 0, 1}},
      {1.0f, {0.5f, 0, 0.5f, 0.5f}, nullptr, {1, 2, 0}},  // a moved two places back.
      {1.5f, {0, 0, 1, 0}, nullptr, {0, 1, 2}},           // A key without offsets: setup order.
  };
  for (const auto& c : cases) {
    poseAt(c.time);
    const std::string at = "at t = " + std::to_string(c.time);
    const Slot& a = skeleton.getSlots()[0];
    EXPECT_NEAR(a.color.r, c.color.r, 1e-4f) << at;
    EXPECT_NEAR(a.color.g, c.color.g, 1e-4f) << at;
    EXPECT_NEAR(a.color.b, c.color.b, 1e-4f) << at;
    EXPECT_NEAR(a.color.a, c.color.a, 1e-4f) << at;
    const RegionAttachment* b = skeleton.getSlots()[1].attachment;
    if (c.attachment == nullptr) {
      EXPECT_EQ(b, nullptr) << at;
    } else {
      ASSERT_NE(b, nullptr) << at;
      EXPECT_EQ(b->name, c.attachment) << at;
    }
    EXPECT_EQ(skeleton.getDrawOrder(), c.order) << at;
    EXPECT_NE(skeleton.getSlots()[0].attachment, nullptr)
        << at << ": untouched slots keep their setup attachment";
  }
}

}  // namespace
}  // namespace pw::spine
