/*
 * Steers the ride through simulated touches and reads the road back from the scene's child nodes.
 * Each query looks up the running scene again, so once another screen has taken over, riderX gives
 * 0 and items gives an empty list. steerTowards remembers between ticks which buttons it holds,
 * and letGo lifts those fingers and clears that memory.
 */
#include "play/ride_driver.hpp"

#include <cmath>

#include "engine/render/sprite.hpp"
#include "scenes/scene_result.hpp"

namespace kavrolin::test {

SceneBermain03* RideDriver::game() const { return _h.getScreenAs<SceneBermain03>(); }

void RideDriver::startRide() {
  _h.stepSeconds(SceneBermain03::kOpeningSeconds + 0.1);
  _h.tap(at(kStartButton));
  const SceneBermain03* g = game();
  ASSERT_TRUE(g != nullptr && g->isRiding()) << "start did not start the ride";
}

float RideDriver::riderX() const {
  const SceneBermain03* g = game();
  return g != nullptr && g->getRider() != nullptr ? g->getRider()->getPositionX() - rx() : 0.0f;
}

// Compares floats exactly, so a node at a scale between these values, such as 0.985, counts as
// Other.
RideDriver::Kind RideDriver::kindOf(const pw::Node* node) {
  const float scale = node->getScale();
  if (scale == 0.99f) {
    return Kind::Star;
  }
  if (scale == 0.98f) {
    return Kind::TakenStar;
  }
  if (scale == 1.0f) {
    return Kind::Obstacle;
  }
  return Kind::Other;
}

std::vector<RideDriver::Item> RideDriver::items() const {
  std::vector<Item> found;
  const SceneBermain03* g = game();
  if (g == nullptr) {
    return found;
  }
  for (pw::Node* child : g->getChildren()) {
    const int tag = child->getTag();
    if (tag >= SceneBermain03::kFirstItemTag && tag <= SceneBermain03::kLastItemTag) {
      found.push_back({child, tag, kindOf(child), child->getPositionX() - rx(), child->getPositionY()});
    }
  }
  return found;
}

int RideDriver::laneOf(float x) {
  for (int lane = 0; lane < 4; ++lane) {
    // The tolerance absorbs rounding left by subtracting rx: 425.0004 is lane 1, 425.01 is no
    // lane.
    if (std::abs(x - kLanes[lane]) < 1e-3f) {
      return lane;
    }
  }
  return -1;
}

void RideDriver::steerTowards(float target) {
  // A step is 5 units; within 3 of the target the rider is as close as holding can bring it.
  const float x = riderX();
  // For target 425, x below 422 asks for right, above 428 for left, and anything between for
  // neither.
  const bool wantRight = x < target - 3.0f;
  const bool wantLeft = x > target + 3.0f;
  // Releases come before presses, so a change of direction does not leave both buttons held.
  if (_holdingRight && !wantRight) {
    releaseRight();
    _holdingRight = false;
  }
  if (_holdingLeft && !wantLeft) {
    releaseLeft();
    _holdingLeft = false;
  }
  if (wantRight && !_holdingRight) {
    holdRight();
    _holdingRight = true;
  }
  if (wantLeft && !_holdingLeft) {
    holdLeft();
    _holdingLeft = true;
  }
  _h.stepTicks(1);
}

void RideDriver::letGo() {
  if (_holdingRight) {
    releaseRight();
  }
  if (_holdingLeft) {
    releaseLeft();
  }
  _holdingRight = _holdingLeft = false;
}

bool RideDriver::waitForResult(double maxSeconds) {
  return _h.stepUntil([this] { return _h.getScreenAs<SceneResult>() != nullptr; }, maxSeconds);
}

}  // namespace kavrolin::test
