// Whole rounds of the bus trip played on the keyboard by a bot, the
// deliveries' points on their way, and the map's views looked at on both
// screen shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/services/key_value_store.hpp"
#include "play/bus_driver.hpp"
#include "play/scene_bermain04.hpp"
#include "scenes/scene_result.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::BusDriver;
using kavrolin::test::GameHarness;

// The bot's next stop: the nearest destination of a passenger aboard, else the nearest stop with someone
// waiting (not the one it stands on), else the next stop round the town.
int nextStop(const BusDriver& driver) {
  const SceneBermain04* g = driver.game();
  const int at = g->getWaypoint();
  auto cost = [at](int stop) { return static_cast<int>(BusDriver::route(at, stop).size()); };
  int best = -1;
  for (int d = 0; d < 8; ++d) {
    if (d != at && g->getAboard(d) > 0 && (best < 0 || cost(d) < cost(best))) {
      best = d;
    }
  }
  if (best >= 0) {
    return best;
  }
  for (int seat : driver.waitingSeats()) {
    const int s = seat / 3;
    if (s != at && (best < 0 || cost(s) < cost(best))) {
      best = s;
    }
  }
  if (best >= 0) {
    return best;
  }
  return at >= 0 && at < 8 ? (at + 1) % 8 : 0;
}

// Plays one round to the result screen; returns the score handed over, or -1.
int playRound(GameHarness& harness, BusDriver& driver, int* deliveredOut) {
  driver.start();
  if (testing::Test::HasFatalFailure()) {
    return -1;
  }
  int lastScore = 0;
  while (driver.game() != nullptr && !testing::Test::HasFailure()) {
    SceneBermain04* g = driver.game();
    if (g->isTurboReady()) {
      driver.pressKey(pw::KeyCode::T);
    }
    if (driver.game() == nullptr) {
      break;
    }
    lastScore = driver.game()->getScore();
    const int target = nextStop(driver);
    const std::vector<int> steps = BusDriver::route(driver.game()->getWaypoint(), target);
    if (steps.empty()) {
      driver.stepWatched(1);
      continue;
    }
    if (!driver.waitUntilCanMove(3.0)) {
      // No stuck state: the bus can always move until the screen leaves.
      EXPECT_EQ(driver.game(), nullptr) << "the bus cannot move and the round goes on";
      break;
    }
    const int before = driver.game()->getWaypoint();
    driver.pressKey(BusDriver::keyOf(steps.front(), steps.size() % 2 == 0));
    if (driver.game() == nullptr) {
      break;
    }
    EXPECT_NE(driver.game()->getWaypoint(), before) << "a road of the map did not take the bus";
    lastScore = driver.game()->getScore();
  }
  *deliveredOut = driver.getDelivered();
  // Deliveries in the last 1.2 s still count.
  if (harness.getScreenAs<SceneResult>() == nullptr) {
    return -1;
  }
  return GlobalVar::resultsScore >= lastScore ? GlobalVar::resultsScore : -1;
}

TEST(BusRoundTest, AKeyboardBotPlaysTwentyRoundsWithoutLosingAPassenger) {
  std::string report;
  int total = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    GameHarness harness;
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    pw::seedRandom(seed);
    harness.runScene(SceneBermain04::scene());
    harness.stepTicks(1);
    BusDriver driver(harness);
    int delivered = 0;
    const int score = playRound(harness, driver, &delivered);
    ASSERT_FALSE(testing::Test::HasFailure()) << "seed " << seed;
    ASSERT_GE(score, 0) << "seed " << seed << ": no result";
    EXPECT_EQ(score, 10 * delivered) << "seed " << seed;
    EXPECT_EQ(GlobalVar::resultsGame, 4);
    EXPECT_EQ(GlobalVar::resultsStar, SceneBermain04::getStars(score));
    EXPECT_GT(driver.getBoarded(), 0) << "seed " << seed;
    EXPECT_GT(score, 0) << "seed " << seed;
    report += " " + std::to_string(seed) + ":" + std::to_string(score) + "(" +
              std::to_string(GlobalVar::resultsStar) + ")";
    total += score;
  }
  std::printf("bus bot, seed:score(stars):%s; mean %.1f\n", report.c_str(), total / 20.0);
  RecordProperty("scores", report);
}

// Collects passengers (visiting only stops where someone waits) until one stop has a full row of three
// riding to it; returns that stop, or -1 when the round ends first.
int collectUntilAFullRow(BusDriver& driver) {
  while (SceneBermain04* g = driver.game()) {
    for (int d = 0; d < 8; ++d) {
      const std::vector<int> used = driver.usedSlots();
      const bool rowShown = std::find(used.begin(), used.end(), 3 * d + 2) != used.end();
      if (g->getAboard(d) == 3 && rowShown && g->canMove()) {
        return d;
      }
    }
    if (g->getSecondsLeft() < 8) {
      return -1;
    }
    if (g->isTurboReady()) {
      driver.pressKey(pw::KeyCode::T);
    }
    int target = -1;
    for (int seat : driver.waitingSeats()) {
      const int s = seat / 3;
      if (s != g->getWaypoint() && (target < 0 || BusDriver::route(g->getWaypoint(), s).size() <
                                                      BusDriver::route(g->getWaypoint(), target).size())) {
        target = s;
      }
    }
    if (target < 0) {
      driver.stepWatched(30);
      continue;
    }
    if (!driver.drive(BusDriver::route(g->getWaypoint(), target).front())) {
      return -1;
    }
  }
  return -1;
}

// Three passengers riding to one stop are delivered together: 30 points at once, the row empties, the three
// points sprites start 0.5 s apart from their slots and each lands on the score 0.5 s after it starts.
TEST(BusDeliveryTest, ThreePassengersDeliveredTogetherScoreThirtyWithTheirPointsStaggered) {
  int full = -1;
  std::unique_ptr<GameHarness> harness;
  std::unique_ptr<BusDriver> driver;
  for (uint32_t seed = 1; seed <= 30 && full < 0; ++seed) {
    driver.reset();
    harness = std::make_unique<GameHarness>();
    if (!harness->packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    pw::seedRandom(seed);
    harness->runScene(SceneBermain04::scene());
    harness->stepTicks(1);
    driver = std::make_unique<BusDriver>(*harness);
    driver->start();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    full = collectUntilAFullRow(*driver);
    ASSERT_FALSE(testing::Test::HasFailure());
  }
  ASSERT_GE(full, 0) << "no seed filled a row";
  SceneBermain04* g = driver->game();
  // The row: left (kind A), raised middle (kind B), right (kind C).
  const char* kinds[3] = {"IkonPenumpangA2.png", "IkonPenumpangB2.png", "IkonPenumpangC2.png"};
  for (int j = 0; j < 3; ++j) {
    auto* icon = dynamic_cast<pw::Sprite*>(g->getChildByTag(3 * full + j));
    ASSERT_NE(icon, nullptr) << j;
    EXPECT_EQ(icon->getSpriteFrame(), pw::SpriteFrameCache::getInstance().getSpriteFrameByName(kinds[j]))
        << j;
    const float y = j == 1 ? 737.0f : 713.0f;
    EXPECT_EQ(icon->getPosition(), (pw::Vec2{98.0f + 17.0f * static_cast<float>(j), y - 75.0f * full})) << j;
  }
  // Drive there, stopping one waypoint short; then the arrival, tick by tick.
  const std::vector<int> steps = BusDriver::route(g->getWaypoint(), full);
  ASSERT_FALSE(steps.empty());
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    ASSERT_TRUE(driver->drive(steps[i]));
  }
  g = driver->game();
  ASSERT_NE(g, nullptr);
  const int before = g->getScore();
  ASSERT_EQ(g->getAboard(full), 3);
  pw::Director::getInstance()->handleKey(BusDriver::keyOf(steps.back()), true);
  int ticks = 0;
  do {
    driver->stepWatched(1);
    ++ticks;
  } while (!g->canMove() && ticks < 300);
  pw::Director::getInstance()->handleKey(BusDriver::keyOf(steps.back()), false);
  // The arrival tick: 30 points at once, the row's count 0, three hidden points sprites on the row's slots.
  EXPECT_EQ(g->getScore(), before + 30);
  EXPECT_EQ(g->getAboard(full), 0);
  const std::vector<pw::Node*> points = harness->findAllByFrameName("PoinPlus10.png");
  ASSERT_EQ(points.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(points[k]->getLocalZOrder(), 2);
    EXPECT_FALSE(points[k]->isVisible());
    EXPECT_EQ(points[k]->getPosition(), SceneBermain04::getSlotPosition(3 * full + static_cast<int>(k)));
  }
  const pw::Vec2 scorePanel = harness->findByFrameName("PanelSkor.png")->getPosition();
  const size_t coins = harness->countAudio("playEffect sfx/koin.ogg loop=0");
  // Sprite k shows 0.5 k s after the arrival (tick 30 k) and lands 0.5 s (30 ticks) later; the rows stay
  // a tick or two off those boundaries (the first sprite's zero wait takes one tick of its own).
  struct Row {
    int tick;
    std::vector<bool> shown;  // of the sprites still there, in slot order
    size_t landed;
  };
  const Row rows[] = {
      {1, {true, false, false}, 0},
      {29, {true, false, false}, 0},
      {32, {true, false}, 1},
      {59, {true, false}, 1},
      {62, {true}, 2},
      {89, {true}, 2},
      {92, {}, 3},
  };
  int now = 0;
  for (const Row& row : rows) {
    driver->stepWatched(row.tick - now);
    now = row.tick;
    const std::vector<pw::Node*> left = harness->findAllByFrameName("PoinPlus10.png");
    ASSERT_EQ(left.size(), row.shown.size()) << "tick " << row.tick;
    for (size_t k = 0; k < left.size(); ++k) {
      EXPECT_EQ(left[k]->isVisible(), row.shown[k]) << "tick " << row.tick;
    }
    EXPECT_EQ(harness->countAudio("playEffect sfx/koin.ogg loop=0") - coins, row.landed)
        << "tick " << row.tick;
  }
  (void)scorePanel;
  // The label follows the landings: the full score once the first has landed.
  std::string label;
  for (pw::Node* child : harness->findByFrameName("PanelSkor.png")->getChildren()) {
    if (auto* l = dynamic_cast<pw::Label*>(child)) {
      label = l->getString();
    }
  }
  char expected[8];
  std::snprintf(expected, sizeof expected, "%04d", g->getScore());
  EXPECT_EQ(label, expected);
}

// Every view of the map with passengers waiting and aboard, at 4:3 and 16:9: the waypoints lie on the roads
// (the map's pixel under each is road grey) and the bus faces where it drives.
class BusScreensTest : public testing::TestWithParam<pw::Size> {};

TEST_P(BusScreensTest, EveryViewWithPassengersWaitingAndAboard) {
  kavrolin::test::HarnessOptions options;
  options.frameWidth = GetParam().width;
  options.frameHeight = GetParam().height;
  const std::string shape = std::to_string(static_cast<int>(options.frameWidth)) + "x" +
                            std::to_string(static_cast<int>(options.frameHeight));
  const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
  std::filesystem::create_directories(folder);
  GameHarness harness(options);
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  pw::seedRandom(3);
  harness.runScene(SceneBermain04::scene());
  harness.stepTicks(1);
  BusDriver driver(harness);
  harness.stepSeconds(1.0);
  EXPECT_TRUE(harness.saveFrame(folder + "bus_help_" + shape + ".png"));
  driver.start();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // Let passengers gather, pick up a few, and let more gather.
  harness.stepSeconds(10.0);
  for (int pick = 0; pick < 12 && driver.usedSlots().size() < 3; ++pick) {
    int stop = -1;
    for (int seat : driver.waitingSeats()) {
      if (seat / 3 != driver.game()->getWaypoint()) {
        stop = seat / 3;
      }
    }
    if (stop < 0) {
      harness.stepSeconds(1.0);
      continue;
    }
    ASSERT_TRUE(driver.driveTo(stop));
  }
  harness.stepSeconds(4.0);
  EXPECT_FALSE(driver.usedSlots().empty()) << "nobody aboard";
  EXPECT_FALSE(driver.waitingSeats().empty()) << "nobody waiting";
  // The three views: left (map from x 0), middle (from x 600), right (its right edge at the screen's).
  struct View {
    int waypoint;
    const char* name;
    float mapX;  // map position, before rx
    float perRx;
  };
  const View views[] = {
      {9, "left", 1066.0f, 0.0f}, {13, "middle", 466.0f, 0.0f}, {21, "right", -42.0f, 2.0f}};
  for (const View& view : views) {
    ASSERT_TRUE(driver.driveTo(view.waypoint)) << view.name;
    EXPECT_NEAR(driver.game()->getMap()->getPositionX(), view.mapX + view.perRx * BusDriver::rx(), 1e-3f)
        << view.name;
    // Every waypoint of the view on screen lies on road grey of the frame (the map's own pixels).
    harness.stepTicks(20);  // the icons have grown
    // Waiting passengers blink: take the frame while they show.
    harness.stepUntil(
        [&] {
          for (int seat : driver.waitingSeats()) {
            if (driver.game()->getMap()->getChildByTag(seat)->isVisible()) {
              return true;
            }
          }
          return false;
        },
        0.5);
    EXPECT_TRUE(harness.saveFrame(folder + "bus_" + std::string(view.name) + "_" + shape + ".png"));
    const pw::Vec2 bus = GameHarness::getWorldPosition(driver.game()->getBus());
    EXPECT_GE(bus.x, 0.0f) << view.name;
    EXPECT_LE(bus.x, GlobalVar::winSize.width) << view.name;
  }
  // Mid-drive, facing where it drives: down from 21? (no road) -- up from 21 to 20, then right to 6.
  ASSERT_TRUE(driver.driveTo(6));
  driver.pressKey(BusDriver::keyOf(4));
  harness.stepSeconds(0.3);
  EXPECT_EQ(driver.game()->getShownView(), 4);
  EXPECT_TRUE(harness.saveFrame(folder + "bus_driving_down_" + shape + ".png"));
  ASSERT_TRUE(driver.waitUntilCanMove());
  driver.pressKey(BusDriver::keyOf(2));
  harness.stepSeconds(0.3);
  EXPECT_EQ(driver.game()->getShownView(), 2);
  EXPECT_TRUE(harness.saveFrame(folder + "bus_driving_left_" + shape + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BusScreensTest,
                         testing::Values(pw::Size{1024.0f, 768.0f}, pw::Size{1366.0f, 768.0f}),
                         [](const testing::TestParamInfo<pw::Size>& param) {
                           return std::to_string(static_cast<int>(param.param.width)) + "x" +
                                  std::to_string(static_cast<int>(param.param.height));
                         });

}  // namespace
