/*
 * Drives a bus round by keys and checks the passenger counts after each tick. A trip is planned as
 * a shortest path over the table below; each direction in it becomes a key press, followed by a
 * wait until the bus can move again. The driving methods spend their ticks in stepWatched, which
 * compares the scene before and after a tick and keeps running totals. Points scored in a plain
 * harness step would be missing from the delivered total, so a running round must be stepped
 * through it.
 */
#include "play/bus_driver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/director.hpp"

namespace kavrolin::test {

// Straight from the design's table: right, left, up, down.
const std::array<DesignWaypoint, 23> kDesignMap{{
    {348, 635, {8, -1, -1, -1}},   {370, 313, {10, -1, -1, -1}},  {612, 526, {11, 9, -1, -1}},
    {1084, 468, {17, 12, -1, 13}}, {1192, 364, {18, 13, -1, -1}}, {1140, 231, {19, 15, -1, -1}},
    {1564, 433, {-1, 21, -1, 22}}, {1740, 231, {-1, 22, -1, -1}}, {496, 634, {-1, 0, -1, 9}},
    {499, 525, {2, -1, 8, 10}},    {496, 311, {-1, 1, 9, -1}},    {749, 524, {-1, 2, -1, 12}},
    {750, 468, {3, -1, 11, -1}},   {1087, 364, {4, 14, 3, -1}},   {942, 360, {13, -1, -1, 15}},
    {942, 232, {5, -1, 14, -1}},   {1256, 568, {20, -1, -1, 17}}, {1253, 466, {-1, 3, 16, -1}},
    {1330, 363, {-1, 4, -1, 19}},  {1333, 232, {22, 5, 18, -1}},  {1413, 568, {-1, 16, -1, 21}},
    {1416, 436, {6, -1, 20, -1}},  {1564, 235, {7, 19, 6, -1}},
}};

// Each row has its way back with the signs turned. The slide is shift + perRx * rx: at rx 171, 16
// to 20 gives -508 + 2 * 171 = -166, and 20 to 16 gives 166.
const std::vector<DesignSlide> kDesignSlides{
    {3, 12, 600.0f, 0.0f},   {12, 3, -600.0f, 0.0f},  {16, 20, -508.0f, 2.0f},
    {19, 22, -508.0f, 2.0f}, {20, 16, 508.0f, -2.0f}, {22, 19, 508.0f, -2.0f},
};

SceneBermain04* BusDriver::game() const { return _h.getScreenAs<SceneBermain04>(); }

void BusDriver::start() {
  _h.stepSeconds(SceneBermain04::kOpeningSeconds + 0.05);
  _h.tap({kStartButton.x + rx(), kStartButton.y});
  const SceneBermain04* g = game();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->isPlaying()) << "start did not start the round";
}

void BusDriver::pressKey(pw::KeyCode key) {
  pw::Director* director = pw::Director::getInstance();
  director->handleKey(key, true);
  stepWatched(1);
  director->handleKey(key, false);
  stepWatched(1);
}

pw::KeyCode BusDriver::keyOf(int direction, bool wasd) {
  using pw::KeyCode;
  // The numbers are the index into DesignWaypoint::next plus one; 4 and whatever else comes in
  // give down.
  switch (direction) {
    case 1:
      return wasd ? KeyCode::D : KeyCode::Right;
    case 2:
      return wasd ? KeyCode::A : KeyCode::Left;
    case 3:
      return wasd ? KeyCode::W : KeyCode::Up;
    default:
      return wasd ? KeyCode::S : KeyCode::Down;
  }
}

bool BusDriver::waitUntilCanMove(double maxSeconds) {
  const int ticks = static_cast<int>(maxSeconds * 60.0);
  for (int i = 0; i < ticks; ++i) {
    const SceneBermain04* g = game();
    if (g == nullptr) {
      return false;
    }
    if (g->canMove()) {
      return true;
    }
    stepWatched(1);
  }
  const SceneBermain04* g = game();
  return g != nullptr && g->canMove();
}

bool BusDriver::drive(int direction, bool wasd) {
  if (!waitUntilCanMove()) {
    return false;
  }
  pressKey(keyOf(direction, wasd));
  // Also true if the key did not set the bus going, because canMove then still holds; driveTo
  // therefore compares the waypoint at the end.
  return waitUntilCanMove();
}

// Dijkstra's search over kDesignMap; both arguments are used as indices and must be 0 to 22. From
// 0 to 2 it goes right to 8, down to 9 and right to 2, so the result is 1, 4, 1. The same waypoint
// twice gives an empty route.
std::vector<int> BusDriver::route(int from, int to) {
  std::array<float, 23> dist{};
  std::array<int, 23> prev{};
  std::array<int, 23> how{};
  std::array<bool, 23> done{};
  dist.fill(std::numeric_limits<float>::max());
  prev.fill(-1);
  dist[static_cast<size_t>(from)] = 0.0f;
  for (;;) {
    int u = -1;
    for (int i = 0; i < 23; ++i) {
      if (!done[static_cast<size_t>(i)] && dist[static_cast<size_t>(i)] < std::numeric_limits<float>::max() &&
          (u < 0 || dist[static_cast<size_t>(i)] < dist[static_cast<size_t>(u)])) {
        u = i;
      }
    }
    // The nearest open waypoint already has its final distance, so the search can end when that is
    // the target.
    if (u < 0 || u == to) {
      break;
    }
    done[static_cast<size_t>(u)] = true;
    const DesignWaypoint& a = kDesignMap[static_cast<size_t>(u)];
    for (int d = 0; d < 4; ++d) {
      const int v = a.next[static_cast<size_t>(d)];
      if (v < 0) {
        continue;
      }
      const DesignWaypoint& b = kDesignMap[static_cast<size_t>(v)];
      const float w = dist[static_cast<size_t>(u)] + std::hypot(b.x - a.x, b.y - a.y);
      // Strictly shorter only: of two equally long ways the one found first stays.
      if (w < dist[static_cast<size_t>(v)]) {
        dist[static_cast<size_t>(v)] = w;
        prev[static_cast<size_t>(v)] = u;
        how[static_cast<size_t>(v)] = d + 1;
      }
    }
  }
  std::vector<int> steps;
  for (int v = to; v != from && v >= 0; v = prev[static_cast<size_t>(v)]) {
    steps.push_back(how[static_cast<size_t>(v)]);
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

bool BusDriver::driveTo(int to) {
  const SceneBermain04* g = game();
  if (g == nullptr) {
    return false;
  }
  for (int direction : route(g->getWaypoint(), to)) {
    if (!drive(direction)) {
      return false;
    }
  }
  g = game();
  return g != nullptr && g->getWaypoint() == to;
}

std::vector<int> BusDriver::waitingSeats() const {
  std::vector<int> seats;
  const SceneBermain04* g = game();
  for (int tag = 0; g != nullptr && g->getMap() != nullptr && tag < 24; ++tag) {
    if (g->getMap()->getChildByTag(tag) != nullptr) {
      seats.push_back(tag);
    }
  }
  return seats;
}

std::vector<int> BusDriver::usedSlots() const {
  std::vector<int> slots;
  const SceneBermain04* g = game();
  for (int tag = 0; g != nullptr && tag < 24; ++tag) {
    if (g->getChildByTag(tag) != nullptr) {
      slots.push_back(tag);
    }
  }
  return slots;
}

void BusDriver::stepWatched(int ticks) {
  for (int t = 0; t < ticks; ++t) {
    const std::vector<pw::Node*> before = [this] {
      std::vector<pw::Node*> icons;
      const SceneBermain04* g = game();
      for (int tag = 0; g != nullptr && tag < 24; ++tag) {
        icons.push_back(g->getChildByTag(tag));
      }
      return icons;
    }();
    const SceneBermain04* was = game();
    const int scoreBefore = was != nullptr ? was->getScore() : 0;
    _h.stepTicks(1);
    const SceneBermain04* g = game();
    if (g == nullptr) {
      return;
    }
    // Stops are waypoints 0 to 7. This is updated before the icons are checked, so someone
    // boarding in the tick of arrival is held against the new stop.
    if (g->canMove() && 0 <= g->getWaypoint() && g->getWaypoint() < 8) {
      _lastStop = g->getWaypoint();
    }
    // New waiting passengers, by node.
    for (int tag = 0; g->getMap() != nullptr && tag < 24; ++tag) {
      pw::Node* p = g->getMap()->getChildByTag(tag);
      if (p == nullptr) {
        continue;
      }
      const bool known = std::any_of(_seen.begin(), _seen.end(), [p](const auto& r) { return r.get() == p; });
      if (!known) {
        // The RefPtr keeps the node alive after it leaves the map, so its address cannot go to a
        // later passenger, who would then pass for a known one.
        _seen.emplace_back(p);
        ++_spawned;
      }
    }
    // New icons on the panel: a passenger that has boarded at the last stop the bus arrived at.
    for (int tag = 0; tag < 24; ++tag) {
      pw::Node* icon = g->getChildByTag(tag);
      if (icon != nullptr && icon != before[static_cast<size_t>(tag)]) {
        ++_boarded;
        // Three slots belong to each stop: slot 7 is for stop 7 / 3 = 2.
        EXPECT_NE(tag / 3, _lastStop) << "a passenger rides to the stop it boarded at, slot " << tag;
      }
    }
    _delivered += (g->getScore() - scoreBefore) / 10;
    // The books: whoever appeared is still waiting (or jumping aboard), shows on the panel, or was delivered.
    int jumping = 0;
    for (int tag = 0; g->getMap() != nullptr && tag < 24; ++tag) {
      const pw::Node* p = g->getMap()->getChildByTag(tag);
      jumping += p != nullptr && p->getName() == "naik" ? 1 : 0;
    }
    const int waiting = static_cast<int>(waitingSeats().size());
    const int aboard = static_cast<int>(usedSlots().size());
    // Holds only if a passenger leaves the map in the very tick its icon appears, and the icon
    // goes in the tick the points come.
    EXPECT_EQ(waiting + aboard + _delivered, _spawned) << "a passenger was lost or duplicated";
    EXPECT_EQ(_delivered * 10, g->getScore());
    for (int d = 0; d < 8; ++d) {
      int icons = 0;
      for (int j = 0; j < 3; ++j) {
        icons += g->getChildByTag(3 * d + j) != nullptr ? 1 : 0;
      }
      EXPECT_GE(g->getAboard(d), icons) << "stop " << d;
      // The count may run ahead of the icons while someone jumps: 1 icon and 1 jumping allow 1 or
      // 2, while 2 icons and 2 jumping allow at most 3.
      EXPECT_LE(g->getAboard(d), std::min(3, icons + jumping)) << "stop " << d;
    }
    // Ends the call at the first failure, so one lost passenger is not reported for all its
    // remaining ticks.
    if (::testing::Test::HasFailure()) {
      return;
    }
  }
}

}  // namespace kavrolin::test
