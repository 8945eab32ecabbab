#pragma once
// Rides the motorbike game through the harness the way a child does: waits
// out the help, presses start, and steers by holding the two on-screen
// buttons (or the arrow keys). It reads the road off the node tree: the
// items tagged 1 to 19 on the game's layer and their kinds by scale.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/key_code.hpp"
#include "engine/core/node.hpp"
#include "play/scene_bermain03.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace kavrolin::test {

class RideDriver {
 public:
  // Design places, before rx.
  static constexpr pw::Vec2 kStartButton{512.0f, 593.0f};
  static constexpr pw::Vec2 kBackButton{965.0f, 709.0f};   // tied to the right edge
  static constexpr pw::Vec2 kRightButton{957.0f, 185.0f};  // tied to the right edge
  static constexpr pw::Vec2 kLeftButton{69.0f, 185.0f};    // on the screen's left edge
  static constexpr float kRiderStartX = 512.0f;
  static constexpr float kRiderY = 245.0f;
  static constexpr float kLanes[4] = {250.0f, 425.0f, 600.0f, 775.0f};
  /// The touch ids the driver holds the right and the left button with.
  static constexpr int kRightFinger = 0;
  static constexpr int kLeftFinger = 1;

  enum class Kind { Star, TakenStar, Obstacle, Other };
  struct Item {
    pw::Node* node;
    int tag;
    Kind kind;
    float x;  // before rx
    float y;
  };

  explicit RideDriver(GameHarness& harness) : _h(harness) {}

  /// The running ride, or null when another screen runs.
  [[nodiscard]] SceneBermain03* game() const;
  [[nodiscard]] static float rx() { return GlobalVar::relativeSize.x; }
  [[nodiscard]] static pw::Vec2 at(const pw::Vec2& design) { return {design.x + rx(), design.y}; }
  [[nodiscard]] static pw::Vec2 rightButton() { return {kRightButton.x + 2.0f * rx(), kRightButton.y}; }
  [[nodiscard]] static pw::Vec2 leftButton() { return kLeftButton; }
  [[nodiscard]] static pw::Vec2 backButton() { return {kBackButton.x + 2.0f * rx(), kBackButton.y}; }

  /// Waits out the opening and presses start; the ride runs from the next tick.
  void startRide();
  /// The rider's x before rx.
  [[nodiscard]] float riderX() const;
  /// Every road item on the game's layer.
  [[nodiscard]] std::vector<Item> items() const;
  [[nodiscard]] static Kind kindOf(const pw::Node* node);
  /// The lane (0 to 3) whose middle is x (before rx), or -1.
  [[nodiscard]] static int laneOf(float x);

  // Steering by touch: a finger down on the button, lifted where it is.
  void holdRight() { _h.touchBegan(rightButton(), kRightFinger); }
  void releaseRight() { _h.touchEnded(rightButton(), kRightFinger); }
  void holdLeft() { _h.touchBegan(leftButton(), kLeftFinger); }
  void releaseLeft() { _h.touchEnded(leftButton(), kLeftFinger); }

  /// One tick of a rider that heads for target (x before rx) by holding the buttons, and lets go within
  /// reach of it.
  void steerTowards(float target);
  /// Lets go of both buttons if held.
  void letGo();
  /// Steps until the ride has crashed and the result screen shows; false after maxSeconds.
  [[nodiscard]] bool waitForResult(double maxSeconds);

 private:
  GameHarness& _h;
  bool _holdingRight = false;
  bool _holdingLeft = false;
};

}  // namespace kavrolin::test
