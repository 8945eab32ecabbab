/*
 * Drives the game's application object through the test harness: start-up geometry and settings,
 * pausing and resuming, and the list of store keys. The fixture swaps the screen factory for one
 * that calls a replaceable function pointer, so start-up gets a tiny dummy scene, or none, instead
 * of the real splash. Pausing is reached both by calling the harness directly and by queueing SDL
 * window events for the game's own loop, and is judged by the recorded audio calls. The last test
 * needs no fixture and compares the key list with the names spelled out here.
 */
#include "app/app_delegate.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/scene_splash.hpp"
#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/scene.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "screen_shapes.hpp"
#include "services/custom_var.hpp"
#include "services/game_keys.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/voice_captions.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::AppDelegate;
using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;

// Counts calls of the dummy builder, so a test can prove that start-up builds its first scene
// exactly once.
int g_firstSceneBuilds = 0;

pw::RefPtr<pw::Scene> makeDummyFirstScene() {
  ++g_firstSceneBuilds;
  auto scene = pw::Scene::create();
  auto layer = pw::Layer::create();
  layer->setName("dummy first screen");
  scene->addChild(layer, 0, 1);
  return scene;
}

// The start-up asks the registry for the splash; these tests answer with a dummy.
pw::RefPtr<pw::Scene> (*g_firstScene)() = nullptr;

class AppDelegateTest : public testing::Test {
 protected:
  // The factory reads g_firstScene when it is called, not when it is installed, so a test can
  // still set the pointer to null after SetUp. Ids other than Splash get no scene.
  void SetUp() override {
    g_firstScene = makeDummyFirstScene;
    kavrolin::setScreenFactoryForTests([](kavrolin::ScreenId id) -> pw::RefPtr<pw::Scene> {
      return id == kavrolin::ScreenId::Splash && g_firstScene != nullptr ? g_firstScene() : nullptr;
    });
    g_firstSceneBuilds = 0;
  }
  // The factory outlives the fixture object, so an empty one is put back to keep the dummy out of
  // later tests in the same binary.
  void TearDown() override { kavrolin::setScreenFactoryForTests({}); }
};

TEST_F(AppDelegateTest, GeometryFollowsTheScreensShape) {
  for (const ScreenShape& c : kScreenShapes) {
    SCOPED_TRACE(c.shape);
    GameHarness harness({.frameWidth = c.frameWidth, .frameHeight = c.frameHeight, .loadPacks = false});
    harness.startGame();
    expectGeometryOf(c);
  }
}

TEST_F(AppDelegateTest, StartUpRunsTheFirstSceneWithTheFrameLoopSettings) {
  GameHarness harness({.loadPacks = false});
  harness.startGame();
  harness.stepTicks(1);
  EXPECT_EQ(g_firstSceneBuilds, 1);
  ASSERT_NE(harness.getScreen(), nullptr);
  EXPECT_EQ(harness.getScreen()->getName(), "dummy first screen");
  auto* director = pw::Director::getInstance();
  EXPECT_FALSE(director->isDisplayStats());
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
  EXPECT_FALSE(harness.app().wasMusicPlaying());
  EXPECT_EQ(AppDelegate::getSurfaceFormat().depth, 24);
  EXPECT_EQ(AppDelegate::getSurfaceFormat().stencil, 8);
  EXPECT_EQ(AppDelegate::getSurfaceFormat().alpha, 8);
}

// Calls the launch function directly because its return value is the point: a null first scene is
// logged once and leaves no running scene, yet start-up reports success.
TEST_F(AppDelegateTest, WithoutAFirstSceneTheStartUpStillSucceeds) {
  g_firstScene = nullptr;
  GameHarness harness({.loadPacks = false});
  EXPECT_TRUE(harness.app().applicationDidFinishLaunching());
  EXPECT_EQ(harness.getRunningScene(), nullptr);
  EXPECT_EQ(harness.countLog("no first scene"), 1u);
}

TEST_F(AppDelegateTest, BackgroundStopsTimeAndSoundAndForegroundBringsThemBack) {
  GameHarness harness({.loadPacks = false});
  harness.startGame();
  harness.stepTicks(1);
  pw::Node* screen = harness.getScreen();
  ASSERT_NE(screen, nullptr);
  // 60 units in one second at 60 ticks per second: 30 ticks before the pause and 30 after it
  // finish the move at 60. The 120 ticks between would finish it early if time kept running, which
  // the unchanged position rules out.
  screen->runAction(pw::MoveBy::create(1.0f, {60.0f, 0.0f}));
  TirvoAudio::playBackgroundMusic("sfx/theme", true);
  harness.stepTicks(30);
  const float x = screen->getPositionX();
  // Drops the call that started the music, so the exact list at the end holds only what pausing
  // and resuming did.
  harness.audio().clearCalls();

  harness.enterBackground();
  EXPECT_TRUE(harness.app().wasMusicPlaying());
  EXPECT_FALSE(harness.audio().isBackgroundMusicPlaying());
  const uint64_t ticks = harness.getTicks();
  harness.stepTicks(120);
  EXPECT_EQ(harness.getTicks(), ticks);
  EXPECT_FLOAT_EQ(screen->getPositionX(), x);

  harness.enterForeground();
  harness.stepTicks(30);
  EXPECT_NEAR(screen->getPositionX(), 60.0f, 1e-3f);
  EXPECT_TRUE(harness.audio().isBackgroundMusicPlaying());
  EXPECT_EQ(harness.countAudio("resumeBackgroundMusic"), 1u);
  EXPECT_EQ(harness.getAudioLines(), (std::vector<std::string>{"pauseAllEffects", "pauseBackgroundMusic",
                                                               "resumeAllEffects", "resumeBackgroundMusic"}));
}

TEST_F(AppDelegateTest, MinimisingTheWindowPausesTheMusicAndRestoringItResumesIt) {
  GameHarness harness({.loadPacks = false});
  TirvoAudio::playBackgroundMusic("sfx/theme", true);
  harness.audio().clearCalls();
  // The window events wait in SDL's queue for the game's own loop to read them.
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
  // Both events are queued before the loop starts, so one short run sees the minimise and then the
  // restore. SDL_PushEvent returns 1 only when the event was really queued.
  for (const Uint8 change : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = change;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  pw::Application::Options options;
  options.headless = true;
  // Bounds the loop, which has no quit event here to end it.
  options.maxTicks = 3;
  EXPECT_EQ(harness.app().run(options), 0);
  SDL_Quit();
  // The flag still holds what was noted at the pause; resuming does not clear it.
  EXPECT_TRUE(harness.app().wasMusicPlaying());
  EXPECT_EQ(harness.countAudio("pauseBackgroundMusic"), 1u);
  EXPECT_EQ(harness.countAudio("resumeBackgroundMusic"), 1u);
  EXPECT_TRUE(harness.audio().isBackgroundMusicPlaying());
}

TEST_F(AppDelegateTest, LeavingWithoutMusicDoesNotStartMusicOnReturn) {
  GameHarness harness({.loadPacks = false});
  harness.startGame();
  harness.enterBackground();
  harness.enterForeground();
  EXPECT_FALSE(harness.app().wasMusicPlaying());
  EXPECT_FALSE(harness.audio().isBackgroundMusicPlaying());
  // With no music at the pause, the music calls are absent altogether; only the effects are paused
  // and resumed.
  EXPECT_EQ(harness.getAudioLines(), (std::vector<std::string>{"pauseAllEffects", "resumeAllEffects"}));
}

}  // namespace

namespace {

// The store keeps these whatever an edited file brings along: a key the game
// writes and this list forgets would be dropped first at the store's cap.
TEST(GameStoreKeys, EveryKeyTheGameWritesIsNamed) {
  const std::set<std::string> keys = kavrolin::gameStoreKeys();
  for (const char* key : {CustomVar::VAR_LANGUAGE, CustomVar::VAR_MUSIC_VOLUME, CustomVar::VAR_SOUND_VOLUME,
                          CustomVar::VAR_EFFECT, CustomVar::VAR_TOTAL_PLAY1, CustomVar::VAR_TOTAL_PLAY2,
                          CustomVar::VAR_TOTAL_PLAY3, CustomVar::VAR_TOTAL_PLAY4, kavrolin::kCaptionsKey,
                          SceneSplash::kFirstStartKey, SceneSplash::kAssetLoadedKey, "highscore1",
                          "highscore2", "highscore3", "highscore4"}) {
    EXPECT_TRUE(keys.contains(key)) << key;
  }
  // The loop finds a missing key; the size finds one too many. A new stored key therefore has to
  // be added to the list above and to this count.
  EXPECT_EQ(keys.size(), 15u);
}

}  // namespace
