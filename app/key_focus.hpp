#pragma once
// Keyboard and gamepad play on a screen: the arrow keys walk a focus ring over
// the screen's focus targets (its image buttons, and whatever else the screen
// adds: cards, pieces to carry) in reading order, Enter presses the focused
// one. The ring shows only while keys are what the player uses last; a touch
// or the mouse hides it, the next key brings it back where it was.

#include <functional>
#include <vector>

#include "app/focus_order.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/node.hpp"

namespace kavrolin {

class FocusRing;

/// One thing the ring can stand on: the node it surrounds and what Enter does to it.
struct FocusTarget {
  pw::Node* node = nullptr;
  std::function<void()> press;
  /// Arrow keys the target takes itself while the ring stands on it (a
  /// slider takes Left and Right); true when it took the key.
  std::function<bool(pw::KeyCode)> arrows;
};

class KeyFocus {
 public:
  using Collect = std::function<std::vector<FocusTarget>()>;

  /// Takes the screen the ring goes on (drawn over everything, made at the first key) and the targets.
  void attach(pw::Node* screen, Collect collect);
  /// A disabled ring never shows and takes no key (a screen that steers with the arrows).
  void setEnabled(bool enabled) { _enabled = enabled; }
  /// On entering the screen: when keys brought the player here, the ring comes straight away.
  void showIfKeysInUse();
  /// The arrows (when taken) move the ring, Enter presses; true when the key was used.
  [[nodiscard]] bool handleKey(pw::KeyCode key, bool takeArrows);

  /// Moves the ring onto node (a target or any node of the screen) and shows it.
  void standOn(pw::Node* node);
  [[nodiscard]] pw::Node* getFocused() const { return _focused.get(); }
  /// Whether the ring is on screen now.
  [[nodiscard]] bool isShowing() const;
  [[nodiscard]] FocusRing* getRing() const { return _ring; }

  /// A node's box in the screen's space (empty when it has no size or is not on screen).
  [[nodiscard]] pw::Rect boxOf(const pw::Node* node) const;
  /// A node's centre in world space, where a touch on it lands.
  [[nodiscard]] static pw::Vec2 centreOf(const pw::Node* node);

  /// The ring's z on its screen: above every picture.
  static constexpr int kRingZ = 100000;

 private:
  void refresh();
  void ensureRing();
  [[nodiscard]] static bool keysInUse();

  pw::Node* _screen = nullptr;
  FocusRing* _ring = nullptr;
  Collect _collect;
  pw::RefPtr<pw::Node> _focused;
  bool _enabled = true;
};

}  // namespace kavrolin
