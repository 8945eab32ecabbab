/*
 * Turns waypoint numbers into straight-line distances and driving times; a number out of range
 * gives length 0 and so a step of 0 seconds.
 */
#include "play/bus_map.hpp"

namespace kavrolin::bus {

float roadLength(int from, int to) {
  if (from < 0 || from >= kWaypointCount || to < 0 || to >= kWaypointCount) {
    return 0.0f;
  }
  const pw::Vec2& a = kWaypoints[static_cast<size_t>(from)].at;
  const pw::Vec2& b = kWaypoints[static_cast<size_t>(to)].at;
  return std::hypot(b.x - a.x, b.y - a.y);
}

float stepSeconds(int from, int to, float speedFactor) { return roadLength(from, to) * speedFactor; }

}  // namespace kavrolin::bus
