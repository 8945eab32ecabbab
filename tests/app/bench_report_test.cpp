/*
 * Feeds hand-made frames with fixed times to the benchmark report and compares its text table,
 * character by character, with averages and maxima worked out by hand.
 */
#include "app/bench_report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Frames belong to the screen noted last; a screen shown again adds to its own row.
// The longest time from one frame to the next is the screen's worst stall.
TEST(BenchReport, FramesAreSummedPerScreenWithTheirWorst) {
  // Frame times are offsets from one launch moment, so the stalls do not depend on how fast the
  // test runs.
  const auto launch = std::chrono::steady_clock::now();
  const auto at = [&](int milliseconds) { return launch + std::chrono::milliseconds(milliseconds); };
  kavrolin::BenchReport report(launch);
  kavrolin::setBenchReport(&report);
  kavrolin::noteBenchScreen("SceneSplash");
  report.addFrame({.ticks = 1,
                   .updateSeconds = 0.001,
                   .drawSeconds = 0.004,
                   .drawCalls = 3,
                   .sprites = 5,
                   .redrawn = 1.0},
                  at(100));
  report.addFrame({.ticks = 1,
                   .updateSeconds = 0.003,
                   .drawSeconds = 0.002,
                   .drawCalls = 5,
                   .sprites = 7,
                   .redrawn = 0.1,
                   .presented = false},
                  at(117));
  kavrolin::noteBenchScreen("SceneMenu");
  report.addFrame({.ticks = 2,
                   .updateSeconds = 0.002,
                   .drawSeconds = 0.010,
                   .drawCalls = 40,
                   .sprites = 60,
                   .redrawn = 0.25,
                   .shown = 0.2},
                  at(250));
  kavrolin::noteBenchScreen("SceneSplash");
  report.addFrame({.ticks = 1,
                   .updateSeconds = 0.002,
                   .drawSeconds = 0.003,
                   .drawCalls = 4,
                   .sprites = 6,
                   .redrawn = 0.0,
                   .shown = 0.05},
                  at(290));
  // The report is a local object, so the global pointer to it is cleared before it goes away.
  kavrolin::setBenchReport(nullptr);
  kavrolin::noteBenchScreen("SceneExit");  // no benchmark running: ignored

  std::istringstream lines(report.summary());
  std::string header, splash, menu, startup, extra;
  std::getline(lines, header);
  std::getline(lines, splash);
  std::getline(lines, menu);
  std::getline(lines, startup);
  EXPECT_NE(header.find("update ms"), std::string::npos);
  // Three frames: update 1, 3 and 2 ms give mean 2 and worst 3; redrawn 1.0, 0.1 and 0.0 give 36.7
  // %. The unpresented frame counts as 0 shown, so (1.0 + 0 + 0.05) / 3 is 35 %. The worst stall
  // is 290 - 250 = 40 ms; the 100 ms from launch to the first frame is not one.
  EXPECT_EQ(splash,
            "SceneSplash                3     2.000     3.000     3.000     4.000      4.0      6.0      "
            "36.7      40.0      35.0");
  // The gap belongs to the screen of the later frame: 250 - 117 = 133 ms falls to the menu, not to
  // the splash before it.
  EXPECT_EQ(menu,
            "SceneMenu                  1     2.000     2.000    10.000    10.000     40.0     60.0      "
            "25.0     133.0      20.0");
  EXPECT_NE(startup.find("first frame"), std::string::npos);
  EXPECT_NE(startup.find("peak RSS"), std::string::npos);
  // The table ends after the start-up line, so the ignored SceneExit must not have gained a row.
  EXPECT_FALSE(std::getline(lines, extra)) << extra;
  EXPECT_GT(kavrolin::peakResidentKilobytes(), 0);
}

}  // namespace
