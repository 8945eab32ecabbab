// The bus trip's map data on its own: the step durations of the design's
// worked examples and the map slides of the view changes.
#include "play/bus_map.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

namespace bus = kavrolin::bus;

TEST(BusMapTest, AStepTakesItsDistanceTimesTheSpeedFactor) {
  struct Case {
    int from;
    int to;
    float normal;  // seconds at 200 units a second
    float turbo;   // at 400
  };
  // 0 -> 8 is 148 units (and a hair: the road drops by 1), 3 -> 12 is 334.
  const Case cases[] = {
      {0, 8, 0.74f, 0.37f}, {8, 0, 0.74f, 0.37f}, {3, 12, 1.67f, 0.835f}, {13, 3, 0.52f, 0.26f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(bus::stepSeconds(c.from, c.to, 0.005f), c.normal, 1e-3f) << c.from << "->" << c.to;
    EXPECT_NEAR(bus::stepSeconds(c.from, c.to, 0.0025f), c.turbo, 1e-3f) << c.from << "->" << c.to;
  }
}

TEST(BusMapTest, OnlyTheFourViewRoadsSlideTheMapAndBackAgain) {
  // rx 0 is a 4:3 screen, 171 the 16:9 one.
  for (float rx : {0.0f, 171.0f}) {
    int sliding = 0;
    for (int from = 0; from < bus::kWaypointCount; ++from) {
      for (int d = bus::kRight; d <= bus::kDown; ++d) {
        const bus::Road road = bus::roadFrom(from, d);
        sliding += road.to != bus::kNoRoad && bus::mapShift(road, rx) != 0.0f ? 1 : 0;
      }
    }
    EXPECT_EQ(sliding, 6) << rx;
    EXPECT_EQ(bus::mapShift(bus::roadFrom(12, bus::kRight), rx), -600.0f);
    EXPECT_EQ(bus::mapShift(bus::roadFrom(3, bus::kLeft), rx), 600.0f);
    EXPECT_EQ(bus::mapShift(bus::roadFrom(16, bus::kRight), rx), 2.0f * rx - 508.0f);
    EXPECT_EQ(bus::mapShift(bus::roadFrom(19, bus::kRight), rx), 2.0f * rx - 508.0f);
    EXPECT_EQ(bus::mapShift(bus::roadFrom(20, bus::kLeft), rx), 508.0f - 2.0f * rx);
    EXPECT_EQ(bus::mapShift(bus::roadFrom(22, bus::kLeft), rx), 508.0f - 2.0f * rx);
  }
  EXPECT_FALSE(bus::leavesParticles(3, 12));
  EXPECT_FALSE(bus::leavesParticles(12, 3));
  EXPECT_TRUE(bus::leavesParticles(16, 20));
  EXPECT_EQ(bus::roadFrom(-1, bus::kRight).to, bus::kNoRoad);
  EXPECT_EQ(bus::roadFrom(0, 5).to, bus::kNoRoad);
}

TEST(BusMapTest, ADestinationIsNeverTheBoardingStopNorAFullOneAndNoneMeansNoDraw) {
  unsigned next = 0;
  int draws = 0;
  auto draw = [&] {
    ++draws;
    return next++;
  };
  // Every draw 0, 1, 2, ... in turn: boarding at 2 with 0, 1 and 3 full skips them and 2 itself.
  std::array<int, bus::kStopCount> aboard{3, 3, 0, 3, 1, 0, 0, 2};
  EXPECT_EQ(bus::pickDestination(aboard, 2, draw), 4);
  for (int s = 0; s < bus::kStopCount; ++s) {
    for (int i = 0; i < 50; ++i) {
      const int d = bus::pickDestination(aboard, s, draw);
      EXPECT_NE(d, s);
      EXPECT_LT(aboard[static_cast<size_t>(d)], 3);
    }
  }
  // All seven others full: no destination, and no endless drawing.
  aboard = {3, 3, 3, 3, 3, 0, 3, 3};
  draws = 0;
  EXPECT_EQ(bus::pickDestination(aboard, 5, draw), -1);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(bus::pickDestination(aboard, 4, draw), 5);
}

}  // namespace
