// The result screen: the stars' timing, what a visit records, the labels,
// the trophy, the sparkles and where its two buttons and the back key lead.
#include "scenes/scene_result.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/screen_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "play/scene_bermain01.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;

// Design coordinates, without the shift of a wider window; pass them through at() before a tap.
constexpr pw::Vec2 kMenuButton{405.0f, 220.0f};
constexpr pw::Vec2 kPlayAgainButton{620.0f, 220.0f};

// Hands a finished round to the screen with open() and reads back its labels, audio, host calls
// and store entries.
class SceneResultTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }
  // The globals are set before the scene is made, as that is how a round reaches this screen. It
  // can be called again in one test: the new screen then takes the old one's place, screen points
  // to the new one, and store and logs carry on.
  void open(int module, int score, int stars) {
    GlobalVar::resultsGame = module;
    GlobalVar::resultsScore = score;
    GlobalVar::resultsStar = stars;
    // A second visit replaces the running screen on the next tick.
    const bool replacing = harness.getRunningScene() != nullptr;
    harness.runScene(SceneResult::scene());
    if (replacing) {
      harness.stepTicks(1);
    }
    screen = harness.getScreenAs<SceneResult>();
    ASSERT_NE(screen, nullptr);
  }
  [[nodiscard]] pw::Vec2 at(const pw::Vec2& p) const { return {p.x + screen->getRx(), p.y}; }
  [[nodiscard]] pw::Node* picture(const std::string& name) const { return harness.findByFrameName(name); }
  // Labels come in child order: the round's score first, then the best score.
  [[nodiscard]] std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (pw::Node* child : harness.getScreen()->getChildren()) {
      if (const auto* label = dynamic_cast<const pw::Label*>(child)) {
        out.push_back(label->getString());
      }
    }
    return out;
  }
  // Compares whole lines, so the path and the loop flag must match too. The count runs from the
  // last clearCalls().
  [[nodiscard]] size_t countAudio(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : harness.getAudioLines()) {
      n += l == line ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] size_t countInterstitialRequests() const {
    size_t n = 0;
    for (const auto& call : harness.host().getCalls()) {
      n += call.method == "showInterstitialAds" ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] int plays(int module) const {
    return harness.store().getIntegerForKey("VAR_TOTAL_PLAY" + std::to_string(module));
  }
  [[nodiscard]] int best(int module) const {
    return harness.store().getIntegerForKey("highscore" + std::to_string(module));
  }

  GameHarness harness;
  SceneResult* screen = nullptr;
};

TEST_F(SceneResultTest, ThreeStarsComeLeftRightMiddleOneASecondThenTheButtons) {
  open(1, 200, 3);
  pw::Node* left = picture("BintangEmas1.png");
  pw::Node* middle = picture("BintangEmas2.png");
  pw::Node* right = picture("BintangEmas3.png");
  pw::Node* menu = picture("ButtonMenu1.png")->getParent();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(middle, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneResult"});
  EXPECT_EQ(countAudio("playEffect sfx/cheer.ogg loop=0"), 1u);
  EXPECT_EQ(countAudio("preloadEffect sfx/starhit1.ogg"), 1u);
  // Tick by tick: when each star starts to grow and its sound plays.
  struct Moment {
    pw::Node* star;
    std::string sound;
    int tick = -1;
  };
  Moment moments[] = {{left, "playEffect sfx/starhit1.ogg loop=0"},
                      {right, "playEffect sfx/starhit2.ogg loop=0"},
                      {middle, "playEffect sfx/starhit3.ogg loop=0"}};
  int buttonsTick = -1;
  // 240 ticks are 4 s, half a second more than the 210 after which the buttons are due.
  for (int tick = 1; tick <= 240; ++tick) {
    harness.stepTicks(1);
    for (auto& m : moments) {
      // The tick is noted only the first time, on the frame whose sound has just been logged; the
      // star must then be almost at scale 0, which ties the sound to the start of its growth.
      if (m.tick < 0 && countAudio(m.sound) == 1) {
        m.tick = tick;
        EXPECT_LT(m.star->getScale(), 0.01f) << m.sound;  // it grows from here
      }
    }
    if (buttonsTick < 0 && menu->isVisible()) {
      buttonsTick = tick;
    }
  }
  // At 60 ticks a second the stars are due at 1, 2 and 3 s and the buttons 0.5 s after the last,
  // at 3.5 * 60 = 210. One tick either way is allowed.
  EXPECT_NEAR(moments[0].tick, 60, 1);
  EXPECT_NEAR(moments[1].tick, 120, 1);
  EXPECT_NEAR(moments[2].tick, 180, 1);
  EXPECT_NEAR(buttonsTick, 210, 1);
  for (auto& m : moments) {
    EXPECT_EQ(m.star->getScale(), 1.0f);
  }
  EXPECT_EQ(plays(1), 1);
  EXPECT_EQ(best(1), 200);
}

struct StarCase {
  int stars;
  std::vector<std::string> grown;
  // 60 ticks for each star and 30 more: 1 star gives 90, 2 give 150. 0 means that there is nothing
  // to wait for, and the check before the buttons is skipped.
  int buttonsAfterTicks;
};

class SceneResultStarsTest : public SceneResultTest, public testing::WithParamInterface<StarCase> {};

TEST_P(SceneResultStarsTest, StarsByCountWithASparkleBurstAtEachStar) {
  const StarCase& c = GetParam();
  open(2, 10, c.stars);
  if (c.buttonsAfterTicks > 0) {
    // For one star this stops at tick 88, two short of the buttons; the three ticks below lead to
    // 91, one past them.
    harness.stepTicks(c.buttonsAfterTicks - 2);
    EXPECT_FALSE(screen->areButtonsShown());
    EXPECT_TRUE(screen->isRecorded()) << "kept from the start";
  }
  harness.stepTicks(3);
  EXPECT_TRUE(screen->areButtonsShown());
  // Lets the last star finish growing, so that the scales can be compared exactly with 0 and 1.
  harness.stepSeconds(0.5);
  for (const char* star : {"BintangEmas1.png", "BintangEmas2.png", "BintangEmas3.png"}) {
    const bool grown = std::find(c.grown.begin(), c.grown.end(), star) != c.grown.end();
    EXPECT_EQ(picture(star)->getScale(), grown ? 1.0f : 0.0f) << star;
  }
  int bursts = 0;
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    auto* sparkles = dynamic_cast<pw::ParticleSystem*>(child);
    if (sparkles == nullptr) {
      continue;
    }
    ++bursts;
    EXPECT_EQ(sparkles->getLocalZOrder(), 10);
    EXPECT_EQ(sparkles->getTotalParticles(), 250);
    EXPECT_EQ(sparkles->getDuration(), 1.0f);
    EXPECT_EQ(sparkles->getEmissionRate(), 62.5f);
    EXPECT_EQ(sparkles->getSpeed(), 160.0f);
    EXPECT_EQ(sparkles->getRadialAccel(), -60.0f);
    EXPECT_EQ(sparkles->getTangentialAccel(), 15.0f);
    EXPECT_TRUE(sparkles->isBlendAdditive());
    EXPECT_NE(sparkles->getTexture(), nullptr);
    EXPECT_GT(sparkles->getParticleCount(), 0);
    bool atAStar = false;
    for (const std::string& star : c.grown) {
      // A burst may belong to any of the grown stars, as the order of the children is not assumed
      // here.
      atAStar = atAStar || picture(star)->getPosition() == sparkles->getPosition();
    }
    EXPECT_TRUE(atAStar);
  }
  EXPECT_EQ(bursts, c.stars);
  // Module 2's icon only.
  EXPECT_FALSE(picture("Ikon1KotakObat.png")->isVisible());
  EXPECT_TRUE(picture("Ikon2TebakGambar.png")->isVisible());
  EXPECT_FALSE(picture("Ikon3Berkendara.png")->isVisible());
  EXPECT_FALSE(picture("Ikon4Kavrolin.png")->isVisible());
  EXPECT_EQ(plays(2), 1);
}

INSTANTIATE_TEST_SUITE_P(Stars, SceneResultStarsTest,
                         testing::Values(StarCase{0, {}, 0}, StarCase{1, {"BintangEmas1.png"}, 90},
                                         StarCase{2, {"BintangEmas1.png", "BintangEmas3.png"}, 150}),
                         [](const testing::TestParamInfo<StarCase>& param) {
                           return "Stars" + std::to_string(param.param.stars);
                         });

// The back key before the stars have all come still leaves at once, but the
// round was played: it is counted and a beaten best is kept, without the
// trophy's voice on the way out.
TEST_F(SceneResultTest, BackKeyBeforeTheButtonsGoesToTheMenuAndStillRecordsTheRound) {
  struct Case {
    const char* what;
    int storedBest;  // -1: none stored
    int expectedBest;
  };
  const Case cases[] = {{"a first best", -1, 200}, {"a beaten best", 150, 200}, {"a best kept", 500, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one harness; emptying the store brings the play count back to zero, so
    // plays(1) is 1 in every round.
    harness.store().removeAllValues();
    if (c.storedBest >= 0) {
      harness.store().setIntegerForKey("highscore1", c.storedBest);
    }
    harness.audio().clearCalls();
    // A static flag outlives the harness, so it is set here instead of relying on what earlier
    // tests left.
    TirvoAds::_isFirstAd = false;
    // The host's log keeps the calls of earlier cases, so only the difference counts.
    const size_t requestsBefore = countInterstitialRequests();
    open(1, 200, 3);
    // 0.5 s is before the first star at 1 s, so no star has started to grow yet.
    harness.stepSeconds(0.5);
    harness.pressBack();
    harness.stepTicks(1);
    EXPECT_EQ(harness.getScreenLog().back(), "SceneMenu");
    EXPECT_EQ(plays(1), 1);
    EXPECT_EQ(best(1), c.expectedBest);
    EXPECT_EQ(countInterstitialRequests(), requestsBefore + 1);
    EXPECT_EQ(countAudio("unloadEffect sfx/starhit3.ogg"), 1u);
    // Runs past the 3.5 s the whole show would have taken, so a voice still waiting to be played
    // would be heard.
    harness.stepSeconds(4.0);
    EXPECT_EQ(countAudio("playEffect sfx/voices_id/tertinggi.ogg loop=0"), 0u);
  }
}

// The round is kept the moment it is handed over: whatever the child or the
// window does before the stars are done, the play count and the best score
// are in the store, once.
TEST(SceneResultKeeps, LeavingBeforeTheStarsAreDoneKeepsTheRoundOnce) {
  enum class Leave { BackKey, WindowClosed, Background };
  struct Case {
    const char* what;
    int stars;
    // Seconds from the start to the leaving: 3.45 s is tick 207, three before the buttons of a
    // three-star round.
    double after;
    Leave leave;
  };
  const Case cases[] = {
      {"the back key at 0.5 s of three stars", 3, 0.5, Leave::BackKey},
      {"the back key just before the buttons", 3, 3.45, Leave::BackKey},
      {"the back key at once with one star", 1, 0.0, Leave::BackKey},
      {"the window closed during the stars", 2, 1.2, Leave::WindowClosed},
      {"sent to the background during the stars and closed there", 3, 2.0, Leave::Background},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two of the cases end the director, so each case gets a harness of its own.
    GameHarness harness;
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    TirvoAds::_isFirstAd = false;
    // Beginning at 4 plays and a best of 60, one round with 75 points must give exactly 5 and 75;
    // a second count would show as 6.
    harness.store().setIntegerForKey("VAR_TOTAL_PLAY3", 4);
    harness.store().setIntegerForKey("highscore3", 60);
    GlobalVar::resultsGame = 3;
    GlobalVar::resultsScore = 75;
    GlobalVar::resultsStar = c.stars;
    harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Result));
    // At 0.0 s no game time passes, so the round has to be on disk from the building of the
    // screen.
    harness.stepSeconds(c.after);
    // What a start after a kill at this moment would read.
    const pw::KeyValueStore onDisk(harness.store().getPath());
    EXPECT_EQ(onDisk.getIntegerForKey("VAR_TOTAL_PLAY3"), 5);
    EXPECT_EQ(onDisk.getIntegerForKey("highscore3"), 75);
    switch (c.leave) {
      case Leave::BackKey:
        harness.pressBack();
        harness.stepTicks(1);
        EXPECT_EQ(harness.getScreenLog().back(), "SceneMenu");
        break;
      case Leave::WindowClosed:
        pw::Director::getInstance()->end();
        harness.stepTicks(1);
        break;
      case Leave::Background:
        harness.enterBackground();
        // 5 s is more than the 1.5 s left until the buttons; the time in the background must not
        // count the round again.
        harness.stepSeconds(5.0);
        pw::Director::getInstance()->end();
        harness.stepTicks(1);
        break;
    }
    const pw::KeyValueStore after(harness.store().getPath());
    EXPECT_EQ(after.getIntegerForKey("VAR_TOTAL_PLAY3"), 5) << "counted once";
    EXPECT_EQ(after.getIntegerForKey("highscore3"), 75);
  }
}

// A round without points adds to the play count but leaves the best of 50 alone. Both labels then
// read 0000, so the second one does not show the stored 50.
TEST_F(SceneResultTest, ScoreZeroCountsTheRoundWithoutABestScore) {
  harness.store().setIntegerForKey("highscore1", 50);
  open(1, 0, 0);
  harness.stepSeconds(1.0);
  EXPECT_EQ(plays(1), 1);
  EXPECT_EQ(best(1), 50);
  EXPECT_EQ(texts(), (std::vector<std::string>{"0000", "0000"}));
  EXPECT_EQ(picture("Tropy.png")->getScale(), 0.0f);
  EXPECT_EQ(countAudio("playEffect sfx/voices_id/tertinggi.ogg loop=0"), 0u);
  EXPECT_TRUE(picture("ButtonMenu1.png")->getParent()->isVisible());
}

TEST_F(SceneResultTest, OnlyABeatenBestBringsTheTrophyAndTheVoice) {
  struct Case {
    int stored;
    int score;
    bool newBest;
    std::string bestText;
  };
  // Equal is not beaten: 150 against 150 brings nothing, 150 against 149 does. With 180 stored the
  // second label keeps showing 0180.
  const Case cases[] = {{150, 150, false, "0150"}, {149, 150, true, "0150"}, {180, 150, false, "0180"}};
  for (const Case& c : cases) {
    harness.store().setIntegerForKey("highscore3", c.stored);
    open(3, c.score, 0);
    harness.stepSeconds(1.5);
    EXPECT_EQ(best(3), c.newBest ? c.score : c.stored) << c.stored;
    EXPECT_EQ(texts(), (std::vector<std::string>{"0150", c.bestText})) << c.stored;
    EXPECT_EQ(picture("Tropy.png")->getScale(), c.newBest ? 1.0f : 0.0f) << c.stored;
    EXPECT_EQ(countAudio("playEffect sfx/voices_id/tertinggi.ogg loop=0"), c.newBest ? 1u : 0u) << c.stored;
    // Otherwise the voice of the second case would still be counted in the third, which expects
    // none.
    harness.audio().clearCalls();
  }
  EXPECT_EQ(plays(3), 3);
}

// Without stars the buttons grow at once, "MAIN LAGI" a quarter second later:
// until then it is at scale 0 and must not take a tap anywhere, not even in
// the bottom-left corner that lies inside its own box in local terms.
TEST_F(SceneResultTest, APlayAgainButtonStillAtScaleZeroTakesNoTap) {
  TirvoAds::_isFirstAd = false;
  open(1, 120, 0);
  // Two ticks are well inside the quarter second, 15 ticks, for which the button stays at scale 0.
  harness.stepTicks(2);
  const pw::Node* playAgain = harness.findByFrameName("ButtonPlayAgain1.png");
  ASSERT_NE(playAgain, nullptr);
  ASSERT_EQ(playAgain->getParent()->getScale(), 0.0f);
  for (const pw::Vec2& corner : {pw::Vec2(6.0f, 6.0f), pw::Vec2(1.0f, 1.0f), at(kPlayAgainButton)}) {
    harness.tap(corner);
  }
  harness.stepTicks(1);
  EXPECT_EQ(harness.getScreenAs<SceneResult>(), screen);
  EXPECT_EQ(countInterstitialRequests(), 0u);
}

TEST_F(SceneResultTest, PlayAgainOpensTheSameModuleThroughAnInterstitial) {
  TirvoAds::_isFirstAd = false;
  open(1, 120, 2);
  // With two stars the buttons are due at 150 ticks, 2.5 s; the extra second lets them grow before
  // the tap.
  harness.stepSeconds(3.5);
  harness.tap(at(kPlayAgainButton));
  harness.stepTicks(1);
  EXPECT_NE(harness.getScreenAs<SceneBermain01>(), nullptr);
  EXPECT_EQ(countInterstitialRequests(), 1u);
  EXPECT_EQ(countAudio("playEffect sfx/touch.ogg loop=0"), 1u);
}

TEST_F(SceneResultTest, MenuButtonLeadsToTheMenuOnce) {
  TirvoAds::_isFirstAd = false;
  open(1, 120, 0);
  harness.stepSeconds(1.0);
  // Button and back key in the same moment: one request, one new screen.
  harness.touchBegan(at(kMenuButton));
  harness.stepTicks(1);
  // The release triggers the button and the key follows with no tick between, so both arrive
  // before the screen has changed.
  harness.touchEnded(at(kMenuButton));
  pw::Director::getInstance()->handleKey(pw::KeyCode::Back, true);
  harness.stepTicks(1);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneMenu");
  EXPECT_EQ(countInterstitialRequests(), 1u);
  size_t menus = 0;
  for (const auto& name : harness.getScreenLog()) {
    menus += name == "SceneMenu" ? 1 : 0;
  }
  EXPECT_EQ(menus, 1u);
}

// With module 5 the tap must leave everything alone: no request and the same screen, which can
// still be left by the other button.
TEST_F(SceneResultTest, ReplayOfAModuleWithoutAScreenStaysHere) {
  TirvoAds::_isFirstAd = false;
  open(5, 60, 2);  // every module 1 to 4 has its screen now
  harness.stepSeconds(3.0);
  harness.tap(at(kPlayAgainButton));
  harness.stepTicks(1);
  EXPECT_EQ(harness.getScreenAs<SceneResult>(), screen);
  EXPECT_EQ(countInterstitialRequests(), 0u);
  // The menu button still works.
  harness.tap(at(kMenuButton));
  harness.stepTicks(1);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneMenu");
}

TEST_F(SceneResultTest, Screenshot) {
  open(1, 200, 3);
  harness.stepSeconds(4.0);
  const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(harness.saveFrame(folder + "result_3_stars.png"));
  // Mid-burst, for the sparkles.
  open(1, 200, 3);
  // The third star starts at 3 s, so its sparkles are fresh at 3.3 s; at 4 s, above, the buttons
  // are there too.
  harness.stepSeconds(3.3);
  EXPECT_TRUE(harness.saveFrame(folder + "result_sparkles.png"));
}

}  // namespace
