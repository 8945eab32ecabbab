// Whole rides of the motorbike game: a rider that collects stars by steering
// with the buttons until the top band, a five-minute ride that must not pile
// anything up, and the help, a ride and a crash looked at on both screen shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/random.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/key_value_store.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "play/ride_driver.hpp"
#include "play/scene_bermain03.hpp"
#include "scenes/scene_result.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::RideDriver;

std::string screensFolder() {
  const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
  std::filesystem::create_directories(folder);
  return folder;
}

size_t countInterstitialRequests(const GameHarness& harness) {
  size_t n = 0;
  for (const auto& call : harness.host().getCalls()) {
    n += call.method == "showInterstitialAds" || call.method == "showInterstitial" ? 1 : 0;
  }
  return n;
}

// The nearest obstacle the rider has still to pass (its box not yet below the crash box), or null.
const RideDriver::Item* nextObstacle(const std::vector<RideDriver::Item>& items) {
  const RideDriver::Item* next = nullptr;
  for (const auto& item : items) {
    if (item.kind != RideDriver::Kind::Obstacle || item.y <= 142.0f) {
      continue;
    }
    if (next == nullptr || item.y < next->y) {
      next = &item;
    }
  }
  return next;
}

// A child's ride, steered with the two buttons: it keeps to a lane, takes the star of every row that has
// one there, and moves one lane towards the middle when the next obstacle is in its lane. Once the points
// reach the top band it rides straight on into whatever comes.
TEST(RideRoundTest, CollectingStarsToTheTopBandGivesThreeStarsAndPlayAgainRidesAgain) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  TirvoAds::_isFirstAd = false;
  pw::seedRandom(2025);
  harness.runScene(SceneBermain03::scene());
  harness.stepTicks(1);
  RideDriver driver(harness);
  driver.startRide();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  int lane = 2;
  int crashedAt = -1;
  for (int tick = 0; tick < 60 * 120; ++tick) {
    SceneBermain03* game = driver.game();
    if (game == nullptr || game->isCrashed()) {
      crashedAt = tick;
      break;
    }
    if (game->getScore() < 130) {
      const auto items = driver.items();
      const RideDriver::Item* obstacle = nextObstacle(items);
      if (obstacle != nullptr && RideDriver::laneOf(obstacle->x) == lane) {
        lane = lane <= 1 ? lane + 1 : lane - 1;
      }
    }
    driver.steerTowards(RideDriver::kLanes[lane]);
  }
  ASSERT_GE(crashedAt, 0) << "the ride never ended";
  driver.letGo();
  const int score = driver.game()->getScore();
  EXPECT_GE(score, 130);
  EXPECT_EQ(score % 5, 0);
  ASSERT_TRUE(driver.waitForResult(2.0));
  EXPECT_EQ(GlobalVar::resultsGame, 3);
  EXPECT_EQ(GlobalVar::resultsScore, score);
  EXPECT_EQ(GlobalVar::resultsStar, 3);
  // Three stars come one a second; then the round is recorded and play-again rides again.
  harness.stepSeconds(4.0);
  EXPECT_EQ(harness.store().getIntegerForKey("VAR_TOTAL_PLAY3"), 1);
  EXPECT_EQ(harness.store().getIntegerForKey("highscore3"), score);
  harness.tap({620.0f + GlobalVar::relativeSize.x, 220.0f});
  ASSERT_TRUE(harness.stepUntil([&] { return driver.game() != nullptr; }, 1.0));
  EXPECT_EQ(countInterstitialRequests(harness), 1u);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneBermain03");
  RideDriver again(harness);
  again.startRide();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  EXPECT_EQ(again.game()->getScore(), 0);
  EXPECT_EQ(again.game()->getSpeed(), 2.0f);
}

// Counts what one frame draws.
class CountingRenderer final : public pw::Renderer {
 public:
  void drawQuad(const pw::Texture*, const pw::Vertex (&)[4], pw::BlendMode) override { ++quads; }
  void drawTriangles(const pw::Texture*, std::span<const pw::Vertex>, std::span<const uint16_t>,
                     pw::BlendMode) override {
    ++meshes;
  }
  void pushClip(const pw::Rect&) override {}
  void popClip() override {}
  size_t quads = 0;
  size_t meshes = 0;
};

size_t countNodes(const pw::Node* node) {
  size_t n = 1;
  for (const pw::Node* child : node->getChildren()) {
    n += countNodes(child);
  }
  return n;
}

// Five minutes of riding, the speed rising all the while to 29 units a tick. No finger can steer a lane
// between rows that come every 9 ticks, so this bot puts the rider straight into a free lane whenever the
// next obstacle is in its own. Rows are at least 250 apart and an item lives for at most 928 units of road,
// so at most four rows (16 items) are ever on it; tags stay unique, and nothing else piles up.
TEST(RideSoakTest, FiveMinutesAtRisingSpeedKeepTheRoadTheNodesAndTheFrameBounded) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  pw::seedRandom(7);
  harness.runScene(SceneBermain03::scene());
  harness.stepTicks(1);
  RideDriver driver(harness);
  driver.startRide();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  SceneBermain03* game = driver.game();
  pw::Sprite* rider = game->getRider();
  const pw::RefPtr<pw::Node> screen(game);
  const size_t fixedNodes = countNodes(harness.getRunningScene());
  size_t mostItems = 0;
  std::vector<size_t> mostNodes(5, 0);
  std::vector<size_t> mostQuads(5, 0);
  std::vector<double> seconds(5, 0.0);
  size_t firstFrameQuads = 0;
  for (int minute = 0; minute < 5; ++minute) {
    const auto begin = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 3600; ++tick) {
      const auto items = driver.items();
      if (const RideDriver::Item* obstacle = nextObstacle(items)) {
        const int lane = RideDriver::laneOf(driver.riderX() < 0 ? -1.0f : driver.riderX());
        if (lane < 0 || lane == RideDriver::laneOf(obstacle->x)) {
          const int free = (RideDriver::laneOf(obstacle->x) + 2) % 4;
          rider->setPositionX(RideDriver::kLanes[free] + RideDriver::rx());
        }
      }
      harness.stepTicks(1);
      ASSERT_FALSE(game->isCrashed()) << "minute " << minute << " tick " << tick;
      const auto after = driver.items();
      mostItems = std::max(mostItems, after.size());
      std::set<int> tags;
      for (const auto& item : after) {
        ASSERT_TRUE(tags.insert(item.tag).second) << "tag " << item.tag << " twice, minute " << minute;
      }
      mostNodes[static_cast<size_t>(minute)] =
          std::max(mostNodes[static_cast<size_t>(minute)], countNodes(harness.getRunningScene()));
      if (tick % 60 == 0) {
        CountingRenderer frame;
        pw::Director::getInstance()->drawScene(frame);
        if (firstFrameQuads == 0) {
          firstFrameQuads = frame.quads;
        }
        mostQuads[static_cast<size_t>(minute)] =
            std::max(mostQuads[static_cast<size_t>(minute)], frame.quads);
      }
    }
    seconds[static_cast<size_t>(minute)] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  EXPECT_NEAR(game->getSpeed(), 2.0f + 0.0015f * 18000.0f, 0.05f);
  EXPECT_LE(mostItems, 16u);
  EXPECT_GE(mostItems, 12u);
  EXPECT_GT(game->getScore(), 0);
  for (size_t m = 0; m < 5; ++m) {
    EXPECT_LE(mostNodes[m], fixedNodes + 16) << "minute " << m;
    EXPECT_LE(mostQuads[m], firstFrameQuads + 16) << "minute " << m;
    testing::Test::RecordProperty("minute" + std::to_string(m + 1) + "_seconds", std::to_string(seconds[m]));
  }
  std::printf("ride soak: at most %zu road items, %zu nodes (%zu without items), %zu quads a frame\n",
              mostItems, *std::max_element(mostNodes.begin(), mostNodes.end()), fixedNodes,
              *std::max_element(mostQuads.begin(), mostQuads.end()));
  // The fifth minute costs about what the second did (the first warms caches); generous for a shared machine.
  EXPECT_LT(seconds[4], 2.5 * seconds[1] + 0.2) << seconds[1] << " s then " << seconds[4] << " s";
  // The road still joins up.
  std::vector<float> ys;
  for (pw::Sprite* tile : game->getRoadTiles()) {
    ys.push_back(tile->getPositionY());
  }
  std::sort(ys.begin(), ys.end());
  EXPECT_NEAR(ys[1] - ys[0], 768.0f, 0.05f);
  EXPECT_NEAR(ys[2] - ys[1], 768.0f, 0.05f);
}

// The help, a ride with stars and obstacles on the road, and the crash, on a 4:3 and a 16:9 screen.
class RideScreensTest : public testing::TestWithParam<pw::Size> {};

TEST_P(RideScreensTest, HelpRideAndCrash) {
  kavrolin::test::HarnessOptions options;
  options.frameWidth = GetParam().width;
  options.frameHeight = GetParam().height;
  const std::string shape = std::to_string(static_cast<int>(options.frameWidth)) + "x" +
                            std::to_string(static_cast<int>(options.frameHeight));
  GameHarness harness(options);
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  pw::seedRandom(11);
  harness.runScene(SceneBermain03::scene());
  harness.stepTicks(1);
  RideDriver driver(harness);
  // 0.3 s into a help lap: the star hint shakes, the star blinks.
  harness.stepSeconds(1.9);
  EXPECT_TRUE(harness.saveFrame(screensFolder() + "ride_help_" + shape + ".png"));
  driver.startRide();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // Ride in a middle lane until an obstacle row and star rows are on the screen.
  bool obstacleInView = false;
  for (int tick = 0; tick < 60 * 40 && !obstacleInView; ++tick) {
    driver.steerTowards(RideDriver::kLanes[2]);
    for (const auto& item : driver.items()) {
      obstacleInView = obstacleInView || (item.kind == RideDriver::Kind::Obstacle && item.y < 650.0f &&
                                          item.y > 450.0f && RideDriver::laneOf(item.x) != 2);
    }
  }
  ASSERT_TRUE(obstacleInView);
  ASSERT_FALSE(driver.game()->isCrashed());
  EXPECT_TRUE(harness.saveFrame(screensFolder() + "ride_road_" + shape + ".png"));
  // Into the next obstacle: steer to its lane and wait for the crash, 0.3 s into the jump.
  float target = RideDriver::kLanes[2];
  for (const auto& item : driver.items()) {
    if (item.kind == RideDriver::Kind::Obstacle && item.y > RideDriver::kRiderY) {
      target = item.x;
    }
  }
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        driver.steerTowards(target);
        return driver.game()->isCrashed();
      },
      10.0));
  driver.letGo();
  harness.stepTicks(18);
  EXPECT_TRUE(harness.saveFrame(screensFolder() + "ride_crash_" + shape + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, RideScreensTest,
                         testing::Values(pw::Size{1024.0f, 768.0f}, pw::Size{1366.0f, 768.0f}),
                         [](const testing::TestParamInfo<pw::Size>& param) {
                           return std::to_string(static_cast<int>(param.param.width)) + "x" +
                                  std::to_string(static_cast<int>(param.param.height));
                         });

}  // namespace
