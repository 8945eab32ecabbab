// The motorbike ride's rules, driven through the harness: the opening and its
// help loops, the road's motion and speed, the rows of stars and obstacles,
// taking a star, steering by buttons and keys, the crash and its jump, and
// leaving with back at the awkward moments.
#include "play/scene_bermain03.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "play/ride_driver.hpp"
#include "scenes/scene_pilih_bermain.hpp"
#include "scenes/scene_result.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::RideDriver;

constexpr const char* kTouch = "playEffect sfx/touch.ogg loop=0";
constexpr const char* kKoin = "playEffect sfx/koin.ogg loop=0";
constexpr const char* kBelok = "playEffect sfx/motor_belok.ogg loop=0";
constexpr const char* kNubruk = "playEffect sfx/nubruk.ogg loop=0";
constexpr const char* kMotorLoop = "playEffect sfx/motor_loop.ogg loop=1";

bool showsFrame(const pw::Node* node, const char* frame) {
  const auto* sprite = dynamic_cast<const pw::Sprite*>(node);
  return sprite != nullptr &&
         sprite->getSpriteFrame() == pw::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
}

class SceneBermain03Test : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    pw::seedRandom(4321);
    harness.runScene(SceneBermain03::scene());
    harness.stepTicks(1);
    ASSERT_NE(driver.game(), nullptr);
  }
  [[nodiscard]] size_t countScreens(const std::string& name) const {
    size_t n = 0;
    for (const auto& s : harness.getScreenLog()) {
      n += s == name ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] size_t countInterstitialRequests() const {
    size_t n = 0;
    for (const auto& call : harness.host().getCalls()) {
      n += call.method == "showInterstitialAds" || call.method == "showInterstitial" ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] std::string scoreText() const {
    pw::Node* panel = harness.findByFrameName("PanelSkor.png");
    if (panel == nullptr) {
      return "";
    }
    for (pw::Node* child : panel->getChildren()) {
      if (const auto* label = dynamic_cast<const pw::Label*>(child)) {
        return label->getString();
      }
    }
    return "";
  }
  // Takes the rider off the road, where nothing can reach it.
  void parkRider() { driver.game()->getRider()->setPositionX(-1000.0f); }

  GameHarness harness;
  RideDriver driver{harness};
};

TEST_F(SceneBermain03Test, BuildsItsLayoutAndOpensFrozenWithMusicAndTitle) {
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneBermain03"});
  EXPECT_EQ(harness.countAudio("playBackgroundMusic sfx/gameplay.ogg loop=1"), 1u);
  EXPECT_EQ(harness.countAudio("playEffect sfx/voices_id/title_bermain_berkendara_motor.ogg loop=0"), 1u);
  for (const char* sound : {"sfx/touch.ogg", "sfx/bintang.ogg", "sfx/nubruk.ogg"}) {
    EXPECT_EQ(harness.countAudio(std::string("preloadEffect ") + sound), 1u) << sound;
  }
  const float rx = RideDriver::rx();
  const auto tiles = driver.game()->getRoadTiles();
  const float tileYs[] = {1152.0f, 384.0f, -384.0f};
  for (size_t i = 0; i < tiles.size(); ++i) {
    ASSERT_NE(tiles[i], nullptr);
    EXPECT_TRUE(showsFrame(tiles[i], "Background03.png"));
    EXPECT_EQ(tiles[i]->getPosition(), pw::Vec2(512.0f + rx, tileYs[i]));
    EXPECT_EQ(tiles[i]->getContentSize().height, 768.0f);
  }
  pw::Sprite* rider = driver.game()->getRider();
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(rider->getPosition(), pw::Vec2(512.0f + rx, 245.0f));
  EXPECT_EQ(rider->getLocalZOrder(), 1);
  pw::Node* hitBox = rider->getChildByTag(SceneBermain03::kHitBoxTag);
  ASSERT_NE(hitBox, nullptr);
  EXPECT_TRUE(showsFrame(hitBox, "PengendaraChecker.png"));
  EXPECT_EQ(hitBox->getPosition(), pw::Vec2(44.0f, 65.5f));
  EXPECT_EQ(hitBox->getOpacity(), 0);
  // The panel keeps to the screen's corner, the left button to its left edge, the right one to the right.
  EXPECT_EQ(harness.findByFrameName("PanelSkor.png")->getPosition(), pw::Vec2(120.0f, 732.0f));
  EXPECT_EQ(scoreText(), "0000");
  const auto& right = driver.game()->getRightButton();
  const auto& left = driver.game()->getLeftButton();
  ASSERT_NE(right.getSprite(), nullptr);
  ASSERT_NE(left.getSprite(), nullptr);
  EXPECT_EQ(right.getSprite()->getPosition(), RideDriver::rightButton());
  EXPECT_EQ(left.getSprite()->getPosition(), RideDriver::leftButton());
  EXPECT_TRUE(showsFrame(right.getSprite(), "ButtonKanan2.png"));
  EXPECT_TRUE(showsFrame(right.getSprite()->getChildByTag(1), "ButtonKanan1.png"));
  EXPECT_TRUE(showsFrame(left.getSprite()->getChildByTag(1), "ButtonKiri1.png"));
  EXPECT_EQ(right.getSprite()->getContentSize(), pw::Size(106.0f, 106.0f));
  EXPECT_EQ(right.getSprite()->getChildByTag(1)->getPosition(), pw::Vec2(53.0f, 53.0f));
  EXPECT_FALSE(right.looksPressed());
  // Presses during the opening do nothing; after 1.6 s they are taken.
  EXPECT_TRUE(driver.game()->isFrozen());
  harness.stepSeconds(1.0);
  harness.tap(RideDriver::at(RideDriver::kStartButton));
  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
  EXPECT_FALSE(driver.game()->isRiding());
  harness.stepTicks(96 - 1 - 60 - 4 - 1);
  EXPECT_TRUE(driver.game()->isFrozen());
  harness.stepTicks(1);
  EXPECT_FALSE(driver.game()->isFrozen());
}

TEST_F(SceneBermain03Test, StartTakesTheHelpAwayAndStartsTheEngineLoop) {
  driver.startRide();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  EXPECT_EQ(harness.countAudio(kMotorLoop), 1u);
  for (const char* help : {"HelpDapatBintang.png", "HelpPanah2.png", "HelpRintangan.png", "Rintangan1.png",
                           "Rintangan2.png", "Rintangan3.png", "Bintang.png"}) {
    EXPECT_EQ(harness.findByFrameName(help), nullptr) << help;
  }
  EXPECT_FALSE(harness.findByFrameName("ButtonMulai1.png")->getParent()->isVisible());
  EXPECT_EQ(driver.game()->getSpeed(), 2.0f);
  // Start pressed again (it is hidden): nothing.
  harness.tap(RideDriver::at(RideDriver::kStartButton));
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  EXPECT_EQ(harness.countAudio(kMotorLoop), 1u);
}

// The speed rises by 0.0015 every tick from 2; the road tiles and every item move down by it each tick
// and the tiles wrap from -1152 to the top, keeping 768 apart. Positions are summed here from that law.
TEST_F(SceneBermain03Test, RoadMovesByTheRisingSpeedEveryTickAndWrapsWithoutAGap) {
  driver.startRide();
  ASSERT_FALSE(HasFatalFailure());
  parkRider();
  SceneBermain03* game = driver.game();
  const auto tiles = game->getRoadTiles();
  // The start tap ended in the last tick: the ride's first tick is the next one.
  std::vector<double> tileY = {1152.0, 384.0, -384.0};
  int wraps = 0;
  for (int tick = 0; tick < 3600; ++tick) {
    ASSERT_NEAR(game->getSpeed(), 2.0 + 0.0015 * tick, 2e-3) << "tick " << tick;
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_NEAR(tiles[i]->getPositionY(), tileY[i], 0.01) << "tile " << i << " tick " << tick;
    }
    // The three tiles always cover the screen, edge to edge.
    std::vector<float> ys = {tiles[0]->getPositionY(), tiles[1]->getPositionY(), tiles[2]->getPositionY()};
    std::sort(ys.begin(), ys.end());
    ASSERT_NEAR(ys[1] - ys[0], 768.0f, 0.05f) << "tick " << tick;
    ASSERT_NEAR(ys[2] - ys[1], 768.0f, 0.05f) << "tick " << tick;
    ASSERT_LE(ys[0] - 384.0f, 0.0f);
    ASSERT_GE(ys[2] + 384.0f, 768.0f);
    // One more tick: everything goes down by this tick's speed.
    const double speed = game->getSpeed();
    std::vector<std::pair<pw::RefPtr<pw::Node>, float>> before;
    for (const auto& item : driver.items()) {
      before.emplace_back(item.node, item.y);
    }
    harness.stepTicks(1);
    for (double& y : tileY) {
      y -= speed;
      if (y <= -1152.0) {
        y += 2304.0;
        ++wraps;
      }
    }
    for (const auto& [node, y] : before) {
      if (node->getParent() == nullptr) {
        EXPECT_LE(y - speed, -60.0 + 1e-3) << "removed above the bottom";
      } else {
        ASSERT_NEAR(node->getPositionY(), y - speed, 1e-3) << "tick " << tick;
      }
    }
  }
  // After one minute of riding the speed is 7.4 units per tick.
  EXPECT_NEAR(game->getSpeed(), 7.4f, 2e-3);
  EXPECT_GT(wraps, 20);
}

// Rows by their order: 4th, 8th, 12th, 16th carry the obstacle, then every 3rd up to the 30th, every 2nd up
// to the 50th and every row after. Star rows come in at y 868, obstacle rows at 828; every item gets the
// next tag from 1 to 19 and round again.
TEST_F(SceneBermain03Test, RowsOfStarsAndObstaclesComeByTheirCounts) {
  std::vector<int> obstacleRows = {4, 8, 12, 16, 20, 23, 26, 29};
  for (int row = 31; row <= 49; row += 2) {
    obstacleRows.push_back(row);
  }
  for (int row = 50; row <= 70; ++row) {
    obstacleRows.push_back(row);
  }
  driver.startRide();
  ASSERT_FALSE(HasFatalFailure());
  parkRider();
  SceneBermain03* game = driver.game();
  int expectedTag = 1;
  int rows = 0;
  int lastRowTick = 0;
  std::vector<int> lanesSeen(4, 0);
  std::vector<int> picturesSeen(3, 0);
  for (int tick = 1; rows < 70 && tick < 60 * 200; ++tick) {
    harness.stepTicks(1);
    ASSERT_LE(game->getRowsSpawned(), rows + 1) << "two rows in one tick";
    if (game->getRowsSpawned() == rows) {
      continue;
    }
    ++rows;
    // The first row comes 125 ticks into the ride (2 units a tick, counted in whole units, past 249).
    if (rows == 1) {
      EXPECT_EQ(tick, 125);
    }
    EXPECT_GT(tick - lastRowTick, 0);
    lastRowTick = tick;
    std::vector<RideDriver::Item> fresh;
    for (const auto& item : driver.items()) {
      if (item.y == 868.0f || item.y == 828.0f) {
        fresh.push_back(item);
      }
    }
    ASSERT_EQ(fresh.size(), 4u) << "row " << rows;
    std::sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    const bool obstacleRow = std::find(obstacleRows.begin(), obstacleRows.end(), rows) != obstacleRows.end();
    int obstacles = 0;
    for (int lane = 0; lane < 4; ++lane) {
      const auto& item = fresh[static_cast<size_t>(lane)];
      EXPECT_EQ(item.x, RideDriver::kLanes[lane]) << "row " << rows;
      EXPECT_EQ(item.y, obstacleRow ? 828.0f : 868.0f) << "row " << rows;
      if (item.kind == RideDriver::Kind::Obstacle) {
        ++obstacles;
        ++lanesSeen[static_cast<size_t>(lane)];
        int picture = -1;
        for (int p = 0; p < 3; ++p) {
          const std::string name = "Rintangan" + std::to_string(p + 1) + ".png";
          if (showsFrame(item.node, name.c_str())) {
            picture = p;
          }
        }
        ASSERT_GE(picture, 0) << "row " << rows;
        ++picturesSeen[static_cast<size_t>(picture)];
      } else {
        EXPECT_EQ(item.kind, RideDriver::Kind::Star) << "row " << rows;
        EXPECT_TRUE(showsFrame(item.node, "Bintang.png"));
      }
    }
    EXPECT_EQ(obstacles, obstacleRow ? 1 : 0) << "row " << rows;
    // Tags in the order the items were made: left to right.
    for (const auto& item : fresh) {
      EXPECT_EQ(item.tag, expectedTag) << "row " << rows;
      expectedTag = expectedTag == 19 ? 1 : expectedTag + 1;
    }
  }
  EXPECT_EQ(rows, 70);
  // Every lane and every obstacle picture turns up over the 39 obstacle rows.
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_GT(lanesSeen[static_cast<size_t>(lane)], 0) << lane;
  }
  for (int p = 0; p < 3; ++p) {
    EXPECT_GT(picturesSeen[static_cast<size_t>(p)], 0) << p;
  }
}

// Steering right from the start by holding the button: 5 units every 0.03 s (1.8 ticks), about 167 a
// second, first moving on the tick after the touch; at rx + 812 it stops while the finger stays.
TEST_F(SceneBermain03Test, HoldingRightMovesByTheStepUpToTheLaneLimitAndSlidingOffStops) {
  harness.stepSeconds(2.0);
  const float rx = RideDriver::rx();
  SceneBermain03* game = driver.game();
  pw::Sprite* rider = game->getRider();
  driver.holdRight();
  harness.stepTicks(1);
  EXPECT_EQ(harness.countAudio(kBelok), 1u);
  EXPECT_TRUE(game->isRightHeld());
  EXPECT_TRUE(game->getRightButton().looksPressed());
  EXPECT_EQ(rider->getPositionX(), 512.0f + rx);
  for (int n = 1; n <= 108; ++n) {
    harness.stepTicks(1);
    ASSERT_NEAR(rider->getPositionX(), 512.0f + rx + 5.0f * n / 1.8f, 1e-3f) << "tick " << n;
  }
  EXPECT_NEAR(rider->getPositionX() - 512.0f - rx, 300.0f, 1e-3f);
  EXPECT_NEAR(5.0f * 60 / 1.8f, 166.7f, 0.1f);
  harness.stepSeconds(1.0);
  EXPECT_EQ(rider->getPositionX(), 812.0f + rx);
  EXPECT_EQ(rider->getActionByTag(SceneBermain03::kRightActionTag), nullptr);
  EXPECT_TRUE(game->getRightButton().looksPressed());
  driver.releaseRight();
  harness.stepTicks(1);
  EXPECT_FALSE(game->isRightHeld());
  EXPECT_FALSE(game->getRightButton().looksPressed());

  // Left: the same step the other way; the finger slides off the button after 30 ticks.
  driver.holdLeft();
  harness.stepTicks(1);
  harness.stepTicks(30);
  const float slid = 812.0f + rx - 5.0f * 30 / 1.8f;
  EXPECT_NEAR(rider->getPositionX(), slid, 1e-3f);
  harness.touchMoved(RideDriver::leftButton() + pw::Vec2(0.0f, 100.0f), RideDriver::kLeftFinger);
  harness.stepTicks(1);
  const float stopped = rider->getPositionX();
  EXPECT_NEAR(stopped, slid, 1e-3f);  // the slide comes in before that tick's step
  harness.stepSeconds(1.0);
  EXPECT_EQ(rider->getPositionX(), stopped);
  EXPECT_FALSE(game->getLeftButton().looksPressed());
  EXPECT_TRUE(game->isLeftHeld());
  // Back onto the button: still stopped (the press was the touch's beginning).
  harness.touchMoved(RideDriver::leftButton(), RideDriver::kLeftFinger);
  harness.stepSeconds(0.5);
  EXPECT_EQ(rider->getPositionX(), stopped);
  harness.touchEnded(RideDriver::leftButton(), RideDriver::kLeftFinger);
  harness.stepTicks(1);
  EXPECT_FALSE(game->isLeftHeld());
  // Holding on to the left limit.
  driver.holdLeft();
  harness.stepSeconds(5.0);
  EXPECT_EQ(rider->getPositionX(), 212.0f + rx);
  EXPECT_EQ(rider->getActionByTag(SceneBermain03::kLeftActionTag), nullptr);
  driver.releaseLeft();
  harness.stepTicks(1);
  EXPECT_EQ(harness.countAudio(kBelok), 3u);
}

TEST_F(SceneBermain03Test, AButtonBelongsToTheTouchThatBeganOnIt) {
  harness.stepSeconds(2.0);
  SceneBermain03* game = driver.game();
  pw::Sprite* rider = game->getRider();
  const float x0 = rider->getPositionX();
  // A second finger on the held button neither doubles the pace nor lets go when it lifts.
  driver.holdRight();
  harness.stepTicks(1);
  harness.touchBegan(RideDriver::rightButton(), 5);
  harness.stepTicks(1);
  EXPECT_EQ(harness.countAudio(kBelok), 1u);
  harness.touchEnded(RideDriver::rightButton(), 5);
  harness.stepTicks(17);
  EXPECT_NEAR(rider->getPositionX(), x0 + 5.0f * 18 / 1.8f, 1e-3f);
  EXPECT_TRUE(game->getRightButton().looksPressed());
  // A finger elsewhere lifting leaves both buttons as they are.
  harness.touchBegan({500.0f, 500.0f}, 7);
  harness.stepTicks(1);
  harness.touchEnded({500.0f, 500.0f}, 7);
  harness.stepTicks(1);
  EXPECT_TRUE(game->isRightHeld());
  EXPECT_NEAR(rider->getPositionX(), x0 + 5.0f * 20 / 1.8f, 1e-3f);
  // Both buttons held: the two steps cancel out.
  driver.holdLeft();
  harness.stepTicks(1);
  const float both = rider->getPositionX();
  harness.stepTicks(36);
  EXPECT_NEAR(rider->getPositionX(), both, 1e-3f);
  EXPECT_TRUE(game->getLeftButton().looksPressed());
  // Lifting the right finger lets go of the right button only.
  driver.releaseRight();
  harness.stepTicks(1);
  EXPECT_FALSE(game->isRightHeld());
  EXPECT_TRUE(game->isLeftHeld());
  harness.stepTicks(18);
  // The tick of the lift still steps the left hold: 19 ticks.
  EXPECT_NEAR(rider->getPositionX(), both - 5.0f * 19 / 1.8f, 1e-2f);
  driver.releaseLeft();
  harness.stepTicks(1);
  EXPECT_FALSE(game->isLeftHeld());
}

// One script of holds, played once with touches on the buttons and once with the keys: the rider stands
// in the same place on every tick and the buttons look the same.
struct Hold {
  int atTick;
  bool right;
  bool down;
};

std::vector<std::pair<float, int>> rideScript(bool withKeys, pw::KeyCode rightKey, pw::KeyCode leftKey) {
  GameHarness harness;
  pw::seedRandom(99);
  harness.runScene(SceneBermain03::scene());
  harness.stepTicks(1);
  RideDriver driver(harness);
  driver.startRide();
  const Hold holds[] = {{5, true, true},    {45, true, false},   {60, false, true}, {140, true, true},
                        {170, true, false}, {200, false, false}, {210, true, true}, {400, true, false},
                        {420, false, true}, {700, false, false}, {705, true, true}, {706, true, false}};
  std::vector<std::pair<float, int>> seen;
  size_t next = 0;
  for (int tick = 0; tick < 760; ++tick) {
    while (next < std::size(holds) && holds[next].atTick == tick) {
      const Hold& h = holds[next++];
      if (withKeys) {
        const pw::KeyCode key = h.right ? rightKey : leftKey;
        h.down ? harness.keyDown(key) : harness.keyUp(key);
      } else if (h.right) {
        h.down ? driver.holdRight() : driver.releaseRight();
      } else {
        h.down ? driver.holdLeft() : driver.releaseLeft();
      }
    }
    harness.stepTicks(1);
    SceneBermain03* game = driver.game();
    if (game == nullptr) {
      break;
    }
    const int looks =
        (game->getRightButton().looksPressed() ? 1 : 0) + (game->getLeftButton().looksPressed() ? 2 : 0);
    seen.emplace_back(driver.riderX(), looks);
  }
  return seen;
}

TEST(SceneBermain03KeysTest, ArrowKeysAndADSteerExactlyAsTheButtons) {
  {
    GameHarness probe;
    if (!probe.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }
  const auto buttons = rideScript(false, pw::KeyCode::Right, pw::KeyCode::Left);
  ASSERT_EQ(buttons.size(), 760u);
  const auto arrows = rideScript(true, pw::KeyCode::Right, pw::KeyCode::Left);
  const auto letters = rideScript(true, pw::KeyCode::D, pw::KeyCode::A);
  ASSERT_EQ(arrows.size(), buttons.size());
  ASSERT_EQ(letters.size(), buttons.size());
  for (size_t t = 0; t < buttons.size(); ++t) {
    ASSERT_EQ(arrows[t], buttons[t]) << "tick " << t;
    ASSERT_EQ(letters[t], buttons[t]) << "tick " << t;
  }
  // The script did steer: right, both, left to the limit.
  EXPECT_GT(buttons[44].first, 512.0f + 100.0f);
  EXPECT_EQ(buttons[150].second, 3);
  EXPECT_EQ(buttons[699].first, 212.0f);
}

TEST_F(SceneBermain03Test, KeysHoldTheButtonsAndBackStaysBack) {
  harness.stepSeconds(2.0);
  SceneBermain03* game = driver.game();
  harness.keyDown(pw::KeyCode::Right);
  harness.stepTicks(1);
  EXPECT_TRUE(game->isRightHeld());
  EXPECT_TRUE(game->getRightButton().looksPressed());
  // D while the arrow holds the button: nothing more; D up: still held by the arrow.
  harness.keyDown(pw::KeyCode::D);
  harness.stepTicks(1);
  harness.keyUp(pw::KeyCode::D);
  harness.stepTicks(1);
  EXPECT_TRUE(game->isRightHeld());
  EXPECT_EQ(harness.countAudio(kBelok), 1u);
  // A finger lifting somewhere does not let go of a key's button.
  harness.tap({500.0f, 500.0f});
  EXPECT_TRUE(game->isRightHeld());
  harness.keyUp(pw::KeyCode::Right);
  harness.stepTicks(1);
  EXPECT_FALSE(game->isRightHeld());
  EXPECT_FALSE(game->getRightButton().looksPressed());
  // Other keys do nothing; the back key leaves.
  harness.keyDown(pw::KeyCode::Up);
  harness.keyDown(pw::KeyCode::Space);
  harness.stepTicks(1);
  EXPECT_FALSE(game->isRightHeld() || game->isLeftHeld());
  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  harness.stepSeconds(0.5);
  EXPECT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
}

// A star touched by the rider counts once, though it keeps overlapping the rider while it flies to the
// score panel in 0.3 s; the panel shows the points when it arrives.
TEST_F(SceneBermain03Test, AStarCountsOnceAndFliesToTheScorePanel) {
  driver.startRide();
  ASSERT_FALSE(HasFatalFailure());
  // Into the third lane before the first row comes.
  while (driver.riderX() < RideDriver::kLanes[2] - 3.0f) {
    driver.steerTowards(RideDriver::kLanes[2]);
  }
  driver.letGo();
  // The first row comes 125 ticks into the ride and is at the rider some 4 s later.
  ASSERT_TRUE(harness.stepUntil([&] { return driver.game()->getScore() > 0; }, 10.0));
  EXPECT_EQ(driver.game()->getScore(), 5);
  EXPECT_EQ(harness.countAudio(kKoin), 1u);
  pw::RefPtr<pw::Node> star;
  for (const auto& item : driver.items()) {
    if (item.kind == RideDriver::Kind::TakenStar) {
      star = item.node;
    }
  }
  ASSERT_TRUE(star);
  EXPECT_EQ(star->getScale(), SceneBermain03::kTakenStarScale);
  EXPECT_EQ(RideDriver::laneOf(star->getPositionX() - RideDriver::rx()), 2);
  const pw::Vec2 from = star->getPosition();
  const pw::Vec2 panel{120.0f, 732.0f};
  for (int tick = 1; tick <= 18; ++tick) {
    harness.stepTicks(1);
    EXPECT_EQ(driver.game()->getScore(), 5) << tick;
    EXPECT_EQ(scoreText(), tick < 18 ? "0000" : "0005") << tick;
    if (tick < 18) {
      const pw::Vec2 expected = from + (panel - from) * (static_cast<float>(tick) / 18.0f);
      EXPECT_NEAR(star->getPositionX(), expected.x, 1e-2f) << tick;
      EXPECT_NEAR(star->getPositionY(), expected.y, 1e-2f) << tick;
    }
  }
  EXPECT_EQ(star->getParent(), nullptr);
  EXPECT_EQ(harness.countAudio(kKoin), 1u);
  // The next rows give one star each in this lane.
  ASSERT_TRUE(harness.stepUntil([&] { return driver.game()->getScore() == 10; }, 4.0));
  EXPECT_EQ(harness.countAudio(kKoin), 2u);
}

// The crash: the obstacle's box must touch the hit box around the rider's middle (a brush of a mirror is
// none). Then everything stops, the engine loop is stopped, the rider jumps 50 high in 0.6 s, waits 1 s and
// the result screen opens.
TEST_F(SceneBermain03Test, SteeredIntoTheFirstObstacleGivesNoPointsAndNoStars) {
  TirvoAds::_isFirstAd = false;
  driver.startRide();
  ASSERT_FALSE(HasFatalFailure());
  const int loopId = [&] {
    for (const auto& call : harness.audio().getCalls()) {
      if (call.method == "playEffect" && call.loop) {
        return call.id;
      }
    }
    return -1;
  }();
  ASSERT_GE(loopId, 0);
  // Rows 1 to 3 pass between the middle lanes; at row 4 the rider heads for the obstacle, keeping to the
  // lane's edge so that it passes no star on the way.
  ASSERT_TRUE(harness.stepUntil([&] { return driver.game()->getRowsSpawned() == 4; }, 10.0));
  float obstacleX = 0;
  for (const auto& item : driver.items()) {
    if (item.kind == RideDriver::Kind::Obstacle) {
      obstacleX = item.x;
    }
  }
  const float target = obstacleX < 512.0f ? obstacleX + 87.0f : obstacleX - 87.0f;
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        driver.steerTowards(target);
        return driver.game()->isCrashed();
      },
      10.0));
  SceneBermain03* game = driver.game();
  EXPECT_EQ(game->getScore(), 0);
  // Rows 5 to 7 have come in behind it; the next obstacle would be row 8's.
  EXPECT_LT(game->getRowsSpawned(), 8);
  EXPECT_EQ(game->getDestination(), SceneBermain03::kToResult);
  EXPECT_EQ(harness.countAudio(kNubruk), 1u);
  EXPECT_EQ(harness.countAudio("stopEffect " + std::to_string(loopId)), 1u);
  // The road stands still.
  const float tileY = game->getRoadTiles()[0]->getPositionY();
  harness.stepSeconds(1.0);
  EXPECT_EQ(game->getRoadTiles()[0]->getPositionY(), tileY);
  ASSERT_TRUE(driver.waitForResult(1.0));
  EXPECT_EQ(GlobalVar::resultsGame, 3);
  EXPECT_EQ(GlobalVar::resultsScore, 0);
  EXPECT_EQ(GlobalVar::resultsStar, 0);
  EXPECT_EQ(countInterstitialRequests(), 0u);
  for (const char* sound : {"sfx/touch.ogg", "sfx/bintang.ogg", "sfx/nubruk.ogg"}) {
    EXPECT_EQ(harness.countAudio(std::string("unloadEffect ") + sound), 1u) << sound;
  }
  harness.stepSeconds(2.0);
  EXPECT_EQ(harness.store().getIntegerForKey("VAR_TOTAL_PLAY3"), 1);
  EXPECT_EQ(countScreens("SceneResult"), 1u);
}

// Where the crash box lies: centred on the rider's hit box. An obstacle a lane away, or only brushing the
// rider's mirror, is no crash; one overlapping the rider's middle from either side is.
TEST_F(SceneBermain03Test, TheCrashBoxIsTheHitBoxAroundTheRidersMiddle) {
  SceneBermain03* game = driver.game();
  const pw::Rect rider = game->getRider()->getBoundingBox();
  const pw::Rect crash = game->getCrashBox();
  const pw::Size hit = game->getRider()->getChildByTag(SceneBermain03::kHitBoxTag)->getContentSize();
  EXPECT_EQ(crash.size, hit);
  EXPECT_NEAR(crash.getMidX(), rider.getMidX(), 1e-3f);
  EXPECT_NEAR(crash.getMidY(), rider.getMidY(), 1e-3f);
  // Inside the rider, narrower than it (mirrors and gloves stick out) and wide enough that no rider x
  // between the lane limits slips between two obstacles in neighbouring lanes.
  EXPECT_LT(crash.size.width, rider.size.width);
  const pw::Size obstacle =
      pw::SpriteFrameCache::getInstance().getSpriteFrameByName("Rintangan1.png")->getOriginalSize();
  EXPECT_GT(crash.size.width + obstacle.width, 2.0f * 87.5f);
}

TEST(SceneBermain03StarsTest, SharedStarBands) {
  const std::pair<int, int> bands[] = {{0, 0}, {5, 1}, {45, 1}, {50, 2}, {125, 2}, {130, 3}, {400, 3}};
  for (const auto& [score, stars] : bands) {
    EXPECT_EQ(SceneBermain03::getStars(score), stars) << score;
  }
}

// Leaving with back: the moment, and where it leads.
struct BackCase {
  std::string name;
  void (*reach)(GameHarness&, RideDriver&);
  bool toResult;
};

class SceneBermain03BackTest : public testing::TestWithParam<BackCase> {};

TEST_P(SceneBermain03BackTest, BackLeavesOnce) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  TirvoAds::_isFirstAd = false;
  GlobalVar::resultsGame = 4;
  GlobalVar::resultsScore = 77;
  GlobalVar::resultsStar = 2;
  pw::seedRandom(8);
  harness.runScene(SceneBermain03::scene());
  harness.stepTicks(1);
  RideDriver driver(harness);
  GetParam().reach(harness, driver);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_NE(driver.game(), nullptr);
  const size_t touches = harness.countAudio(kTouch);
  harness.pressBack();
  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), touches + 1);
  harness.stepTicks(14);
  ASSERT_NE(driver.game(), nullptr);
  harness.stepTicks(2);
  if (GetParam().toResult) {
    EXPECT_NE(harness.getScreenAs<SceneResult>(), nullptr);
    EXPECT_EQ(GlobalVar::resultsGame, 3);
  } else {
    EXPECT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
    EXPECT_EQ(GlobalVar::resultsGame, 4);
    EXPECT_EQ(GlobalVar::resultsScore, 77);
  }
  harness.stepSeconds(3.0);
  EXPECT_EQ(harness.getScreenLog().size(), 2u);
  size_t requests = 0;
  for (const auto& call : harness.host().getCalls()) {
    requests += call.method == "showInterstitialAds" || call.method == "showInterstitial" ? 1 : 0;
  }
  EXPECT_EQ(requests, GetParam().toResult ? 0u : 1u);
  const auto lines = harness.getAudioLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "stopAllEffects"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "stopBackgroundMusic"), lines.end());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SceneBermain03BackTest,
    testing::Values(BackCase{"OnTheHelp", [](GameHarness& h, RideDriver&) { h.stepSeconds(2.0); }, false},
                    BackCase{"WhileSteeringOnTheHelp",
                             [](GameHarness& h, RideDriver& d) {
                               h.stepSeconds(2.0);
                               d.holdRight();
                               h.stepTicks(5);
                             },
                             false},
                    BackCase{"Riding",
                             [](GameHarness& h, RideDriver& d) {
                               d.startRide();
                               h.stepSeconds(1.5);
                             },
                             false},
                    BackCase{"RightAfterTheCrash",
                             [](GameHarness& h, RideDriver& d) {
                               d.startRide();
                               if (testing::Test::HasFatalFailure())
                                 return;
                               ASSERT_TRUE(h.stepUntil([&] { return d.game()->isCrashed(); }, 60.0));
                             },
                             true},
                    BackCase{"DuringTheCrashJump",
                             [](GameHarness& h, RideDriver& d) {
                               d.startRide();
                               if (testing::Test::HasFatalFailure())
                                 return;
                               ASSERT_TRUE(h.stepUntil([&] { return d.game()->isCrashed(); }, 60.0));
                               h.stepTicks(20);
                             },
                             true}),
    [](const testing::TestParamInfo<BackCase>& param) { return param.param.name; });

// Back taken a moment before the rider meets an obstacle: the crash still plays, but the ride leaves where
// back was going, once.
TEST(SceneBermain03BackBeforeCrashTest, BackJustBeforeACrashStillLeadsToThePlaySelection) {
  int crashTick = 0;
  {
    GameHarness probe;
    if (!probe.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    pw::seedRandom(8);
    probe.runScene(SceneBermain03::scene());
    probe.stepTicks(1);
    RideDriver d(probe);
    d.startRide();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const uint64_t start = probe.getTicks();
    ASSERT_TRUE(probe.stepUntil([&] { return d.game()->isCrashed(); }, 60.0));
    crashTick = static_cast<int>(probe.getTicks() - start);
  }
  GameHarness harness;
  TirvoAds::_isFirstAd = false;
  pw::seedRandom(8);
  harness.runScene(SceneBermain03::scene());
  harness.stepTicks(1);
  RideDriver driver(harness);
  driver.startRide();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  harness.stepTicks(crashTick - 10);
  harness.pressBack();
  ASSERT_NE(driver.game(), nullptr);
  harness.stepTicks(8);
  ASSERT_NE(driver.game(), nullptr);
  EXPECT_TRUE(driver.game()->isCrashed());
  EXPECT_EQ(driver.game()->getDestination(), SceneBermain03::kToPilihBermain);
  harness.stepSeconds(3.0);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneBermain03", "ScenePilihBermain"}));
}

}  // namespace
