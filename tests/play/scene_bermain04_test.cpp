// The bus trip's board and round, driven through the harness: the help and
// its loops, start, the joystick pad and the keys, every road of the map, the
// map's views, the turbo's cycle, the clock, boarding and delivery, and the
// hand-over to the result screen.
#include "play/scene_bermain04.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/key_value_store.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "play/bus_driver.hpp"
#include "scenes/scene_pilih_bermain.hpp"
#include "scenes/scene_result.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"
#include "support/screen_requests.hpp"

namespace {

using kavrolin::test::BusDriver;
using kavrolin::test::GameHarness;
using kavrolin::test::kDesignMap;
using kavrolin::test::kDesignSlides;

constexpr const char* kTouch = "playEffect sfx/touch.ogg loop=0";
constexpr const char* kEngine = "playEffect sfx/mobil_normal.ogg loop=0";
constexpr const char* kDoor = "playEffect sfx/mobil_buka_pintu.ogg loop=0";
constexpr const char* kTick = "playEffect sfx/timetick.ogg loop=0";
constexpr const char* kRing = "playEffect sfx/timering.ogg loop=0";

class SceneBermain04Test : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    pw::seedRandom(4321);
    harness.runScene(SceneBermain04::scene());
    harness.stepTicks(1);
    ASSERT_NE(driver.game(), nullptr);
  }
  [[nodiscard]] SceneBermain04* game() const { return driver.game(); }
  [[nodiscard]] std::string panelText(const std::string& panel) const {
    pw::Node* node = harness.findByFrameName(panel);
    if (node == nullptr) {
      return "";
    }
    for (pw::Node* child : node->getChildren()) {
      if (const auto* label = dynamic_cast<const pw::Label*>(child)) {
        return label->getString();
      }
    }
    return "";
  }
  [[nodiscard]] std::string timerText() const { return panelText("PanelTimer.png"); }
  [[nodiscard]] std::string scoreText() const { return panelText("PanelSkor.png"); }
  [[nodiscard]] size_t countHost(const std::string& method) const {
    size_t n = 0;
    for (const auto& call : harness.host().getCalls()) {
      n += call.method == method ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] pw::Vec2 busOnScreen() const { return GameHarness::getWorldPosition(game()->getBus()); }

  GameHarness harness;
  BusDriver driver{harness};
};

TEST_F(SceneBermain04Test, OpeningHidesTheBannerPlaysTheTitleAndIgnoresStartAndBackForItsLength) {
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneBermain04"});
  EXPECT_EQ(countHost("hideBanner"), 1u);
  EXPECT_EQ(harness.countAudio("playBackgroundMusic sfx/gameplay.ogg loop=1"), 1u);
  EXPECT_EQ(harness.countAudio("playEffect sfx/voices_id/title_bermain_kav_rolin.ogg loop=0"), 1u);
  EXPECT_TRUE(game()->isFrozen());
  // The help lies over the dimmed map; the start button waits in the middle.
  for (const char* help :
       {"HelpAntarPenumpang.png", "HelpPanah.png", "HelpTurbo.png", "IkonPenumpangD2.png"}) {
    EXPECT_NE(harness.findByFrameName(help), nullptr) << help;
  }
  harness.stepSeconds(1.5);
  harness.tap({BusDriver::kStartButton.x + BusDriver::rx(), BusDriver::kStartButton.y});
  harness.pressBack();
  EXPECT_FALSE(game()->isPlaying());
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
  // Frozen to 1.75 s (tick 105 from the build), not a tick longer: now is tick 95.
  harness.stepTicks(104 - 95);
  EXPECT_TRUE(game()->isFrozen());
  harness.stepTicks(1);
  EXPECT_FALSE(game()->isFrozen());
  // Nothing moves on its own: no passengers, no clock, the bus at the first stop facing right.
  harness.stepSeconds(5.0);
  EXPECT_TRUE(driver.waitingSeats().empty());
  EXPECT_EQ(timerText(), "00:00");
  EXPECT_EQ(scoreText(), "0000");
  EXPECT_FALSE(game()->canMove());
  EXPECT_EQ(game()->getShownView(), 1);
  EXPECT_EQ(game()->getBus()->getPosition(), (pw::Vec2{348.0f, 635.0f}));
}

// The three help loops, from the design's numbers: each 3.6 s, moves of 4 in 0.2 s.
TEST_F(SceneBermain04Test, HelpLoopsNudgeTheirPicturesInTurn) {
  pw::Node* penumpang = harness.findByFrameName("HelpAntarPenumpang.png");
  pw::Node* panah = harness.findByFrameName("HelpPanah.png");
  pw::Node* turbo = harness.findByFrameName("HelpTurbo.png");
  ASSERT_NE(penumpang, nullptr);
  ASSERT_NE(panah, nullptr);
  ASSERT_NE(turbo, nullptr);
  const pw::Vec2 p0{350.0f, 548.0f};
  const pw::Vec2 j0{312.0f, 145.0f};
  const pw::Vec2 t0{789.0f + 2.0f * BusDriver::rx(), 149.0f};
  struct Row {
    int tick;  // from the build
    pw::Vec2 penumpang;
    pw::Vec2 panah;
    pw::Vec2 turbo;
  };
  const Row rows[] = {
      {6, {-2, 2}, {0, 0}, {0, 0}},     // 0.1 s: half the first nudge
      {12, {-4, 4}, {0, 0}, {0, 0}},    // 0.2 s
      {18, {-2, 2}, {0, 0}, {0, 0}},    // 0.3 s: on its way back
      {36, {-4, 4}, {0, 0}, {0, 0}},    // 0.6 s: the third nudge out
      {66, {-2, 2}, {0, 0}, {0, 0}},    // 1.1 s: the third
      {72, {0, 0}, {0, 0}, {0, 0}},     // 1.2 s: home after six; the joystick help's wait is over
      {78, {0, 0}, {-2, -2}, {0, 0}},   // 1.3 s
      {84, {0, 0}, {-4, -4}, {0, 0}},   // 1.4 s: the passenger help rests to 3.6 s
      {126, {0, 0}, {-2, -2}, {0, 0}},  // 2.1 s: the joystick help's third
      {132, {0, 0}, {-4, -4}, {0, 0}},  // 2.2 s
      {144, {0, 0}, {0, 0}, {0, 0}},    // 2.4 s: it rests; the turbo help starts
      {150, {0, 0}, {0, 0}, {2, -2}},   // 2.5 s
      {156, {0, 0}, {0, 0}, {4, -4}},   // 2.6 s
      {171, {0, 0}, {0, 0}, {1, -1}},   // 2.85 s: its second
      {216, {0, 0}, {0, 0}, {0, 0}},    // 3.6 s: all home, the cycle starts again
      {222, {-2, 2}, {0, 0}, {0, 0}},   // 3.7 s
      {294, {0, 0}, {-2, -2}, {0, 0}},  // 4.9 s: 3.6 + 1.3
  };
  int now = 1;
  for (const Row& row : rows) {
    harness.stepTicks(row.tick - now);
    now = row.tick;
    const pw::Vec2 dp = penumpang->getPosition() - p0;
    const pw::Vec2 dj = panah->getPosition() - j0;
    const pw::Vec2 dt = turbo->getPosition() - t0;
    EXPECT_NEAR(dp.x, row.penumpang.x, 1e-3f) << "tick " << row.tick;
    EXPECT_NEAR(dp.y, row.penumpang.y, 1e-3f) << "tick " << row.tick;
    EXPECT_NEAR(dj.x, row.panah.x, 1e-3f) << "tick " << row.tick;
    EXPECT_NEAR(dj.y, row.panah.y, 1e-3f) << "tick " << row.tick;
    EXPECT_NEAR(dt.x, row.turbo.x, 1e-3f) << "tick " << row.tick;
    EXPECT_NEAR(dt.y, row.turbo.y, 1e-3f) << "tick " << row.tick;
  }
}

TEST_F(SceneBermain04Test, StartClearsTheHelpStartsTheClockAndTheFirstPassengerComesAtOnce) {
  driver.start();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(harness.countAudio(kTouch), 0u);  // start makes no sound
  for (const char* help : {"HelpAntarPenumpang.png", "HelpPanah.png", "HelpTurbo.png", "IkonPenumpangD1.png",
                           "IkonPenumpangD2.png"}) {
    EXPECT_EQ(harness.findByFrameName(help), nullptr) << help;
  }
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    EXPECT_EQ(dynamic_cast<pw::LayerColor*>(child), nullptr);
  }
  EXPECT_FALSE(harness.findByFrameName("ButtonMulai1.png")->getParent()->isVisible());
  EXPECT_TRUE(game()->canMove());
  // Start was taken on the lift, tick S = now: the spawning loop and the clock step from S + 1.
  int now = 0;
  auto stepTo = [&](int tick) {
    harness.stepTicks(tick - now);
    now = tick;
  };
  EXPECT_TRUE(driver.waitingSeats().empty());
  stepTo(1);
  EXPECT_EQ(driver.waitingSeats().size(), 1u);
  stepTo(59);
  EXPECT_EQ(timerText(), "00:00");
  stepTo(60);
  EXPECT_EQ(timerText(), "00:59");
  EXPECT_EQ(game()->getSecondsLeft(), 59);
  // A passenger every 2 s from the start: the next at S + 120.
  stepTo(119);
  EXPECT_EQ(driver.waitingSeats().size(), 1u);
  stepTo(120);
  EXPECT_EQ(driver.waitingSeats().size(), 2u);
  stepTo(50 * 60);
  EXPECT_EQ(timerText(), "00:10");
  EXPECT_EQ(harness.countAudio(kTick), 1u);
  stepTo(51 * 60);
  EXPECT_EQ(timerText(), "00:09");
  stepTo(60 * 60);
  EXPECT_EQ(timerText(), "00:00");
  EXPECT_EQ(harness.countAudio(kTick), 10u);
  EXPECT_EQ(harness.countAudio(kRing), 1u);
  EXPECT_EQ(game()->getDestination(), SceneBermain04::kToResult);
  // 1.2 s later the result screen takes over with 0 points and 0 stars.
  stepTo(60 * 60 + 71);
  EXPECT_NE(game(), nullptr);
  stepTo(60 * 60 + 72);
  ASSERT_NE(harness.getScreenAs<SceneResult>(), nullptr);
  EXPECT_EQ(GlobalVar::resultsGame, 4);
  EXPECT_EQ(GlobalVar::resultsScore, 0);
  EXPECT_EQ(GlobalVar::resultsStar, 0);
  EXPECT_EQ(countHost("showBanner"), 1u);
  EXPECT_EQ(harness.countAudio(kTick), 10u);
}

TEST(SceneBermain04StarsTest, ModulesTwoToFourShareOneStarRule) {
  const std::pair<int, int> cases[] = {{0, 0}, {10, 1}, {49, 1}, {50, 2}, {129, 2}, {130, 3}, {400, 3}};
  for (const auto& [score, stars] : cases) {
    EXPECT_EQ(SceneBermain04::getStars(score), stars) << score;
  }
}

// Every road of the design's table, from both ends, by the keys (arrows and WASD in turn); every missing
// road does nothing at all. The map slides by the table's distances on the four view roads and back.
TEST_F(SceneBermain04Test, EveryRoadDrivesToItsNeighbourAndNoRoadDoesNothing) {
  driver.start();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<bool> explored(23, false);
  std::set<std::pair<int, int>> driven;
  int roads = 0;
  bool wasd = false;
  const float rx = BusDriver::rx();
  // Depth first over the map: at each new waypoint try all four directions.
  std::function<void(int)> explore = [&](int at) {
    explored[static_cast<size_t>(at)] = true;
    for (int d = 1; d <= 4 && !HasFatalFailure(); ++d) {
      ASSERT_EQ(game()->getWaypoint(), at);
      const int next = kDesignMap[static_cast<size_t>(at)].next[static_cast<size_t>(d - 1)];
      const size_t engines = harness.countAudio(kEngine);
      const pw::Vec2 mapBefore = game()->getMap()->getPosition();
      if (next < 0) {
        driver.pressKey(BusDriver::keyOf(d, wasd));
        EXPECT_EQ(game()->getWaypoint(), at) << at << " dir " << d;
        EXPECT_TRUE(game()->canMove()) << at << " dir " << d;
        EXPECT_EQ(harness.countAudio(kEngine), engines) << at << " dir " << d;
        continue;
      }
      if (driven.count({at, next}) != 0) {
        continue;  // driven both ways already
      }
      driven.insert({at, next});
      driven.insert({next, at});
      ASSERT_TRUE(driver.waitUntilCanMove());
      driver.pressKey(BusDriver::keyOf(d, wasd));
      wasd = !wasd;
      EXPECT_FALSE(game()->canMove());
      EXPECT_EQ(game()->getShownView(), d) << "the bus faces where it drives, " << at << " dir " << d;
      EXPECT_EQ(harness.countAudio(kEngine), engines + 1);
      ASSERT_TRUE(driver.waitUntilCanMove()) << at << " -> " << next;
      ++roads;
      EXPECT_EQ(game()->getWaypoint(), next);
      const auto& wp = kDesignMap[static_cast<size_t>(next)];
      EXPECT_EQ(game()->getBus()->getPosition(), (pw::Vec2{wp.x, wp.y})) << at << " -> " << next;
      float slide = 0.0f;
      for (const auto& s : kDesignSlides) {
        if (s.from == at && s.to == next) {
          slide = s.shift + s.perRx * rx;
        }
      }
      EXPECT_NEAR(game()->getMap()->getPositionX() - mapBefore.x, slide, 1e-3f) << at << " -> " << next;
      EXPECT_EQ(game()->getMap()->getPositionY(), mapBefore.y);
      if (!explored[static_cast<size_t>(next)]) {
        explore(next);
      }
      if (HasFatalFailure()) {
        return;
      }
      // And back the same road.
      const int back = d == 1 ? 2 : d == 2 ? 1 : d == 3 ? 4 : 3;
      ASSERT_EQ(game()->getWaypoint(), next);
      driver.pressKey(BusDriver::keyOf(back, wasd));
      ASSERT_TRUE(driver.waitUntilCanMove());
      ASSERT_EQ(game()->getWaypoint(), at);
      EXPECT_NEAR(game()->getMap()->getPositionX(), mapBefore.x, 1e-3f) << "back " << next << " -> " << at;
      // Keep the turbo going: the tour is long.
      if (game()->isTurboReady()) {
        driver.pressKey(pw::KeyCode::T);
      }
    }
  };
  explore(0);
  ASSERT_FALSE(HasFatalFailure());
  for (size_t i = 0; i < explored.size(); ++i) {
    EXPECT_TRUE(explored[i]) << i;
  }
  // 24 roads, each driven there and back once.
  EXPECT_EQ(roads, 24);
  EXPECT_EQ(driven.size(), 48u);
  EXPECT_GT(game()->getSecondsLeft(), 0) << "the tour did not fit in the round";
  EXPECT_EQ(game()->getMap()->getPosition(), (pw::Vec2{1066.0f, 384.0f}));
}

// 0 -> 8 is 148 units: 0.74 s at 200 a second, 0.37 s with the turbo; 3 -> 12 is 334: 1.67 s and 0.835 s.
TEST_F(SceneBermain04Test, AStepLastsItsDistanceTimesTheSpeedFactorFixedWhenItStarts) {
  driver.start();
  ASSERT_FALSE(HasFatalFailure());
  auto arrivalTicks = [&](int direction) {
    pw::Director::getInstance()->handleKey(BusDriver::keyOf(direction), true);
    int ticks = 0;
    do {
      harness.stepTicks(1);
      ++ticks;
    } while (!game()->canMove() && ticks < 300);
    pw::Director::getInstance()->handleKey(BusDriver::keyOf(direction), false);
    return ticks;
  };
  // The bursts the map holds: smoke or fire, where each stands.
  auto bursts = [&] {
    std::vector<pw::ParticleSystem*> found;
    for (pw::Node* child : game()->getMap()->getChildren()) {
      if (auto* p = dynamic_cast<pw::ParticleSystem*>(child)) {
        found.push_back(p);
      }
    }
    return found;
  };
  // The key acts in the input of the first tick; the move steps from the next, so the arrival comes on
  // tick 1 + ceil(seconds * 60).
  EXPECT_EQ(arrivalTicks(1), 1 + 45);  // 0 -> 8: 44.4 ticks
  // Smoke behind the bus where it started, 0.2 s of it at speed 200.5, over the bus (z 3), gone when done.
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_NE(dynamic_cast<pw::ParticleSmoke*>(bursts()[0]), nullptr);
  EXPECT_EQ(bursts()[0]->getPosition(), (pw::Vec2{348.0f, 635.0f}));
  EXPECT_EQ(bursts()[0]->getDuration(), 0.2f);
  EXPECT_EQ(bursts()[0]->getSpeed(), 200.5f);
  EXPECT_EQ(bursts()[0]->getLocalZOrder(), 3);
  EXPECT_TRUE(bursts()[0]->isAutoRemoveOnFinish());
  ASSERT_TRUE(driver.driveTo(12));
  EXPECT_EQ(arrivalTicks(1), 1 + 101);  // 12 -> 3: 100.2 ticks
  for (pw::ParticleSystem* p : bursts()) {
    EXPECT_NE(p->getPosition(), (pw::Vec2{750.0f, 468.0f})) << "the road 12 -> 3 leaves no burst";
  }
  // The turbo after its 10 s charge.
  ASSERT_TRUE(harness.stepUntil([&] { return game()->isTurboReady(); }, 12.0));
  ASSERT_TRUE(driver.driveTo(0));
  driver.pressKey(pw::KeyCode::T);
  EXPECT_TRUE(game()->isTurboActive());
  EXPECT_EQ(game()->getSpeedFactor(), SceneBermain04::kSpeedTurbo);
  EXPECT_EQ(arrivalTicks(1), 1 + 23);  // 22.2 ticks
  bool fire = false;
  for (pw::ParticleSystem* p : bursts()) {
    fire = fire ||
           (dynamic_cast<pw::ParticleFire*>(p) != nullptr && p->getPosition() == pw::Vec2{348.0f, 635.0f});
  }
  EXPECT_TRUE(fire) << "a step started in the turbo leaves fire";
  ASSERT_TRUE(driver.driveTo(12));
  EXPECT_EQ(arrivalTicks(1), 1 + 51);  // 50.1 ticks
}

TEST_F(SceneBermain04Test, TheTurboFiresOnlyWhenChargedAndLastsFiveSeconds) {
  driver.start();
  ASSERT_FALSE(HasFatalFailure());
  pw::ProgressTimer* bar = game()->getChargingBar();
  ASSERT_NE(bar, nullptr);
  const pw::Node* button = game()->getTurboButton();
  ASSERT_NE(button, nullptr);
  harness.stepSeconds(5.0);
  EXPECT_NEAR(bar->getPercentage(), 50.0f, 1.0f);
  harness.tap(BusDriver::turboButton());
  driver.pressKey(pw::KeyCode::T);
  driver.pressKey(pw::KeyCode::Space);
  EXPECT_FALSE(game()->isTurboActive());
  EXPECT_EQ(game()->getSpeedFactor(), SceneBermain04::kSpeedNormal);
  // Ready 10 s after start, tick 600; now is tick 306.
  harness.stepTicks(599 - 306);
  EXPECT_FALSE(game()->isTurboReady());
  harness.stepTicks(1);
  EXPECT_TRUE(game()->isTurboReady());
  EXPECT_EQ(bar->getPercentage(), 0.0f);
  // The ready button pulses to 0.8 in 0.3 s and back.
  harness.stepTicks(9);
  EXPECT_NEAR(button->getScale(), 0.9f, 1e-3f);
  harness.stepTicks(9);
  EXPECT_NEAR(button->getScale(), 0.8f, 1e-3f);
  // A finger on the turbo fires it; a second one does nothing more.
  harness.touchBegan(BusDriver::turboButton(), 3);
  harness.stepTicks(1);
  EXPECT_TRUE(game()->isTurboActive());
  EXPECT_FALSE(game()->isTurboReady());
  EXPECT_EQ(button->getScale(), 1.0f);
  EXPECT_EQ(game()->getSpeedFactor(), SceneBermain04::kSpeedTurbo);
  harness.touchEnded(BusDriver::turboButton(), 3);
  harness.stepSeconds(2.5);
  EXPECT_NEAR(bar->getPercentage(), 50.0f, 1.5f);
  harness.stepSeconds(2.5);
  EXPECT_FALSE(game()->isTurboActive());
  EXPECT_EQ(game()->getSpeedFactor(), SceneBermain04::kSpeedNormal);
  EXPECT_FALSE(game()->isTurboReady());
  harness.stepSeconds(10.0);
  EXPECT_TRUE(game()->isTurboReady());
}

// The pad: the touch must begin on it; a movement of 25 or more into a zone drives one step; only the finger
// that took the pad steers; the knob follows it and goes home when it lifts.
TEST_F(SceneBermain04Test, TheJoystickDrivesOneStepPerMovementOfTheFingerThatTookIt) {
  driver.start();
  ASSERT_FALSE(HasFatalFailure());
  const pw::Vec2 pad = BusDriver::kPadCentre;
  pw::Node* knob = game()->getPad()->getChildByTag(SceneBermain04::kKnobTag);
  ASSERT_NE(knob, nullptr);
  // A touch beginning outside the pad never steers, even over it.
  harness.touchBegan({300.0f, 80.0f}, 1);
  harness.stepTicks(1);
  harness.touchMoved({pad.x + 40.0f, pad.y}, 1);
  harness.stepTicks(1);
  harness.touchEnded({pad.x + 40.0f, pad.y}, 1);
  harness.stepTicks(1);
  EXPECT_EQ(game()->getWaypoint(), 0);
  EXPECT_TRUE(game()->canMove());
  // A small movement only moves the knob.
  harness.touchBegan(pad, 2);
  harness.stepTicks(1);
  EXPECT_TRUE(game()->isPadHeld());
  harness.touchMoved({pad.x + 20.0f, pad.y}, 2);
  harness.stepTicks(1);
  EXPECT_NEAR(knob->getPositionX(), 86.0f, 1e-3f);
  EXPECT_EQ(game()->getWaypoint(), 0);
  // Another finger moving over the pad does nothing to it.
  harness.touchBegan({500.0f, 500.0f}, 5);
  harness.stepTicks(1);
  harness.touchMoved({pad.x + 40.0f, pad.y}, 5);
  harness.stepTicks(1);
  EXPECT_EQ(game()->getWaypoint(), 0);
  EXPECT_NEAR(knob->getPositionX(), 86.0f, 1e-3f);
  // Into the right zone: one step, holding still drives no further.
  harness.touchMoved({pad.x + 40.0f, pad.y + 3.0f}, 2);
  harness.stepTicks(1);
  EXPECT_FALSE(game()->canMove());
  EXPECT_EQ(game()->getWaypoint(), 8);
  ASSERT_TRUE(driver.waitUntilCanMove());
  harness.stepSeconds(1.0);
  EXPECT_EQ(game()->getWaypoint(), 8);
  // Up has no road from 8: nothing; down goes to 9.
  harness.touchMoved({pad.x, pad.y + 40.0f}, 2);
  harness.stepTicks(1);
  EXPECT_TRUE(game()->canMove());
  harness.touchMoved({pad.x + 2.0f, pad.y - 40.0f}, 2);
  harness.stepTicks(1);
  EXPECT_EQ(game()->getWaypoint(), 9);
  EXPECT_EQ(game()->getShownView(), 4);
  // Lifting another finger leaves the pad held; lifting its own lets it go and puts the knob home.
  harness.touchEnded({500.0f, 500.0f}, 5);
  harness.stepTicks(1);
  EXPECT_TRUE(game()->isPadHeld());
  harness.touchEnded({pad.x + 2.0f, pad.y - 40.0f}, 2);
  harness.stepTicks(1);
  EXPECT_FALSE(game()->isPadHeld());
  EXPECT_EQ(knob->getPosition(), (pw::Vec2{66.0f, 66.0f}));
}

TEST_F(SceneBermain04Test, BackLeavesForThePlaySelectionAtAnyMomentAndOnlyOnce) {
  TirvoAds::_isFirstAd = false;
  driver.start();
  ASSERT_FALSE(HasFatalFailure());
  harness.stepSeconds(3.0);
  harness.pressBack();
  harness.pressBack();
  harness.tap(BusDriver::backButton());
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  harness.stepSeconds(0.3);
  ASSERT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
  EXPECT_EQ(countHost("showBanner"), 1u);
  size_t interstitials = 0;
  for (const auto& call : harness.host().getCalls()) {
    interstitials += call.method == "showInterstitialAds" ? 1 : 0;
  }
  EXPECT_EQ(interstitials, 1u);
  for (const char* effect : {"sfx/touch.ogg", "sfx/koin.ogg", "sfx/timering.ogg", "sfx/timetick.ogg"}) {
    EXPECT_EQ(harness.countAudio(std::string("unloadEffect ") + effect), 1u) << effect;
  }
}

// Once the clock has reached 00:00 the round is finished: the back key and
// the back button only hurry on to its result, which counts it.
TEST_F(SceneBermain04Test, BackAfterTheTimeIsUpLeadsToTheResult) {
  struct Case {
    const char* what;
    double after;  // seconds after 00:00
    bool button;
  };
  const Case cases[] = {
      {"the back key at once", 0.0, false},
      {"the back key half-way", 0.6, false},
      {"the back button just before the result", 1.1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = harness.store().getIntegerForKey("VAR_TOTAL_PLAY4");
    harness.runScene(SceneBermain04::scene());
    harness.stepTicks(1);
    driver.start();
    ASSERT_FALSE(HasFatalFailure());
    harness.stepSeconds(60.0);
    ASSERT_EQ(game()->getDestination(), SceneBermain04::kToResult);
    harness.stepSeconds(c.after);
    if (c.button) {
      harness.tap(BusDriver::backButton());
    } else {
      harness.pressBack();
    }
    harness.stepSeconds(1.5);
    EXPECT_NE(harness.getScreenAs<SceneResult>(), nullptr);
    EXPECT_EQ(harness.getScreenAs<ScenePilihBermain>(), nullptr);
    EXPECT_EQ(GlobalVar::resultsGame, 4);
    EXPECT_EQ(harness.store().getIntegerForKey("VAR_TOTAL_PLAY4"), before + 1) << "counted once";
  }
}

}  // namespace
