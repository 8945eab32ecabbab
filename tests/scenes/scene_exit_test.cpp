/*
 * Checks the exit question: where its parts stand, how long it ignores input, and how the choice
 * decides the music and the next screen. Most tests build the scene, let the opening second pass,
 * press at known points and read back the screen log, the audio lines and the calls recorded by
 * the host. Close and the back key lead to the menu with the theme playing on, while later stops
 * the music and leads to the farewell, which ends the game. Points are written for a 1024-wide
 * frame and moved sideways by the current horizontal shift.
 */
#include "scenes/scene_exit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "scenes/scene_bye.hpp"
#include "scenes/scene_menu.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "support/game_harness.hpp"

namespace {

namespace fs = std::filesystem;
using kavrolin::test::GameHarness;

const std::string kTouch = "playEffect sfx/touch.ogg loop=0";
const std::string kTheme = "playBackgroundMusic sfx/theme.ogg loop=1";

size_t countLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
}

// Class path and method must both match, so this counts rating requests and not host calls in
// general.
size_t countRateCalls(const kavrolin::RecordingHost& host) {
  size_t n = 0;
  for (const auto& call : host.getCalls()) {
    n += call.classPath == kavrolin::host::kCreativeWrapper && call.method == "showRate" ? 1 : 0;
  }
  return n;
}

// Button centres in the 1024 x 768 frame, with the panel's shift of -70.
constexpr pw::Vec2 kClose{822.0f, 514.0f};
constexpr pw::Vec2 kReview{666.0f, 199.0f};
constexpr pw::Vec2 kLater{360.0f, 199.0f};

class ExitTest : public testing::Test {
 protected:
  // Only the packs are checked here; the scene is left to each test because one of them enters it
  // from the menu. A skip in SetUp also keeps the test body from running.
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }
  // Also sets built and screen, which the tests use afterwards. The result is null when another
  // screen is showing, so callers assert on it before going on.
  SceneExit* openExit() {
    harness.runScene(SceneExit::scene());
    built = harness.getTicks();
    screen = harness.getScreenAs<SceneExit>();
    return screen;
  }
  void stepToTick(uint64_t tick) {
    ASSERT_LE(harness.getTicks(), tick);
    harness.stepTicks(static_cast<int>(tick - harness.getTicks()));
  }
  [[nodiscard]] pw::Vec2 at(const pw::Vec2& p) const { return {p.x + GlobalVar::relativeSize.x, p.y}; }
  [[nodiscard]] size_t count(const std::string& line) const {
    return countLines(harness.getAudioLines(), line);
  }

  GameHarness harness;
  SceneExit* screen = nullptr;
  uint64_t built = 0;
};

TEST(SceneExitLayoutTest, PanelStandsShiftedByDyWithTheBadgeOnTheReviewButton) {
  struct Placed {
    const char* picture;
    float x;
    float y;
  };
  // The heights are those at rest: the background stays at 384, half of 768, and the panel stands
  // 70 lower at 314.
  constexpr Placed kPlaced[] = {
      {"Background.png", 512, 384},       {"PanelSetting.png", 512, 314}, {"TeksKeluar.png", 512, 344},
      {"TitleKavrolin.png", 512, 578},    {"ButtonClose1.png", 822, 514}, {"ButtonReview1.png", 666, 199},
      {"ButtonNantiSaja1.png", 360, 199},
  };
  for (const auto& [width, height] : {std::pair{1366.0f, 768.0f}, std::pair{1024.0f, 768.0f}}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(SceneExit::scene());
    harness.stepSeconds(SceneExit::kOpeningSeconds);
    const float rx = GlobalVar::relativeSize.x;
    for (const auto& placed : kPlaced) {
      SCOPED_TRACE(placed.picture);
      pw::Node* node = harness.findByFrameName(placed.picture);
      ASSERT_NE(node, nullptr);
      // For a button the frame name finds the image inside the menu item, and it is the item that
      // is placed on the panel, so the parent is measured instead.
      pw::Node* item = dynamic_cast<pw::MenuItemSprite*>(node->getParent()) ? node->getParent() : node;
      const pw::Vec2 position = GameHarness::getWorldPosition(item);
      EXPECT_NEAR(position.x, placed.x + rx, 0.01f);
      EXPECT_NEAR(position.y, placed.y, 0.01f);
    }
    auto* screen = harness.getScreenAs<SceneExit>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getButtonMenu()->getLocalZOrder(), 1);

    // The dimmer, full screen between the background and the panel, at 150.
    const auto& children = screen->getChildren();
    auto* dimmer = dynamic_cast<pw::LayerColor*>(children.at(1));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getOpacity(), SceneExit::kDimmerOpacity);
    EXPECT_EQ(dimmer->getColor(), pw::Color3B(0, 0, 0));
    EXPECT_EQ(dimmer->getContentSize(), GlobalVar::winSize);

    // The badge's centre is 15 left of and 10 below the review button's top-right corner, at half size.
    auto* review =
        dynamic_cast<pw::MenuItemSprite*>(harness.findByFrameName("ButtonReview1.png")->getParent());
    ASSERT_NE(review, nullptr);
    pw::Node* badge = nullptr;
    // The badge is found by elimination, as the child that is none of the button's three state
    // images. With several such children the last would be taken.
    for (pw::Node* child : review->getChildren()) {
      if (child != review->getNormalImage() && child != review->getSelectedImage() &&
          child != review->getDisabledImage()) {
        badge = child;
      }
    }
    ASSERT_NE(badge, nullptr);
    EXPECT_FLOAT_EQ(badge->getScale(), 0.5f);
    const pw::Rect box = review->getBoundingBox();
    const pw::Vec2 badgeAt = GameHarness::getWorldPosition(badge);
    EXPECT_NEAR(badgeAt.x, box.getMaxX() - 15.0f, 0.01f);
    EXPECT_NEAR(badgeAt.y, box.getMaxY() - 10.0f, 0.01f);

    const std::string png = harness.getWritablePath() + "exit.png";
    ASSERT_TRUE(harness.saveFrame(png));
    // The width in the name keeps the two passes apart, as exit_1366.png and exit_1024.png.
    // Overwriting is allowed because the copy would otherwise fail on a second run.
    if (const char* keep = std::getenv("KAVROLIN_KEEP_FRAMES")) {
      fs::copy_file(png, std::string(keep) + "/exit_" + std::to_string(static_cast<int>(width)) + ".png",
                    fs::copy_options::overwrite_existing);
    }
  }
}

TEST_F(ExitTest, OpeningStartsTheThemeOnlyWithoutMusicAndIgnoresPressesForOneSecond) {
  ASSERT_NE(openExit(), nullptr);
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTheme});
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneExit"});
  EXPECT_TRUE(screen->isFrozen());

  // The panel has risen by 0.9 s; until 1.0 s nothing is taken.
  stepToTick(built + 52);
  harness.tap(at(kReview));
  harness.tap(at(kLater));
  harness.pressBack();
  // The three presses took six ticks together, so all of them fell before tick 60, where the
  // screen starts to take input.
  EXPECT_EQ(harness.getTicks(), built + 58);
  stepToTick(built + 59);
  EXPECT_TRUE(screen->isFrozen());
  EXPECT_EQ(count(kTouch), 0u);
  EXPECT_EQ(countRateCalls(harness.host()), 0u);
  EXPECT_EQ(harness.getScreen(), screen);
  stepToTick(built + 60);
  EXPECT_FALSE(screen->isFrozen());

  // Music already playing is left alone.
  harness.runScene(SceneExit::scene());
  harness.stepTicks(1);
  // The one line is from the first opening; a second would mean that the playing theme was started
  // again.
  EXPECT_EQ(count(kTheme), 1u);
}

// Unlike close and later, review must not freeze the screen: if it did, the second tap would add
// neither a touch sound nor a rating call.
TEST_F(ExitTest, ReviewOpensTheRatingPageEachTimeAndTheQuestionStays) {
  ASSERT_NE(openExit(), nullptr);
  harness.stepSeconds(SceneExit::kOpeningSeconds);
  harness.tap(at(kReview));
  harness.tap(at(kReview));
  EXPECT_EQ(count(kTouch), 2u);
  EXPECT_EQ(countRateCalls(harness.host()), 2u);
  EXPECT_FALSE(screen->isFrozen());
  EXPECT_EQ(harness.getScreen(), screen);
}

// How the screen is left: the back key alone, or the later button and the
// back key (the close button's twin) handled in one tick, in either order.
enum class Presses { BackOnly, LaterThenBack, BackThenLater };

struct LeaveCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  Presses presses;
  const char* nextScreen;
  bool musicStops;
};

class ExitLeaveTest : public ExitTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(ExitLeaveTest, FirstCloseOrLaterLeavesOnTheSameTickAndDecidesTheMusic) {
  const LeaveCase& c = GetParam();
  ASSERT_NE(openExit(), nullptr);
  harness.stepSeconds(SceneExit::kOpeningSeconds);
  // Drops the theme's start from the log, so the counts below cover only the leaving. The music
  // itself keeps playing, which the last check relies on.
  harness.audio().clearCalls();
  auto* director = pw::Director::getInstance();
  if (c.presses == Presses::BackOnly) {
    director->handleKey(pw::KeyCode::Back, true);
  } else {
    // The button acts on release, so its touch begins a tick early and the release can share a
    // tick with the back key. The director is called directly because the harness's own presses
    // spend ticks and would pull the two apart.
    director->handleTouch(pw::TouchPhase::Began, 0, at(kLater));
    harness.stepTicks(1);
    if (c.presses == Presses::BackThenLater) {
      director->handleKey(pw::KeyCode::Back, true);
    }
    director->handleTouch(pw::TouchPhase::Ended, 0, at(kLater));
    if (c.presses == Presses::LaterThenBack) {
      director->handleKey(pw::KeyCode::Back, true);
    }
  }
  harness.stepTicks(1);
  EXPECT_EQ(harness.getScreenLog().back(), c.nextScreen);
  // Two entries are the question and one screen after it, so the press that came second opened
  // nothing; the single touch sound below shows that it was ignored altogether.
  EXPECT_EQ(harness.getScreenLog().size(), 2u);
  EXPECT_EQ(count(kTouch), 1u);
  EXPECT_EQ(count("stopBackgroundMusic"), c.musicStops ? 1u : 0u);
  EXPECT_EQ(count(kTheme), 0u);
  EXPECT_EQ(harness.audio().isBackgroundMusicPlaying(), !c.musicStops);
}

// The last two rows send the same two presses in opposite order, and the first one handled wins:
// later first gives SceneBye with the music stopped, back first gives SceneMenu with it playing
// on.
INSTANTIATE_TEST_SUITE_P(
    Ways, ExitLeaveTest,
    testing::Values(LeaveCase{"BackKeyIsClose", Presses::BackOnly, "SceneMenu", false},
                    LeaveCase{"LaterBeforeBackInOneTick", Presses::LaterThenBack, "SceneBye", true},
                    LeaveCase{"BackBeforeLaterInOneTick", Presses::BackThenLater, "SceneMenu", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ExitTest, CloseReturnsToTheMenuWithTheThemePlayingOn) {
  ASSERT_NE(openExit(), nullptr);
  harness.stepSeconds(SceneExit::kOpeningSeconds);
  harness.tap(at(kClose));
  ASSERT_NE(harness.getScreenAs<SceneMenu>(), nullptr);
  // Runs on into the menu so that a theme started late would be counted too; the one expected line
  // is from the exit question's opening.
  harness.stepSeconds(3.0);
  EXPECT_EQ(count(kTheme), 1u);
  EXPECT_EQ(count("stopBackgroundMusic"), 0u);
}

// The whole way out: the menu's back key, the question, later, the farewell.
TEST_F(ExitTest, MenuBackKeyThenLaterEndsTheGameOnceTwoSecondsIntoTheFarewell) {
  harness.runScene(SceneMenu::scene());
  harness.stepSeconds(2.5);
  harness.pressBack();
  // The menu may take a while to hand over, so this steps until the question shows and fails after
  // 1.1 s.
  ASSERT_TRUE(harness.stepUntil([this] { return harness.getScreenAs<SceneExit>() != nullptr; }, 1.1));
  harness.stepSeconds(SceneExit::kOpeningSeconds);
  harness.audio().clearCalls();
  harness.tap(at(kLater));
  // Read straight after the tap, so the ticks below are right only if the farewell was built on
  // the tap's last tick.
  const uint64_t byeBuilt = harness.getTicks();
  ASSERT_NE(harness.getScreenAs<SceneBye>(), nullptr);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneMenu", "SceneExit", "SceneBye"}));
  EXPECT_EQ(harness.getAudioLines(), (std::vector<std::string>{kTouch, "stopBackgroundMusic"}));

  stepToTick(byeBuilt + 17);
  EXPECT_EQ(count("playEffect sfx/bye.ogg loop=0"), 0u);
  stepToTick(byeBuilt + 18);
  EXPECT_EQ(count("playEffect sfx/bye.ogg loop=0"), 1u);
  stepToTick(byeBuilt + 119);
  EXPECT_EQ(count("end"), 0u);
  EXPECT_FALSE(pw::Director::getInstance()->isEnding());
  stepToTick(byeBuilt + 120);
  EXPECT_EQ(count("end"), 1u);
  EXPECT_TRUE(pw::Director::getInstance()->isEnding());
  // Steps on past the end to show that neither the end nor the goodbye sound comes a second time.
  harness.stepSeconds(3.0);
  EXPECT_TRUE(pw::Director::getInstance()->hasEnded());
  EXPECT_EQ(count("end"), 1u);
  EXPECT_EQ(count("playEffect sfx/bye.ogg loop=0"), 1u);
}

}  // namespace
