#pragma once
// Plays the bus trip through the harness the way a child at a keyboard does:
// waits out the help, presses start, and drives with the arrow keys along
// routes found on the town map as the design draws it (its own copy of the
// waypoint table, independent of the game's). It also watches the passengers
// tick by tick so that tests can ask whether any was lost or duplicated.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/key_code.hpp"
#include "engine/core/node.hpp"
#include "play/scene_bermain04.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace kavrolin::test {

/// The design's waypoint table: position and the neighbour right, left, up, down (-1 none).
struct DesignWaypoint {
  float x;
  float y;
  std::array<int, 4> next;
};
extern const std::array<DesignWaypoint, 23> kDesignMap;
/// The map slides of the design's table, by (from, to).
struct DesignSlide {
  int from;
  int to;
  float shift;
  float perRx;
};
extern const std::vector<DesignSlide> kDesignSlides;

class BusDriver {
 public:
  static constexpr pw::Vec2 kStartButton{512.0f, 384.0f};
  static constexpr pw::Vec2 kPadCentre{79.0f, 80.0f};

  explicit BusDriver(GameHarness& harness) : _h(harness) {}

  [[nodiscard]] SceneBermain04* game() const;
  [[nodiscard]] static float rx() { return GlobalVar::relativeSize.x; }
  [[nodiscard]] static pw::Vec2 turboButton() { return {949.0f + 2.0f * rx(), 88.0f}; }
  [[nodiscard]] static pw::Vec2 backButton() { return {965.0f + 2.0f * rx(), 709.0f}; }

  /// Waits out the opening and presses start: the round runs.
  void start();
  /// A key down and up, one tick apart, then one more tick.
  void pressKey(pw::KeyCode key);
  [[nodiscard]] static pw::KeyCode keyOf(int direction, bool wasd = false);
  /// One step in direction by key and waits for the arrival; false when the bus did not arrive in time.
  bool drive(int direction, bool wasd = false);
  /// Steps until the bus may move again; false after maxSeconds.
  bool waitUntilCanMove(double maxSeconds = 3.0);
  /// Directions of the shortest route (by distance) from a waypoint to another on the design's map.
  [[nodiscard]] static std::vector<int> route(int from, int to);
  /// Drives the route to waypoint to; false when a step fails or the round ends on the way.
  bool driveTo(int to);

  /// Waiting passengers on their seats (map children tagged 0 to 23), boarding ones included.
  [[nodiscard]] std::vector<int> waitingSeats() const;
  /// Panel slots in use (layer children tagged 0 to 23).
  [[nodiscard]] std::vector<int> usedSlots() const;

  // --- watching, once per tick --------------------------------------------------------
  /// Steps one tick and checks the passengers' books: every passenger that appeared is waiting, aboard or
  /// was delivered (10 points each), exactly once; an icon appearing in a row is never the boarding stop's.
  void stepWatched(int ticks = 1);
  [[nodiscard]] int getSpawned() const { return _spawned; }
  [[nodiscard]] int getBoarded() const { return _boarded; }
  [[nodiscard]] int getDelivered() const { return _delivered; }

 private:
  GameHarness& _h;
  std::vector<pw::RefPtr<pw::Node>> _seen;
  int _spawned = 0;
  int _boarded = 0;
  int _delivered = 0;
  int _lastStop = -1;
};

}  // namespace kavrolin::test
