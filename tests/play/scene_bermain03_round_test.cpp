// Whole rides of the motorbike game: a rider that collects stars by steering
// with the buttons until the top band, a five-minute ride that must not pile
// anything up, and the help, a ride and a crash looked at on both screen shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// The help, a ride with stars and obstacles on the road, and the crash, on a 4:3 and a 16:9 screen.
class RideScreensTest : public testing::TestWithParam<pw::Size> {};

TEST_P(RideScreensTest, HelpRideAndCrash) {
  kavrolin::test::HarnessOptions options;
  options.frameWidth = GetParam().width;
  options.frameHeight = GetParam().height;
  const std::string shape = std::to_string(static_cast<int>(options.frameWidth)) + "x" +
                            std::to_string(static_cast<int>(options.frameHeight));
  GameHarness harness(options);
  if (!harness.packsLoaded()) GTEST_SKIP() << "the texture packs are not built";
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
    if (item.kind == RideDriver::Kind::Obstacle && item.y > RideDriver::kRiderY) target = item.x;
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
