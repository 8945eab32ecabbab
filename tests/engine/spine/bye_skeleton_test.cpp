// The farewell skeleton as the asset pipeline builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/services/file_utils.hpp"
#include "engine/spine/animation_state.hpp"
#include "engine/spine/atlas.hpp"
#include "engine/spine/region_quad.hpp"
#include "engine/spine/skeleton.hpp"

namespace pw::spine {
namespace {

// One frame at 60 per second. The 1.2 s animation therefore lasts 72 ticks, the number the loops
// below rely on.
constexpr float kTick = 1.0f / 60.0f;

// Loads the built skeleton and atlas anew for each test and holds them beside a skeleton that the
// tests pose. The animation pointer is looked up in data, which the fixture keeps alive for as
// long as the test runs.
class ByeSkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The assets come from a separate build target, so their absence skips the test instead of
    // failing it. GTEST_SKIP returns from SetUp, and the test body is then not run.
    if (!FileUtils::isFileExist("spine/bye.json") || !FileUtils::isFileExist("spine/bye.atlas")) {
      GTEST_SKIP() << "the asset root " << FileUtils::getAssetRoot()
                   << " has no spine/bye.json + bye.atlas; build the kavrolin_assets target first";
    }
    // Scale 1 keeps the lengths in the file's own units, which the bounds and the forearm length
    // in the tests are given in.
    data = SkeletonData::loadFile("spine/bye.json", 1.0f);
    ASSERT_NE(data, nullptr);
    atlas = Atlas::loadFile("spine/bye.atlas");
    ASSERT_TRUE(atlas);
    skeleton = std::make_unique<Skeleton>(data);
    bye = data->findAnimation("Bye");
    ASSERT_NE(bye, nullptr);
  }

  // Poses the skeleton at a given time independently of earlier calls. The reset comes first so
  // that nothing from the last pose remains in values the animation does not set; the world
  // transforms come last because they are derived from the local values just applied.
  void poseAt(float time) {
    skeleton->setToSetupPose();
    bye->apply(*skeleton, time);
    skeleton->updateWorldTransform();
  }

  std::shared_ptr<const SkeletonData> data;
  std::optional<Atlas> atlas;
  std::unique_ptr<Skeleton> skeleton;
  const Animation* bye = nullptr;
};

TEST_F(ByeSkeletonTest, EveryAttachmentHasItsAtlasRegion) {
  EXPECT_FLOAT_EQ(bye->duration, 1.2f);
  const Skin* skin = data->getDefaultSkin();
  ASSERT_NE(skin, nullptr);
  int attachments = 0;
  for (const auto& slot : skin->attachments) {
    for (const auto& [name, attachment] : slot) {
      // The atlas is searched by the attachment's path, which is the name of the picture and may
      // differ from the key it has in the skin.
      EXPECT_NE(atlas->findRegion(attachment.path), nullptr) << name;
      ++attachments;
    }
  }
  // The exact count also keeps the loop above from passing on an empty skin.
  EXPECT_EQ(attachments, 10);
  for (const Slot& slot : skeleton->getSlots()) {
    EXPECT_NE(slot.attachment, nullptr) << slot.data->name;
  }
}

TEST_F(ByeSkeletonTest, LoopIsSeamless) {
  poseAt(0.0f);
  // Bones and slots are copied by value, because the second poseAt overwrites the same skeleton.
  // References would compare the end pose with itself.
  const std::vector<Bone> start = skeleton->getBones();
  const std::vector<Slot> startSlots = skeleton->getSlots();
  poseAt(bye->duration);
  for (size_t i = 0; i < start.size(); ++i) {
    const Bone& a = start[i];
    const Bone& b = skeleton->getBones()[i];
    const std::string name = a.data->name;
    // Positions run to hundreds of units and get a wider tolerance than the matrix entries.
    EXPECT_NEAR(a.worldX, b.worldX, 1e-3f) << name;
    EXPECT_NEAR(a.worldY, b.worldY, 1e-3f) << name;
    EXPECT_NEAR(a.a, b.a, 1e-5f) << name;
    EXPECT_NEAR(a.b, b.b, 1e-5f) << name;
    EXPECT_NEAR(a.c, b.c, 1e-5f) << name;
    EXPECT_NEAR(a.d, b.d, 1e-5f) << name;
  }
  for (size_t i = 0; i < startSlots.size(); ++i) {
    EXPECT_EQ(startSlots[i].attachment, skeleton->getSlots()[i].attachment);
    EXPECT_FLOAT_EQ(startSlots[i].color.a, skeleton->getSlots()[i].color.a);
  }
}

TEST_F(ByeSkeletonTest, HandWavesAcrossTheLoopAndComesBack) {
  // Time runs through AnimationState here, not poseAt, so the looping itself is tested as well as
  // the keys.
  AnimationState state(data);
  ASSERT_TRUE(state.setAnimation(0, "Bye", true));
  // Applies the current track time and returns the hand's position and the direction of its x axis
  // in degrees. With a = 0 and c = 1, for example, atan2 gives 90.
  const auto handPose = [&] {
    state.apply(*skeleton);
    skeleton->updateWorldTransform();
    const Bone& hand = *skeleton->findBone("hand");
    return std::pair(Vec2(hand.worldX, hand.worldY),
                     std::atan2(hand.c, hand.a) * 180.0f / std::numbers::pi_v<float>);
  };
  const auto [startPosition, startAngle] = handPose();
  float minX = startPosition.x, maxX = startPosition.x, minAngle = startAngle, maxAngle = startAngle;
  // Stops at tick 71; the tick that closes the loop is taken on its own below and compared with
  // the start.
  for (int tick = 1; tick < 72; ++tick) {
    state.update(kTick);
    const auto [position, angle] = handPose();
    minX = std::min(minX, position.x);
    maxX = std::max(maxX, position.x);
    minAngle = std::min(minAngle, angle);
    maxAngle = std::max(maxAngle, angle);
    // The forearm (56 long) swings the hand about the elbow: never further than its reach.
    EXPECT_LT(position.distance(startPosition), 2.0f * 56.0f) << "tick " << tick;
  }
  EXPECT_GT(maxX - minX, 20.0f) << "the hand swings sideways";
  EXPECT_GT(maxAngle - minAngle, 45.0f) << "the hand tilts both ways";

  state.update(kTick);  // Tick 72: 1.2 s, the loop's start again.
  const auto [endPosition, endAngle] = handPose();
  EXPECT_NEAR(endPosition.x, startPosition.x, 0.05f);
  EXPECT_NEAR(endPosition.y, startPosition.y, 0.05f);
  EXPECT_NEAR(endAngle, startAngle, 0.05f);
}

TEST_F(ByeSkeletonTest, EyesBlinkOnlyBetween08And09Seconds) {
  // The times sit on both sides of the two switches. The scale is still 1 at 0.79 and already 0.15
  // at 0.8, with no value in between, so the keys must hold their value and not blend.
  const struct {
    float time, scaleY;
  } cases[] = {{0.0f, 1.0f},    {0.79f, 1.0f}, {0.8f, 0.15f}, {0.85f, 0.15f},
               {0.899f, 0.15f}, {0.9f, 1.0f},  {1.1f, 1.0f}};
  for (const auto& c : cases) {
    poseAt(c.time);
    EXPECT_FLOAT_EQ(skeleton->findBone("eyes")->scaleY, c.scaleY) << c.time;
  }
}

TEST_F(ByeSkeletonTest, PartsStayInsideTheCharactersBoundsThroughTheLoop) {
  // The file's bounds (x -194, y -2, 415 x 400) are those of the setup pose;
  // the waving forearm leans about 50 px further out to the right.
  const Rect bounds(-194.0f - 20.0f, -2.0f - 20.0f, 415.0f + 100.0f, 400.0f + 40.0f);
  // Both ends are included, which makes 73 poses, the last one at the loop's end.
  for (int tick = 0; tick <= 72; ++tick) {
    poseAt(static_cast<float>(tick) * kTick);
    for (const Slot& slot : skeleton->getSlots()) {
      const AtlasRegion* region = atlas->findRegion(slot.attachment->path);
      ASSERT_NE(region, nullptr);
      // The quad is built from the world transform of the slot's bone, so it is valid only after
      // poseAt has updated the bones for this tick.
      const RegionQuad quad = computeRegionQuad(*slot.attachment, *region,
                                                skeleton->getBones()[static_cast<size_t>(slot.data->bone)]);
      // With its margins the permitted area runs from -214 to 301 in x and from -22 to 418 in y.
      for (const Vec2& corner : quad.positions) {
        EXPECT_TRUE(bounds.containsPoint(corner))
            << slot.data->name << " at tick " << tick << ": (" << corner.x << ", " << corner.y << ")";
      }
      // Upright parts keep their top above their bottom (nothing is flipped over).
      EXPECT_GT(quad.positions[2].y - quad.positions[0].y + quad.positions[3].y - quad.positions[1].y, 0.0f)
          << slot.data->name << " at tick " << tick;
    }
  }
}

}  // namespace
}  // namespace pw::spine
