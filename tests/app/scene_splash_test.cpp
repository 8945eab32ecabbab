/*
 * Starts the game on the splash and follows it tick by tick: where things stand on several screen
 * shapes, how the logo comes out of the split, when the random lines cross and how the bar fills
 * while the packs load. Times are in seconds after the build; tickOf and lastTickBefore turn them
 * into tick numbers, and stepToTick moves the harness clock there, forwards only. The harnesses
 * are built with loadPacks off, since loading the packs is the splash's own work. A random seed
 * has to be set before startSplash, because the line times and heights are drawn during the start.
 */
#include "app/scene_splash.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/scene_loading.hpp"
#include "engine/core/director.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transition_fade.hpp"
#include "engine/render/clipping_rectangle_node.hpp"
#include "engine/render/label.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/services/key_value_store.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "screen_shapes.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;

// The first tick on which something due `seconds` after the build has happened.
uint64_t tickOf(double seconds) { return static_cast<uint64_t>(std::ceil(seconds * 60.0 - 1e-4)); }
// The last tick on which something starting `seconds` after the build has not moved yet.
uint64_t lastTickBefore(double seconds) { return static_cast<uint64_t>(std::floor(seconds * 60.0 + 1e-4)); }

// Goes through the game's own start-up instead of running the scene directly. Returns null after a
// recorded failure, so callers assert on the result.
SceneSplash* startSplash(GameHarness& harness) {
  harness.startGame();
  auto* splash = harness.getScreenAs<SceneSplash>();
  EXPECT_NE(splash, nullptr);
  return splash;
}

// Takes a tick on the harness clock, not a distance; the current tick is allowed and moves
// nothing. A tick in the past is a failure and leaves the clock alone, but it ends just this
// helper: the calling test runs on.
void stepToTick(GameHarness& harness, uint64_t tick) {
  ASSERT_LE(harness.getTicks(), tick);
  harness.stepTicks(static_cast<int>(tick - harness.getTicks()));
}

std::string packPlist(const char* pack) { return std::string("tpack/") + pack + ".plist"; }

TEST(SceneSplashGeometry, TheStartUpPlacesTheSplashForEveryScreenShape) {
  for (const ScreenShape& c : kScreenShapes) {
    SCOPED_TRACE(c.shape);
    GameHarness harness({.frameWidth = c.frameWidth, .frameHeight = c.frameHeight, .loadPacks = false});
    SceneSplash* splash = startSplash(harness);
    ASSERT_NE(splash, nullptr);
    expectGeometryOf(c);

    const float w = GlobalVar::winSize.width;
    // The bar is tied to the layout frame, the logo to the middle of the visible area.
    EXPECT_NEAR(splash->getLoadingBar()->getPositionX(), 512.0f + c.rx, 0.01f);
    EXPECT_NEAR(splash->getLoadingBarPanel()->getPositionX(), 512.0f + c.rx, 0.01f);
    EXPECT_NEAR(splash->getStatusLabel()->getPositionX(), 512.0f + c.rx, 0.01f);
    const pw::Node* divider = harness.findByName("GarisTirvo.png");
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->getPosition(), pw::Vec2(w / 2 - 165.0f, 684.0f));
    const auto* left = dynamic_cast<const pw::ClippingRectangleNode*>(harness.findByName("left region"));
    const auto* right = dynamic_cast<const pw::ClippingRectangleNode*>(harness.findByName("right region"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getClippingRegion(), pw::Rect(0.0f, 0.0f, w / 2 - 165.0f, 768.0f));
    // The two regions meet at the split and together span the width: at 1366 the left one is 683 -
    // 165 = 518 wide and the right one 848.
    EXPECT_EQ(right->getClippingRegion(), pw::Rect(w / 2 - 165.0f, 0.0f, w / 2 + 165.0f, 768.0f));
    EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneSplash"});
  }
}

TEST(SceneSplashLogo, PicturesStartHiddenBehindTheSplitAndEndInTheirPlaces) {
  GameHarness harness({.loadPacks = false});
  ASSERT_NE(startSplash(harness), nullptr);
  const float w = GlobalVar::winSize.width;
  struct Item {
    const char* name;
    const char* parent;
    pw::Vec2 start;
    pw::Vec2 end;
  };
  // At a width of 1366 the split is at x 518. The logo goes from 658 to 358 and the name from 38
  // to 688, so both cross it, while the divider keeps its x and falls by 300. An empty parent
  // means that the parent is not checked.
  const Item items[] = {
      {"LogoTirvo.png", "left region", {w / 2 - 25, 384}, {w / 2 - 325, 384}},
      {"TextTirvo.png", "right region", {w / 2 - 645, 384}, {w / 2 + 5, 384}},
      {"TextStudio.png", "right region", {w / 2 - 345, 384}, {w / 2 + 305, 384}},
      {"GarisTirvo.png", "", {w / 2 - 165, 684}, {w / 2 - 165, 384}},
  };
  std::vector<const pw::Node*> nodes;
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    const pw::Node* node = harness.findByName(item.name);
    ASSERT_NE(node, nullptr);
    if (*item.parent != '\0') {
      EXPECT_EQ(node->getParent()->getName(), item.parent);
    }
    EXPECT_EQ(node->getPosition(), item.start);
    nodes.push_back(node);
  }
  // Before 0.35 s the logo lies right of the split, inside the region that does not show it.
  EXPECT_GE(nodes[0]->getBoundingBox().getMinX(), w / 2 - 165.0f);
  // nodes follows the order of items, so this is the name: it ends left of the split, outside the
  // right region that shows it later.
  EXPECT_LE(nodes[1]->getBoundingBox().getMaxX(), w / 2 - 165.0f);
  EXPECT_EQ(harness.findByName("GarisTirvo.png")->getOpacity(), 0);
  harness.stepSeconds(1.6);
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(items[i].name);
    EXPECT_NEAR(nodes[i]->getPositionX(), items[i].end.x, 1e-3f);
    EXPECT_NEAR(nodes[i]->getPositionY(), items[i].end.y, 1e-3f);
  }
  EXPECT_EQ(harness.findByName("GarisTirvo.png")->getOpacity(), 255);

  // The web address rises at 1.35 s, the slogan at 1.5 s; both top-anchored, both in full view by 2.35 s.
  harness.stepSeconds(0.75);
  // The slogan finishes last: 1.5 + 0.25 rise + 0.1 squash + 0.5 spring = 2.35 s, which the two
  // steps of 1.6 and 0.75 s add up to.
  const struct {
    const char* name;
    float x;
    float y;
  } risers[] = {{"TextWeb.png", w / 2 + 160, 124}, {"TextSlogan.png", w / 2 + 165, 94}};
  for (const auto& riser : risers) {
    SCOPED_TRACE(riser.name);
    const pw::Node* node = harness.findByName(riser.name);
    ASSERT_NE(node, nullptr);
    // The anchor moved to the top without moving the picture: its middle rose from y by 200.
    EXPECT_EQ(node->getAnchorPoint(), pw::Vec2(0.5f, 1.0f));
    // With the anchor at the top, the position gives the top edge of the picture, so the middle
    // has to be read from the bounding box.
    EXPECT_NEAR(node->getBoundingBox().getMidY(), riser.y + 200.0f, 0.01f);
    EXPECT_NEAR(node->getBoundingBox().getMaxY(), node->getPositionY(), 0.01f);
    EXPECT_NEAR(node->getPositionX(), riser.x, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
  }
}

TEST(SceneSplashLogo, TheWebAddressSquashesAndSpringsBackOnTime) {
  GameHarness harness({.loadPacks = false});
  ASSERT_NE(startSplash(harness), nullptr);
  const pw::Node* web = harness.findByName("TextWeb.png");
  ASSERT_NE(web, nullptr);
  // tickOf takes off 0.0001 before rounding up, so that a product a hair above a whole number does
  // not cost an extra tick: 1.35 s gives tick 81. The later checks fall on ticks 90, 102 and 132.
  stepToTick(harness, tickOf(1.35));
  EXPECT_EQ(web->getOpacity(), 0);
  stepToTick(harness, tickOf(1.35 + 0.15));
  EXPECT_EQ(web->getOpacity(), 255);
  stepToTick(harness, tickOf(1.35 + 0.25 + 0.1));
  EXPECT_FLOAT_EQ(web->getScaleY(), 0.8f);
  stepToTick(harness, tickOf(1.35 + 0.25 + 0.1 + 0.5));
  EXPECT_FLOAT_EQ(web->getScaleY(), 1.0f);
}

TEST(SceneSplashLines, SevenLinesStartOneByOneAtSeededRandomTimesAndHeights) {
  std::vector<std::vector<float>> startsBySeed;
  for (const uint32_t seed : {1u, 2u, 77u, 4242u, 99991u}) {
    SCOPED_TRACE(seed);
    GameHarness harness({.loadPacks = false});
    pw::seedRandom(seed);
    SceneSplash* splash = startSplash(harness);
    ASSERT_NE(splash, nullptr);
    const std::vector<float>& starts = splash->getLineStartTimes();
    const std::vector<pw::Sprite*>& lines = splash->getMovingLines();
    ASSERT_EQ(starts.size(), 7u);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_FLOAT_EQ(starts.front(), 1.5f);
    for (size_t k = 1; k < starts.size(); ++k) {
      // The small slack covers rounding in the float subtraction. With gaps below 0.4 s the
      // seventh line starts by 1.5 + 6 * 0.4 = 3.9 s.
      EXPECT_GE(starts[k] - starts[k - 1], 0.2f - 1e-5f);
      EXPECT_LT(starts[k] - starts[k - 1], 0.4f);
    }
    EXPECT_LE(starts.back(), 3.9f);
    // The logo time lies one more gap after the last line: at least 1.5 + 7 * 0.2 = 2.9 s and at
    // most 1.5 + 7 * 0.4 = 4.3 s.
    EXPECT_GE(splash->getLogoDuration(), 2.9f);
    EXPECT_LE(splash->getLogoDuration(), 4.3f);
    EXPECT_GE(splash->getLogoDuration() - starts.back(), 0.2f - 1e-5f);

    std::vector<float> startX;
    for (const pw::Sprite* line : lines) {
      const float y = line->getPositionY();
      EXPECT_EQ(y, std::round(y));
      EXPECT_GE(y, 184.0f);
      EXPECT_LE(y, 584.0f);
      EXPECT_FLOAT_EQ(line->getRotation(), 90.0f);
      EXPECT_EQ(line->getOpacity(), 155);
      EXPECT_EQ(line->getColor(), pw::Color3B(166, 166, 166));
      // Off the left edge by its own scaled height, which the turn makes its width on screen.
      EXPECT_FLOAT_EQ(line->getPositionX(), -line->getContentSize().height * 2.0f);
      EXPECT_LE(line->getBoundingBox().getMaxX(), 0.0f);
      startX.push_back(line->getPositionX());
    }
    // Each line keeps still until its own start tick, then moves across in 0.5 s and fades out in its last
    // 0.15 s.
    for (size_t k = 0; k < lines.size(); ++k) {
      SCOPED_TRACE(k);
      // A start of 1.5 s is tick 90, on which the line has not moved yet; a start of 1.73 s is
      // 103.8 ticks, so tick 103 is still and 104 shows the first move. The starts rise by about
      // 12 ticks or more, so the next target is still ahead of the clock.
      stepToTick(harness, lastTickBefore(starts[k]));
      EXPECT_FLOAT_EQ(lines[k]->getPositionX(), startX[k]);
      harness.stepTicks(1);
      EXPECT_GT(lines[k]->getPositionX(), startX[k]);
      if (k + 1 < lines.size()) {
        EXPECT_FLOAT_EQ(lines[k + 1]->getPositionX(), startX[k + 1]);
      }
    }
    harness.stepSeconds(0.6);
    for (const pw::Sprite* line : lines) {
      EXPECT_FLOAT_EQ(line->getPositionX(), 1500.0f);
      EXPECT_EQ(line->getOpacity(), 0);
    }
    startsBySeed.push_back(starts);
  }
  EXPECT_NE(startsBySeed[0], startsBySeed[1]);
}

TEST(SceneSplashLines, TheSameSeedGivesTheSameLines) {
  std::vector<std::vector<float>> heights;
  std::vector<std::vector<float>> starts;
  for (int run = 0; run < 2; ++run) {
    GameHarness harness({.loadPacks = false});
    pw::seedRandom(31337);
    SceneSplash* splash = startSplash(harness);
    ASSERT_NE(splash, nullptr);
    std::vector<float> y;
    for (const pw::Sprite* line : splash->getMovingLines()) {
      y.push_back(line->getPositionY());
    }
    heights.push_back(y);
    starts.push_back(splash->getLineStartTimes());
  }
  EXPECT_EQ(heights[0], heights[1]);
  EXPECT_EQ(starts[0], starts[1]);
}

TEST(SceneSplashLoading, StatusTextThenFiveBarStepsThenTheFadeToTheTitle) {
  GameHarness harness({.loadPacks = false});
  pw::seedRandom(2024);
  SceneSplash* splash = startSplash(harness);
  ASSERT_NE(splash, nullptr);
  const double logo = splash->getLogoDuration();
  pw::Label* status = splash->getStatusLabel();
  pw::ProgressTimer* bar = splash->getLoadingBar();
  pw::Sprite* panel = splash->getLoadingBarPanel();
  ASSERT_NE(status, nullptr);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(bar->getType(), pw::ProgressTimer::Type::Bar);
  EXPECT_EQ(bar->getMidpoint(), pw::Vec2(0.0f, 0.0f));
  EXPECT_EQ(bar->getBarChangeRate(), pw::Vec2(1.0f, 0.0f));
  EXPECT_EQ(status->getTextColor(), pw::Color4B(127, 127, 127, 255));
  EXPECT_EQ(status->getLocalZOrder(), 25);

  // The jingle plays once at 1.5 s, straight through the player.
  stepToTick(harness, tickOf(1.5) - 1);
  EXPECT_TRUE(harness.getAudioLines().empty());
  harness.stepTicks(1);
  EXPECT_EQ(harness.getAudioLines(),
            std::vector<std::string>{"playEffect splash/sfx/tirvostudio.ogg loop=0"});

  const uint64_t statusTick = tickOf(1.5 + logo + 0.25);
  const uint64_t loadTick = tickOf(1.5 + logo + 0.25 + 0.25);
  // 0.25 s is 15 ticks whichever length was drawn. For a logo of 3.1 s the text comes at 4.85 s,
  // tick 291, and the loading begins on tick 306.
  ASSERT_EQ(loadTick - statusTick, 15u);
  stepToTick(harness, statusTick - 1);
  EXPECT_EQ(status->getString(), "");
  harness.stepTicks(1);
  EXPECT_EQ(status->getString(), "Initializing...");
  EXPECT_TRUE(status->isVisible());
  stepToTick(harness, loadTick - 1);
  EXPECT_TRUE(status->isVisible());
  EXPECT_FLOAT_EQ(panel->getScaleY(), 0.0f);
  EXPECT_FLOAT_EQ(bar->getScaleY(), 0.0f);
  harness.stepTicks(1);
  EXPECT_FALSE(status->isVisible());

  // Step k: the bar reaches 20·k % on tick loadTick + 6·(k + 1), and that pack loads on the same tick.
  pw::SpriteFrameCache& frames = pw::SpriteFrameCache::getInstance();
  // The first pack loads at 0 % and the fifth at 80 %, on loadTick + 30, which leaves a sixth step
  // to fill the bar.
  for (size_t k = 0; k < SceneSplash::kTexturePacks.size(); ++k) {
    SCOPED_TRACE(k);
    const uint64_t stepTick = loadTick + 6 * (k + 1);
    stepToTick(harness, stepTick - 1);
    EXPECT_FALSE(frames.hasSpriteFramesFromFile(packPlist(SceneSplash::kTexturePacks[k])));
    // On the first step the bar is expected to stand at 0 already, which is not less than 0, so a
    // little slack lets it pass.
    EXPECT_LT(bar->getPercentage(), 20.0f * static_cast<float>(k) + (k == 0 ? 1e-3f : 0.0f));
    harness.stepTicks(1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 20.0f * static_cast<float>(k));
    if (k == 0) {
      // Meanwhile the bar and its frame grow to full height in 0.15 s.
      EXPECT_GT(bar->getScaleY(), 0.5f);
      // Six ticks are 0.1 s, two thirds of the growth, where a sine-out curve stands at about
      // 0.87; by the second step, at 0.2 s, the growth is over.
      EXPECT_LT(bar->getScaleY(), 1.0f);
      EXPECT_FLOAT_EQ(panel->getScaleY(), bar->getScaleY());
    } else {
      EXPECT_FLOAT_EQ(bar->getScaleY(), 1.0f);
      EXPECT_FLOAT_EQ(panel->getScaleY(), 1.0f);
    }
    EXPECT_TRUE(frames.hasSpriteFramesFromFile(packPlist(SceneSplash::kTexturePacks[k])));
    if (k + 1 < SceneSplash::kTexturePacks.size()) {
      EXPECT_FALSE(frames.hasSpriteFramesFromFile(packPlist(SceneSplash::kTexturePacks[k + 1])));
    }
  }
  // 100 % on the sixth step, and the fade to the title starts on that tick.
  const uint64_t fullTick = loadTick + 36;
  stepToTick(harness, fullTick - 1);
  EXPECT_EQ(harness.getRunningScene()->getChildByTag(1), splash);
  harness.stepTicks(1);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f);
  auto* fade = dynamic_cast<pw::TransitionFade*>(harness.getRunningScene());
  ASSERT_NE(fade, nullptr);
  EXPECT_NEAR(fade->getDuration(), 0.25, 1e-6);
  ASSERT_NE(fade->getInScene(), nullptr);
  // The title is already built when the fade starts, so it is found in the incoming scene and
  // stands in the screen log while the fade still runs.
  EXPECT_NE(fade->getInScene()->getChildByTag<SceneLoading>(1), nullptr);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneSplash", "SceneLoading"}));

  // The fade lasts 15 ticks; one more leaves room for the title to take over as the running scene.
  harness.stepTicks(16);
  EXPECT_NE(harness.getScreenAs<SceneLoading>(), nullptr);
  for (const char* pack : SceneSplash::kTexturePacks) {
    EXPECT_EQ(harness.countLog(std::string("SceneSplash: pack ") + pack + " loaded in"), 1u) << pack;
  }
}

TEST(SceneSplashLoading, NoStatusTextWhenTheAssetsCountAsLoaded) {
  GameHarness harness({.loadPacks = false});
  harness.store().setBoolForKey(SceneSplash::kAssetLoadedKey, true);
  SceneSplash* splash = startSplash(harness);
  ASSERT_NE(splash, nullptr);
  const double logo = splash->getLogoDuration();
  // One tick before the loading, when the text would have stood for 14 ticks in the other case.
  // The bar at 0 shows that leaving the text out does not bring the loading forward.
  stepToTick(harness, tickOf(1.5 + logo + 0.25 + 0.25) - 1);
  EXPECT_EQ(splash->getStatusLabel()->getString(), "");
  EXPECT_FLOAT_EQ(splash->getLoadingBar()->getScaleY(), 0.0f);
}

TEST(SceneSplashInput, TouchesAndKeysChangeNothing) {
  GameHarness harness({.loadPacks = false});
  pw::seedRandom(5);
  SceneSplash* splash = startSplash(harness);
  ASSERT_NE(splash, nullptr);
  const uint64_t loadTick = tickOf(1.5 + splash->getLogoDuration() + 0.5);
  for (int i = 0; i < 6; ++i) {
    harness.tap({683.0f, 384.0f});
    harness.pressBack();
    harness.stepSeconds(0.5);
  }
  EXPECT_EQ(harness.getScreen(), splash);
  // The fade has to be running on the same tick as without input, 36 ticks after the loading
  // begins. The six rounds step 3 s, and the loading begins at 1.5 + 2.9 + 0.5 = 4.9 s at the
  // earliest, so there is room for ticks the gestures use.
  stepToTick(harness, loadTick + 36);
  EXPECT_NE(dynamic_cast<pw::TransitionFade*>(harness.getRunningScene()), nullptr);
}

}  // namespace
