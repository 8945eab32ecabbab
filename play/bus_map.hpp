#pragma once
// The bus trip's town map as data: 23 waypoints (0 to 7 are the bus stops),
// the roads leaving each of them in the four joystick directions, and how far
// the map slides sideways while the bus drives a road that crosses from one
// view of the town into the next. Positions are in the map's own coordinates
// (the map picture spans x 0 to 2132, y 0 to 768).

#include <array>
#include <cmath>

#include "engine/core/types.hpp"

namespace kavrolin::bus {

/// Joystick and key directions, numbered as the game numbers them.
enum Direction : int { kRight = 1, kLeft = 2, kUp = 3, kDown = 4 };

inline constexpr int kWaypointCount = 23;
inline constexpr int kStopCount = 8;
inline constexpr int kNoRoad = -1;

/// One road leaving a waypoint: where it ends and how far the map slides on the way (shift + perRx * rx).
struct Road {
  int to = kNoRoad;
  float shift = 0.0f;
  float perRx = 0.0f;
};

struct Waypoint {
  pw::Vec2 at;
  /// Roads by direction - 1: right, left, up, down.
  std::array<Road, 4> roads;
};

// Views: left shows the map from x 0, middle from x 600, and right lines the
// map's right edge up with the screen's right edge (1024 + 2 rx).
inline constexpr Road flat(int to) { return {to, 0.0f, 0.0f}; }
inline constexpr Road kNone{};

// clang-format off
inline constexpr std::array<Waypoint, kWaypointCount> kWaypoints{{
    //  position            right                      left                      up          down
    {{348.0f, 635.0f},  {flat(8),                  kNone,                    kNone,      kNone}},
    {{370.0f, 313.0f},  {flat(10),                 kNone,                    kNone,      kNone}},
    {{612.0f, 526.0f},  {flat(11),                 flat(9),                 kNone,      kNone}},
    {{1084.0f, 468.0f}, {flat(17),                 Road{12, 600.0f, 0.0f},   kNone,      flat(13)}},
    {{1192.0f, 364.0f}, {flat(18),                 flat(13),                kNone,      kNone}},
    {{1140.0f, 231.0f}, {flat(19),                 flat(15),                kNone,      kNone}},
    {{1564.0f, 433.0f}, {kNone,                     flat(21),                kNone,      flat(22)}},
    {{1740.0f, 231.0f}, {kNone,                     flat(22),                kNone,      kNone}},
    {{496.0f, 634.0f},  {kNone,                     flat(0),                 kNone,      flat(9)}},
    {{499.0f, 525.0f},  {flat(2),                  kNone,                    flat(8),   flat(10)}},
    {{496.0f, 311.0f},  {kNone,                     flat(1),                 flat(9),   kNone}},
    {{749.0f, 524.0f},  {kNone,                     flat(2),                 kNone,      flat(12)}},
    {{750.0f, 468.0f},  {Road{3, -600.0f, 0.0f},    kNone,                    flat(11),  kNone}},
    {{1087.0f, 364.0f}, {flat(4),                  flat(14),                flat(3),   kNone}},
    {{942.0f, 360.0f},  {flat(13),                 kNone,                    kNone,      flat(15)}},
    {{942.0f, 232.0f},  {flat(5),                  kNone,                    flat(14),  kNone}},
    {{1256.0f, 568.0f}, {Road{20, -508.0f, 2.0f},   kNone,                    kNone,      flat(17)}},
    {{1253.0f, 466.0f}, {kNone,                     flat(3),                 flat(16),  kNone}},
    {{1330.0f, 363.0f}, {kNone,                     flat(4),                 kNone,      flat(19)}},
    {{1333.0f, 232.0f}, {Road{22, -508.0f, 2.0f},   flat(5),                 flat(18),  kNone}},
    {{1413.0f, 568.0f}, {kNone,                     Road{16, 508.0f, -2.0f},  kNone,      flat(21)}},
    {{1416.0f, 436.0f}, {flat(6),                  kNone,                    flat(20),  kNone}},
    {{1564.0f, 235.0f}, {flat(7),                  Road{19, 508.0f, -2.0f},  flat(6),   kNone}},
}};
// clang-format on

/// The opposite of a direction: the road back.
[[nodiscard]] constexpr int opposite(int direction) {
  return direction == kRight ? kLeft : direction == kLeft ? kRight : direction == kUp ? kDown : kUp;
}

// Every road is listed from both ends, and driving it back slides the map back.
constexpr bool everyRoadGoesBothWays() {
  for (int from = 0; from < kWaypointCount; ++from) {
    for (int d = kRight; d <= kDown; ++d) {
      const Road& there = kWaypoints[static_cast<size_t>(from)].roads[static_cast<size_t>(d - 1)];
      if (there.to == kNoRoad) {
        continue;
      }
      const Road& back =
          kWaypoints[static_cast<size_t>(there.to)].roads[static_cast<size_t>(opposite(d) - 1)];
      if (back.to != from || back.shift != -there.shift || back.perRx != -there.perRx) {
        return false;
      }
    }
  }
  return true;
}
static_assert(everyRoadGoesBothWays(), "every road of the bus map is listed from both ends");

/// Where the map container stands at first; its centre is the map's centre.
inline constexpr pw::Vec2 kMapStart{1066.0f, 384.0f};
inline constexpr pw::Size kMapSize{2132.0f, 768.0f};

/// The road leaving waypoint from in direction (1 right .. 4 down); its to is kNoRoad when there is none.
[[nodiscard]] constexpr Road roadFrom(int from, int direction) {
  if (from < 0 || from >= kWaypointCount || direction < kRight || direction > kDown) {
    return kNone;
  }
  return kWaypoints[static_cast<size_t>(from)].roads[static_cast<size_t>(direction - 1)];
}

[[nodiscard]] constexpr bool isStop(int waypoint) { return waypoint >= 0 && waypoint < kStopCount; }

/// How far the map slides sideways on road for a layout offset rx.
[[nodiscard]] constexpr float mapShift(const Road& road, float rx) { return road.shift + road.perRx * rx; }

/// The straight distance between two waypoints.
[[nodiscard]] float roadLength(int from, int to);

/// How long the bus takes from one waypoint to the next: distance times the speed factor (seconds per unit).
[[nodiscard]] float stepSeconds(int from, int to, float speedFactor);

/// The road between stop 3 and waypoint 12 leaves no smoke (it runs under the view change).
[[nodiscard]] constexpr bool leavesParticles(int from, int to) {
  return !((from == 3 && to == 12) || (from == 12 && to == 3));
}

/// A destination for a passenger boarding at stop s: a stop other than s with fewer than 3 aboard, drawn by
/// draw() % 8 until one fits; -1 (and no draw) when every other stop is full, so the caller never spins.
template <class Draw>
[[nodiscard]] int pickDestination(const std::array<int, kStopCount>& aboard, int s, Draw&& draw) {
  bool any = false;
  for (int d = 0; d < kStopCount; ++d) {
    any = any || (d != s && aboard[static_cast<size_t>(d)] < 3);
  }
  if (!any) {
    return -1;
  }
  int d = 0;
  do {
    d = static_cast<int>(draw() % static_cast<unsigned>(kStopCount));
  } while (d == s || aboard[static_cast<size_t>(d)] >= 3);
  return d;
}

}  // namespace kavrolin::bus
