/*
 * Runs the farewell screen in a game harness tick by tick and checks its picture, its sounds and
 * the moment it ends the game. The fixture builds the scene and notes the tick, and the timed
 * checks count from there at 60 ticks a second. Sounds and the end come back as text lines from
 * the harness's audio log, so both their order and their number can be compared. The last test
 * builds the scene with no skeleton files to show that the end does not depend on them.
 */
#include "scenes/scene_bye.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/spine/skeleton_animation.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

namespace fs = std::filesystem;
using kavrolin::test::GameHarness;

const std::string kBye = "playEffect sfx/bye.ogg loop=0";

size_t countLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
}

class ByeTest : public testing::Test {
 protected:
  void SetUp() override {
    harness.runScene(SceneBye::scene());
    built = harness.getTicks();
    screen = harness.getScreenAs<SceneBye>();
    ASSERT_NE(screen, nullptr);
  }
  // The target is an absolute tick, so ticks spent by presses in between need no adding up. The
  // check comes first because the subtraction is unsigned and would wrap for a tick already past.
  void stepToTick(uint64_t tick) {
    ASSERT_LE(harness.getTicks(), tick);
    harness.stepTicks(static_cast<int>(tick - harness.getTicks()));
  }
  [[nodiscard]] size_t count(const std::string& line) const {
    return countLines(harness.getAudioLines(), line);
  }

  // The screen is a colour layer and a skeleton with files of its own, so these tests do without
  // the packs and need no skip when those are not built.
  GameHarness harness{{.loadPacks = false}};
  SceneBye* screen = nullptr;
  uint64_t built = 0;
};

TEST_F(ByeTest, WhiteScreenWithTheWavingSkeletonAtItsPlace) {
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneBye"});
  const auto& children = screen->getChildren();
  ASSERT_EQ(children.size(), 2u);
  auto* white = dynamic_cast<pw::LayerColor*>(children[0]);
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(white->getColor(), pw::Color3B(255, 255, 255));
  EXPECT_EQ(white->getOpacity(), 255);
  EXPECT_EQ(white->getContentSize(), GlobalVar::winSize);
  pw::SkeletonAnimation* skeleton = screen->getSkeleton();
  ASSERT_NE(skeleton, nullptr) << "spine/bye.json or spine/bye.atlas did not load";
  EXPECT_EQ(children[1], skeleton);
  EXPECT_EQ(skeleton->getPosition(), pw::Vec2(512.0f + GlobalVar::relativeSize.x, 256.0f));
  EXPECT_FLOAT_EQ(skeleton->getScale(), 1.0f);  // the 0.9 is the skeleton's own scale
  ASSERT_NE(skeleton->getState().getCurrent(0), nullptr);
}

TEST_F(ByeTest, GoodbyeSoundAtPointThreeSecondsAndTheEndOnceAtTwoWhateverTheChildDoes) {
  // Touches are not claimed while the screen is frozen: a listener behind it gets them.
  int behind = 0;
  // The callback writes to a local by reference, so the listener has to be gone from the shared
  // dispatcher before this test returns.
  auto listener = pw::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&behind](pw::Touch*, pw::Event*) {
    ++behind;
    return true;
  };
  pw::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 10);

  EXPECT_TRUE(screen->isFrozen());
  harness.pressBack();
  harness.tap({512.0f, 384.0f});
  EXPECT_EQ(behind, 1);
  EXPECT_EQ(harness.getScreen(), screen);

  // 18 ticks at 60 a second are 0.3 s. Looking one tick earlier as well pins the sound to that
  // tick; 119 and 120 do the same for the end at 2 s.
  stepToTick(built + 17);
  EXPECT_EQ(count(kBye), 0u);
  stepToTick(built + 18);
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kBye});
  harness.pressBack();
  stepToTick(built + 119);
  EXPECT_EQ(count("end"), 0u);
  EXPECT_TRUE(screen->isFrozen());
  EXPECT_FALSE(pw::Director::getInstance()->isEnding());
  stepToTick(built + 120);
  EXPECT_EQ(harness.getAudioLines(), (std::vector<std::string>{kBye, "end"}));
  EXPECT_FALSE(screen->isFrozen());
  EXPECT_TRUE(pw::Director::getInstance()->isEnding());
  harness.stepSeconds(2.0);
  EXPECT_TRUE(pw::Director::getInstance()->hasEnded());
  EXPECT_EQ(harness.getAudioLines(), (std::vector<std::string>{kBye, "end"}));
  pw::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(ByeTest, TheMascotWavesThroughOneLoopOfFrames) {
  pw::SkeletonAnimation* skeleton = screen->getSkeleton();
  ASSERT_NE(skeleton, nullptr);
  const fs::path folder = std::getenv("KAVROLIN_KEEP_FRAMES") != nullptr
                              ? fs::path(std::getenv("KAVROLIN_KEEP_FRAMES"))
                              : fs::path(harness.getWritablePath());
  // Six frames 0.2 s apart cover the 1.2 s loop; the hand is somewhere else in each.
  std::vector<pw::Vec2> hands;
  std::vector<uintmax_t> sizes;
  for (int frame = 0; frame < 6; ++frame) {
    // The frames fall 1, 13, 25, 37, 49 and 61 ticks after the setup. The 12 ticks after the loop
    // make 73, which is 72 ticks or 1.2 s after the first frame.
    harness.stepTicks(frame == 0 ? 1 : 12);
    const pw::spine::Bone* hand = skeleton->getSkeleton().findBone("hand");
    ASSERT_NE(hand, nullptr);
    hands.emplace_back(hand->worldX, hand->worldY);
    const fs::path png = folder / ("bye_scene_" + std::to_string(frame) + ".png");
    ASSERT_TRUE(harness.saveFrame(png.string()));
    sizes.push_back(fs::file_size(png));
  }
  // The forearm swings twice a loop, so the hand sweeps from side to side across the frames.
  const auto [left, right] = std::minmax_element(
      hands.begin(), hands.end(), [](const pw::Vec2& a, const pw::Vec2& b) { return a.x < b.x; });
  EXPECT_GT(right->x - left->x, 30.0f);
  EXPECT_GT(hands[1].distance(hands[0]), 20.0f);
  // One loop later the hand is back where the first frame had it.
  harness.stepTicks(12);
  const pw::spine::Bone* hand = skeleton->getSkeleton().findBone("hand");
  EXPECT_LT(pw::Vec2(hand->worldX, hand->worldY).distance(hands[0]), 0.01f);
  // One flat colour packs into a very small PNG, so the smallest file is a rough check that each
  // frame shows something.
  EXPECT_GT(*std::min_element(sizes.begin(), sizes.end()), 2000u);
}

// Without its skeleton files the farewell is a white screen, and it still ends the game on time.
TEST(SceneByeWithoutSkeletonTest, EndsTheGameOnTimeWithOneLogLine) {
  GameHarness harness({.loadPacks = false});
  const std::string assets = pw::FileUtils::getAssetRoot();
  const fs::path empty = fs::path(harness.getWritablePath()) / "no_assets";
  fs::create_directories(empty);
  // The root is static and has to change before the scene is built, since the skeleton is loaded
  // then.
  pw::FileUtils::setAssetRoot(empty.string());
  harness.runScene(SceneBye::scene());
  const uint64_t built = harness.getTicks();
  auto* screen = harness.getScreenAs<SceneBye>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getSkeleton(), nullptr);
  EXPECT_EQ(screen->getChildrenCount(), 1u);
  // The text fits both bye.json and bye.atlas, so this allows one line for the two together.
  EXPECT_EQ(harness.countLog("spine/bye."), 1u);
  harness.stepTicks(120);
  EXPECT_EQ(harness.getTicks(), built + 120);
  EXPECT_EQ(countLines(harness.getAudioLines(), "end"), 1u);
  EXPECT_TRUE(pw::Director::getInstance()->isEnding());
  pw::FileUtils::setAssetRoot(assets);
}

}  // namespace
