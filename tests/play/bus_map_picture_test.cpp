// The town map picture against the game's waypoint table: every road of the
// table runs on asphalt of "Peta.png", so the bus never drives over grass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/picture_list.hpp"
#include "atlas_packer/image.hpp"
#include "play/bus_map.hpp"

namespace {

namespace bus = kavrolin::bus;

TEST(BusMapPictureTest, EveryRoadOfTheTableRunsOnTheRoadOfThePicture) {
  std::string source;
  for (const auto& p : kavrolin_test::readBuiltPictures()) {
    if (p.name == "Peta.png")
      source = p.source;
  }
  if (source.empty())
    GTEST_SKIP() << "the pictures are not built";
  const auto map = atlas::loadPng(source);
  ASSERT_TRUE(map);
  ASSERT_EQ(map->width, 2132);
  ASSERT_EQ(map->height, 768);
  // Asphalt grey, or the white dashes of the middle line.
  auto onRoad = [&](float x, float y) {
    const std::uint8_t* px =
        map->pixelAt(static_cast<int>(std::lround(x)), 767 - static_cast<int>(std::lround(y)));
    const bool grey = px[0] == 0x5A && px[1] == 0x5F && px[2] == 0x66;
    const bool dash = px[0] == 0xF5 && px[1] == 0xF5 && px[2] == 0xF5;
    return grey || dash;
  };
  int roads = 0;
  for (int from = 0; from < bus::kWaypointCount; ++from) {
    for (int d = bus::kRight; d <= bus::kDown; ++d) {
      const bus::Road road = bus::roadFrom(from, d);
      if (road.to == bus::kNoRoad)
        continue;
      ++roads;
      const pw::Vec2 a = bus::kWaypoints[static_cast<size_t>(from)].at;
      const pw::Vec2 b = bus::kWaypoints[static_cast<size_t>(road.to)].at;
      const float length = std::hypot(b.x - a.x, b.y - a.y);
      const pw::Vec2 across{-(b.y - a.y) / length, (b.x - a.x) / length};
      // Both edges of the lane, 12 off the middle, all along, clear of the stops' markers at the ends.
      for (float s = 20.0f; s <= length - 20.0f; s += 4.0f) {
        for (float side : {-12.0f, 12.0f}) {
          const float x = a.x + (b.x - a.x) * s / length + across.x * side;
          const float y = a.y + (b.y - a.y) * s / length + across.y * side;
          EXPECT_TRUE(onRoad(x, y)) << from << " -> " << road.to << " at (" << x << ", " << y << ")";
          if (testing::Test::HasFailure())
            return;
        }
      }
    }
  }
  EXPECT_EQ(roads, 48);
  // And no road where the table has none: the middle between two waypoints without a road is grass.
  EXPECT_FALSE(onRoad((348.0f + 370.0f) / 2.0f, (635.0f + 313.0f) / 2.0f));  // stops 0 and 1
  EXPECT_FALSE(onRoad((1192.0f + 1330.0f) / 2.0f, (364.0f + 466.0f) / 2.0f));
}

}  // namespace
