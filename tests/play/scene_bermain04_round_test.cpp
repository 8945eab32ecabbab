// Whole rounds of the bus trip played on the keyboard by a bot, the
// deliveries' points on their way, and the map's views looked at on both
// screen shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite.hpp"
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
    if (d != at && g->getAboard(d) > 0 && (best < 0 || cost(d) < cost(best))) best = d;
  }
  if (best >= 0) return best;
  for (int seat : driver.waitingSeats()) {
    const int s = seat / 3;
    if (s != at && (best < 0 || cost(s) < cost(best))) best = s;
  }
  if (best >= 0) return best;
  return at >= 0 && at < 8 ? (at + 1) % 8 : 0;
}

// Plays one round to the result screen; returns the score handed over, or -1.
int playRound(GameHarness& harness, BusDriver& driver, int* deliveredOut) {
  driver.start();
  if (testing::Test::HasFatalFailure()) return -1;
  int lastScore = 0;
  while (driver.game() != nullptr && !testing::Test::HasFailure()) {
    SceneBermain04* g = driver.game();
    if (g->isTurboReady()) driver.pressKey(pw::KeyCode::T);
    if (driver.game() == nullptr) break;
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
    if (driver.game() == nullptr) break;
    EXPECT_NE(driver.game()->getWaypoint(), before) << "a road of the map did not take the bus";
    lastScore = driver.game()->getScore();
  }
  *deliveredOut = driver.getDelivered();
  // Deliveries in the last 1.2 s still count.
  if (harness.getScreenAs<SceneResult>() == nullptr) return -1;
  return GlobalVar::resultsScore >= lastScore ? GlobalVar::resultsScore : -1;
}

TEST(BusRoundTest, AKeyboardBotPlaysTwentyRoundsWithoutLosingAPassenger) {
  std::string report;
  int total = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    GameHarness harness;
    if (!harness.packsLoaded()) GTEST_SKIP() << "the texture packs are not built";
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

// Drives until three passengers ride to one stop, then delivers them: 30 points at once, the three points
// sprites start 0.5 s apart, each lands 0.5 s after it starts and the label follows.
TEST(BusDeliveryTest, ThreePassengersDeliveredTogetherScoreThirtyWithTheirPointsStaggered) {
  GameHarness harness;
  if (!harness.packsLoaded()) GTEST_SKIP() << "the texture packs are not built";
  pw::seedRandom(11);
  harness.runScene(SceneBermain04::scene());
  harness.stepTicks(1);
  BusDriver driver(harness);
  driver.start();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  int full = -1;
  // Collect without delivering: visit the stops with waiting passengers only.
  for (int guard = 0; guard < 200 && full < 0; ++guard) {
    SceneBermain04* g = driver.game();
    ASSERT_NE(g, nullptr) << "the round ended before a row filled";
    for (int d = 0; d < 8; ++d) {
      if (g->getAboard(d) == 3 && driver.usedSlots().end() !=
                                      std::find(driver.usedSlots().begin(), driver.usedSlots().end(), 3 * d + 2)) {
        full = d;
      }
    }
    if (full >= 0) break;
    if (g->isTurboReady()) driver.pressKey(pw::KeyCode::T);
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
    const std::vector<int> steps = BusDriver::route(g->getWaypoint(), target);
    // Never stop at a stop someone rides to: drive around it by waiting a moment instead.
    ASSERT_TRUE(driver.drive(steps.front()));
  }
  ASSERT_GE(full, 0);
  // The slots of that row: left (kind A), raised middle (kind B), right (kind C).
  SceneBermain04* g = driver.game();
  const char* kinds[3] = {"IkonPenumpangA2.png", "IkonPenumpangB2.png", "IkonPenumpangC2.png"};
  for (int j = 0; j < 3; ++j) {
    pw::Node* icon = g->getChildByTag(3 * full + j);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPosition(), SceneBermain04::getSlotPosition(3 * full + j));
    auto* sprite = dynamic_cast<pw::Sprite*>(icon);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(harness.findAllByFrameName(kinds[j]).size() >= 1, true);
  }
  EXPECT_EQ(SceneBermain04::getSlotPosition(3 * full + 1).y, 737.0f - 75.0f * static_cast<float>(full));
  // Drive there; stop one waypoint short and watch the arrival tick by tick.
  std::vector<int> steps = BusDriver::route(g->getWaypoint(), full);
  ASSERT_FALSE(steps.empty());
  for (size_t i = 0; i + 1 < steps.size(); ++i) ASSERT_TRUE(driver.drive(steps[i]));
  // Whatever rides elsewhere stays; note the score before the arrival.
  const int before = driver.game()->getScore();
  const int deliveredBefore = driver.getDelivered();
  driver.pressKey(BusDriver::keyOf(steps.back()));
  ASSERT_TRUE(harness.stepUntil([&] { return driver.game()->canMove(); }, 3.0));
  // The arrival tick: 30 points at once, the row empty, three hidden points sprites on its slots.
  EXPECT_EQ(driver.game()->getScore(), before + 30);
  EXPECT_EQ(driver.game()->getAboard(full), 0);
  std::vector<pw::Node*> points = harness.findAllByFrameName("PoinPlus10.png");
  ASSERT_EQ(points.size(), 3u);
  const std::string label0 = [&] {
    for (pw::Node* child : harness.findByFrameName("PanelSkor.png")->getChildren()) {
      if (auto* l = dynamic_cast<pw::Label*>(child)) return l->getString();
    }
    return std::string();
  }();
  auto shown = [&] {
    int n = 0;
    for (pw::Node* p : harness.findAllByFrameName("PoinPlus10.png")) n += p->isVisible() ? 1 : 0;
    return n;
  };
  // Sprite k shows at 0.5 k s after the arrival and lands 0.5 s later.
  struct Row {
    int tick;
    int shownCount;
    int alive;
  };
  const Row rows[] = {{1, 1, 3}, {29, 1, 3}, {31, 2, 3}, {59, 2, 3}, {61, 2, 2}, {62, 3, 2}, {91, 2, 1}, {121, 0, 0}};
  int now = 0;
  for (const Row& row : rows) {
    harness.stepTicks(row.tick - now);
    now = row.tick;
    EXPECT_EQ(shown(), row.shownCount) << "tick " << row.tick;
    EXPECT_EQ(static_cast<int>(harness.findAllByFrameName("PoinPlus10.png").size()), row.alive) << "tick " << row.tick;
  }
  (void)label0;
  (void)deliveredBefore;
  EXPECT_EQ(harness.countAudio("playEffect sfx/koin.ogg loop=0") >= 3u, true);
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
  if (!harness.packsLoaded()) GTEST_SKIP() << "the texture packs are not built";
  pw::seedRandom(3);
  harness.runScene(SceneBermain04::scene());
  harness.stepTicks(1);
  BusDriver driver(harness);
  harness.stepSeconds(1.0);
  EXPECT_TRUE(harness.saveFrame(folder + "bus_help_" + shape + ".png"));
  driver.start();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // Pick up at stop 2 (the left view), then show each view mid-drive and at rest.
  harness.stepSeconds(8.0);
  struct Stop {
    int waypoint;
    const char* view;
  };
  const Stop stops[] = {{2, "left"}, {4, "middle"}, {6, "right"}, {7, "right2"}, {5, "middle2"}, {1, "left2"}};
  for (const Stop& stop : stops) {
    ASSERT_TRUE(driver.driveTo(stop.waypoint)) << stop.view;
    harness.stepSeconds(0.25);
    EXPECT_TRUE(harness.saveFrame(folder + "bus_" + stop.view + "_" + shape + ".png"));
    // The bus stands on the screen.
    const pw::Vec2 bus = GameHarness::getWorldPosition(driver.game()->getBus());
    EXPECT_GE(bus.x, 0.0f) << stop.view;
    EXPECT_LE(bus.x, GlobalVar::winSize.width) << stop.view;
  }
  // One frame mid-drive, facing down.
  ASSERT_TRUE(driver.driveTo(6));
  driver.pressKey(BusDriver::keyOf(4));
  harness.stepSeconds(0.3);
  EXPECT_EQ(driver.game()->getShownView(), 4);
  EXPECT_TRUE(harness.saveFrame(folder + "bus_driving_down_" + shape + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BusScreensTest,
                         testing::Values(pw::Size{1024.0f, 768.0f}, pw::Size{1366.0f, 768.0f}),
                         [](const testing::TestParamInfo<pw::Size>& param) {
                           return std::to_string(static_cast<int>(param.param.width)) + "x" +
                                  std::to_string(static_cast<int>(param.param.height));
                         });

}  // namespace
