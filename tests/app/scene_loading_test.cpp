/*
 * Runs the title screen in a test harness and checks its layout, the stored settings it applies,
 * its timing and its deafness to input. Each test builds a fresh harness, shows the screen with
 * showTitle(), moves time on by whole ticks and asks hasHandedOver() whether the menu was
 * requested. Anything the screen should find in the store has to be written before showTitle(),
 * because the settings are checked straight after it. The hand-over is pinned from both sides: not
 * yet at tick 239, done at tick 240.
 */
#include "app/scene_loading.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;

// Four seconds at 60 ticks a second.
constexpr uint64_t kHandOverTick = 240;

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. A null
// pointer can therefore come back, and callers assert on it before going on.
SceneLoading* showTitle(GameHarness& harness) {
  harness.runScene(SceneLoading::scene());
  auto* title = harness.getScreenAs<SceneLoading>();
  EXPECT_NE(title, nullptr);
  return title;
}

// Whether the title screen has asked for the main menu: another screen runs, or (in a build whose menu cannot
// be built) the attempt was logged.
bool hasHandedOver(const GameHarness& harness) {
  // Having no screen at all is not enough to count as handed over; the log then decides. The count
  // must be exactly 1, so a menu requested twice in such a build would also read as false.
  const pw::Node* screen = harness.getScreen();
  if (screen != nullptr && dynamic_cast<const SceneLoading*>(screen) == nullptr) {
    return true;
  }
  return harness.countLog("no scene to replace the running one with") == 1;
}

TEST(SceneLoadingLayout, PicturesStandInTheFrameAndTheLogoKeepsToTheRightEdge) {
  for (const float frameWidth : {1024.0f, 1366.0f}) {
    SCOPED_TRACE(frameWidth);
    GameHarness harness({.frameWidth = frameWidth, .frameHeight = 768.0f});
    ASSERT_TRUE(harness.packsLoaded());
    SceneLoading* title = showTitle(harness);
    ASSERT_NE(title, nullptr);
    // The two centre pictures move by rx and the logo by twice that. With an rx of 171, half of
    // 1366 - 1024, the centre lies at 683 and the logo at 1295, which is 71 from the right edge,
    // just as 953 is in a frame 1024 wide.
    const float rx = GlobalVar::relativeSize.x;
    EXPECT_FLOAT_EQ(title->getRx(), rx);
    const struct {
      pw::Sprite* sprite;
      const char* picture;
      pw::Vec2 at;
    } items[] = {{title->getBackground(), "Background.png", {512 + rx, 384}},
                 {title->getTitle(), "TitleKavrolin.png", {512 + rx, 384}},
                 {title->getLogo(), "LogoTirvo.png", {953 + 2 * rx, 713}}};
    // All three pictures share z order 0, so only their order of arrival ranks them. Each must
    // have arrived after the one before: background, title, logo.
    uint64_t order = 0;
    for (const auto& item : items) {
      SCOPED_TRACE(item.picture);
      ASSERT_NE(item.sprite, nullptr);
      // The getter and a search by picture name must lead to the same sprite, so a getter
      // returning the wrong picture is noticed.
      EXPECT_EQ(item.sprite, harness.findByFrameName(item.picture));
      EXPECT_EQ(item.sprite->getPosition(), item.at);
      EXPECT_EQ(item.sprite->getLocalZOrder(), 0);
      EXPECT_EQ(item.sprite->getParent(), title);
      EXPECT_GT(item.sprite->getOrderOfArrival(), order);
      order = item.sprite->getOrderOfArrival();
    }
    // The logo stays whole on screen, in the top-right corner.
    EXPECT_LE(title->getLogo()->getBoundingBox().getMaxX(), GlobalVar::winSize.width);
    EXPECT_LE(title->getLogo()->getBoundingBox().getMaxY(), 768.0f);
    ASSERT_NE(title->getButtonMenu(), nullptr);
    // The menu exists, one z level above the pictures, but holds no buttons.
    EXPECT_TRUE(title->getButtonMenu()->getChildren().empty());
    EXPECT_EQ(title->getButtonMenu()->getLocalZOrder(), 1);
    EXPECT_EQ(title->getButtonMenu()->getPosition(), pw::Vec2(0.0f, 0.0f));
    EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneLoading"});
    size_t hides = 0;
    for (const auto& call : harness.host().getCalls()) {
      hides += call.classPath == kavrolin::host::kAdMobBannerWrapper && call.method == "hideBanner" ? 1 : 0;
    }
    // Showing the title hides the banner once; the harness is new for each width, so calls do not
    // add up over the loop.
    EXPECT_EQ(hides, 1u);
  }
}

TEST(SceneLoadingSettings, StoredLanguageAndVolumesApplyBeforeAnySound) {
  struct Case {
    const char* what;
    bool stored;
    int language;
    float music;
    float sound;
  };
  // In the last row the sound volume is a stored 0, which must stay 0 and not be taken for a
  // missing value, whose default is 0.5.
  const Case cases[] = {
      {"nothing stored: the defaults", false, 0, 0.5f, 0.5f},
      {"stored by the settings screen", true, 1, 0.3f, 0.2f},
      {"sound turned all the way down", true, 0, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness harness;
    if (c.stored) {
      pw::KeyValueStore& store = harness.store();
      store.setIntegerForKey(CustomVar::VAR_LANGUAGE, c.language);
      store.setFloatForKey(CustomVar::VAR_MUSIC_VOLUME, c.music);
      store.setFloatForKey(CustomVar::VAR_SOUND_VOLUME, c.sound);
    }
    ASSERT_NE(showTitle(harness), nullptr);
    EXPECT_EQ(GlobalVar::language, c.language);
    EXPECT_FLOAT_EQ(harness.audio().getBackgroundMusicVolume(), c.music);
    EXPECT_FLOAT_EQ(harness.audio().getEffectsVolume(), c.sound);
    const std::vector<std::string> lines = harness.getAudioLines();
    // Exactly three calls, both volumes ahead of the jingle, so that it cannot start at a wrong
    // loudness. The first two are matched by their beginning only, as their numbers are checked
    // above.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("setBackgroundMusicVolume ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("setEffectsVolume ", 0), 0u);
    // The jingle plays even when silent; the time it takes does not change.
    EXPECT_EQ(lines[2], "playEffect sfx/voices_id/quorvi.ogg loop=0");
    // Stops one tick short, at 239, so the next single step must be the one that hands over.
    harness.stepTicks(static_cast<int>(kHandOverTick) - 1);
    EXPECT_FALSE(hasHandedOver(harness));
    harness.stepTicks(1);
    EXPECT_TRUE(hasHandedOver(harness));
  }
}

// An edited store may hold any float: the player gets a volume from 0 to 1,
// and the default for one that is no number.
TEST(SceneLoadingSettings, StoredVolumesOutOfRangeReachThePlayerWithinZeroToOne) {
  // NaN fails every ordered comparison, so a plain clamp can let it through; it needs a check of
  // its own, and gives the default 0.5. The infinities do compare and end at 1 and 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float stored;
    float applied;
  };
  const Case cases[] = {
      {"not a number", nan, 0.5f}, {"infinite", inf, 1.0f},     {"below minus infinity", -inf, 0.0f},
      {"above one", 7.0f, 1.0f},   {"below zero", -5.0f, 0.0f}, {"in range", 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness harness;
    harness.store().setFloatForKey(CustomVar::VAR_MUSIC_VOLUME, c.stored);
    harness.store().setFloatForKey(CustomVar::VAR_SOUND_VOLUME, c.stored);
    ASSERT_NE(showTitle(harness), nullptr);
    // Exact comparison works here because 0, 0.25, 0.5 and 1 have exact float values.
    EXPECT_EQ(harness.audio().getBackgroundMusicVolume(), c.applied);
    EXPECT_EQ(harness.audio().getEffectsVolume(), c.applied);
  }
}

TEST(SceneLoadingTimeline, TheTitleBouncesToOneAndAHalfThenTheMenuComesAtFourSeconds) {
  GameHarness harness;
  SceneLoading* title = showTitle(harness);
  ASSERT_NE(title, nullptr);
  pw::Sprite* picture = title->getTitle();
  ASSERT_NE(picture, nullptr);
  EXPECT_FLOAT_EQ(picture->getScale(), 0.0f);
  // Bounce-out: past three quarters of its growth by half time, and not beyond its end size on the way.
  harness.stepTicks(30);
  // The bound is 1.125. Growth at an even pace would have reached only 0.75 after 30 of the 60
  // ticks, so this tells the bounce from a straight line.
  EXPECT_GT(picture->getScale(), 0.75f * 1.5f);
  EXPECT_LE(picture->getScale(), 1.5f);
  harness.stepTicks(30);
  EXPECT_FLOAT_EQ(picture->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(picture->getScaleY(), 1.5f);
  // 60 ticks have passed, and 240 - 61 = 179 more lead to tick 239, the last one on which the
  // title must still be running.
  harness.stepTicks(static_cast<int>(kHandOverTick) - 61);
  EXPECT_EQ(harness.getScreen(), title);
  EXPECT_FALSE(hasHandedOver(harness));
  harness.stepTicks(1);
  EXPECT_TRUE(hasHandedOver(harness));
}

TEST(SceneLoadingInput, KeysAndTouchesDuringTheFourSecondsChangeNothing) {
  GameHarness harness;
  SceneLoading* title = showTitle(harness);
  ASSERT_NE(title, nullptr);
  // Starting the screen has already recorded the volumes and the jingle; clearing them lets the
  // empty check below speak for the input alone.
  harness.audio().clearCalls();
  // Tap and drag across the screen and press the back key all through the title's time.
  while (harness.getTicks() + 12 < kHandOverTick) {
    // One round takes several ticks. The margin of 12 in the loop's condition is there so that a
    // round begun in time ends before tick 240.
    harness.tap({683.0f, 384.0f});
    harness.pressBack();
    harness.drag({100.0f, 100.0f}, {900.0f, 600.0f}, 0.05);
    // Enter goes straight to the director, is held for one tick and then released, so no round
    // leaves the key down for the next.
    pw::Director::getInstance()->handleKey(pw::KeyCode::Enter, true);
    harness.stepTicks(1);
    pw::Director::getInstance()->handleKey(pw::KeyCode::Enter, false);
  }
  EXPECT_EQ(harness.getScreen(), title);
  // The screen stays the same until the hand-over in any case, so its frozen flag and destination
  // are checked too, for input that was taken but has not shown yet.
  EXPECT_FALSE(title->isFrozen());
  EXPECT_EQ(title->getDestination(), 0);
  EXPECT_TRUE(harness.getAudioLines().empty());
  // The rounds end on no fixed tick, so the rest is worked out: from tick 230 it would be 9 steps,
  // to 239. The subtraction is unsigned and would wrap if the loop had run past 240.
  harness.stepTicks(static_cast<int>(kHandOverTick - harness.getTicks()) - 1);
  EXPECT_FALSE(hasHandedOver(harness));
  harness.stepTicks(1);
  EXPECT_TRUE(hasHandedOver(harness));
}

}  // namespace
