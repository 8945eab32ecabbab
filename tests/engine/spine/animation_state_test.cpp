#include "engine/spine/animation_state.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/spine/skeleton.hpp"

namespace pw::spine {
namespace {

// "test" turns the arm 100 degrees a second for 1.5 s and shows b's attachment from 0.25 s.
constexpr const char* kFixture = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 10}],
  "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "arm"}],
  "skins": [{"name": "default", "attachments": {"b": {"two": {}}}}],
  "animations": {
    "test": {
      "bones": {"arm": {"rotate": [{"angle": 0}, {"time": 1.5, "angle": 150}]}},
      "slots": {"b": {"attachment": [{"time": 0.25, "name": "two"}]}}
    },
    "other": {"bones": {"arm": {"rotate": [{"angle": -30}]}}}
  }
})";

class AnimationStateTest : public ::testing::Test {
 protected:
  static std::shared_ptr<const SkeletonData> fixture() {
    std::string error;
    std::optional<SkeletonData> parsed = SkeletonData::parseJson(kFixture, 1.0f, error);
    EXPECT_TRUE(parsed) << error;
    return std::make_shared<const SkeletonData>(std::move(*parsed));
  }
  float armRotation() {
    state.apply(skeleton);
    return skeleton.findBone("arm")->rotation;
  }

  std::shared_ptr<const SkeletonData> data = fixture();
  Skeleton skeleton{data};
  AnimationState state{data};
};

TEST_F(AnimationStateTest, LoopsWrapAndWithoutLoopTheEndHolds) {
  EXPECT_FALSE(state.setAnimation(0, "absent", true));
  EXPECT_FALSE(state.setAnimation(1, "test", true)) << "only track 0 plays";
  EXPECT_EQ(state.getCurrent(0), nullptr);

  ASSERT_TRUE(state.setAnimation(0, "test", true));
  EXPECT_EQ(state.getCurrent(0), data->findAnimation("test"));
  state.update(1.0f);
  state.update(0.6f);
  EXPECT_NEAR(state.getAnimationTime(), 0.1f, 1e-5f) << "1.6 s into a 1.5 s loop";
  EXPECT_NEAR(armRotation(), 10 + 10, 1e-3f);
  state.update(3.0f);
  EXPECT_NEAR(state.getAnimationTime(), 0.1f, 1e-5f) << "two more loops";
  EXPECT_NEAR(state.getTrackTime(), 4.6, 1e-6);

  ASSERT_TRUE(state.setAnimation(0, "test", false));
  EXPECT_DOUBLE_EQ(state.getTrackTime(), 0.0) << "a new animation starts from its beginning";
  state.update(1.6f);
  EXPECT_FLOAT_EQ(state.getAnimationTime(), 1.5f);
  EXPECT_NEAR(armRotation(), 10 + 150, 1e-3f) << "without loop the end holds";

  ASSERT_TRUE(state.setAnimation(0, "other", true));
  EXPECT_NEAR(armRotation(), 10 - 30, 1e-3f) << "a zero-length animation holds its keys";

  state.clearTrack(0);
  EXPECT_FLOAT_EQ(armRotation(), 10) << "no animation: setup pose";
}

TEST_F(AnimationStateTest, TimeScaleSpeedsUpSlowsDownAndHolds) {
  ASSERT_TRUE(state.setAnimation(0, "test", true));
  state.setTimeScale(2.0f);
  state.update(0.25f);
  EXPECT_NEAR(state.getAnimationTime(), 0.5f, 1e-6f);
  state.setTimeScale(0.5f);
  state.update(0.5f);
  EXPECT_NEAR(state.getAnimationTime(), 0.75f, 1e-6f);
  state.setTimeScale(0.0f);
  state.update(10.0f);
  EXPECT_NEAR(state.getAnimationTime(), 0.75f, 1e-6f);
  EXPECT_FLOAT_EQ(state.getTimeScale(), 0.0f);
}

TEST_F(AnimationStateTest, ApplyStartsFromTheSetupPose) {
  ASSERT_TRUE(state.setAnimation(0, "test", true));
  skeleton.getBones()[0].x = 99;  // The root has no timeline.
  ASSERT_TRUE(skeleton.setAttachment(1, "two"));
  state.apply(skeleton);
  EXPECT_FLOAT_EQ(skeleton.getBones()[0].x, 0);
  EXPECT_EQ(skeleton.getSlots()[1].attachment, nullptr) << "before b's first key";
  state.update(0.25f);
  state.apply(skeleton);
  EXPECT_NE(skeleton.getSlots()[1].attachment, nullptr);
}

}  // namespace
}  // namespace pw::spine
