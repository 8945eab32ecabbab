#pragma once
// A hold-to-steer button of the motorbike ride: a plain sprite showing its
// pressed picture with its normal picture (tag 1) on top. It is held by the
// one touch or key that began on it; other fingers and keys do nothing to it
// until that holder lets go.

#include "engine/core/key_code.hpp"
#include "engine/core/types.hpp"

namespace pw {
class Sprite;
}

namespace kavrolin {

/// Whatever holds a steering button: one touch (by id) or one key.
struct SteeringHolder {
  enum class Kind { Touch, Key };
  Kind kind = Kind::Touch;
  int id = 0;

  [[nodiscard]] static SteeringHolder touch(int touchId) { return {Kind::Touch, touchId}; }
  [[nodiscard]] static SteeringHolder key(pw::KeyCode code) { return {Kind::Key, static_cast<int>(code)}; }
  constexpr bool operator==(const SteeringHolder&) const = default;
};

class SteeringButton {
 public:
  /// Tag of the normal picture inside the pressed one.
  static constexpr int kNormalTag = 1;

  SteeringButton() = default;
  /// Observes sprite (owned by the node tree); null makes a button nothing can press.
  explicit SteeringButton(pw::Sprite* sprite) : _sprite(sprite) {}

  /// Whether the point (in the sprite's parent's coordinates) lies on the button.
  [[nodiscard]] bool contains(const pw::Vec2& point) const;
  /// Takes the button for holder and shows it pressed; false when it is already held (or missing).
  bool press(const SteeringHolder& holder);
  /// Lets go when holder is the one holding it, showing it up again; false for anyone else.
  bool release(const SteeringHolder& holder);
  /// The holder slid off: the button shows up again but stays held until that holder lets go.
  void showUp();

  [[nodiscard]] bool isHeld() const { return _held; }
  [[nodiscard]] bool isHeldBy(const SteeringHolder& holder) const { return _held && _holder == holder; }
  /// Whether the pressed picture shows (the normal one hidden).
  [[nodiscard]] bool looksPressed() const;
  [[nodiscard]] pw::Sprite* getSprite() const { return _sprite; }

 private:
  void showNormal(bool shown);

  pw::Sprite* _sprite = nullptr;
  SteeringHolder _holder;
  bool _held = false;
};

}  // namespace kavrolin
