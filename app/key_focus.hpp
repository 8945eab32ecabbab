#pragma once
// Keyboard and gamepad play on a screen: the arrow keys walk a focus ring over
// the screen's focus targets (its image buttons, and whatever else the screen
// adds: cards, pieces to carry) in reading order, Enter presses the focused
// one. The ring shows only while keys are what the player uses last; a touch
// or the mouse hides it, the next key brings it back where it was.
//
// Where the ring first stands is chosen once the screen's opening is over:
// the first target in reading order that is not the way back (that one only
// when there is nothing else). When the target under the ring goes away (an
// item filed, a card taken, START gone) the ring moves to the nearest target
// still there, never to the way back on its own; with nothing else left it
// waits, hidden, for the next one.

#include <functional>
#include <vector>

#include "app/focus_order.hpp"
#include "app/focus_ring.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/node.hpp"

namespace kavrolin {

/// One thing the ring can stand on: the node it surrounds and what Enter does to it.
struct FocusTarget {
  pw::Node* node = nullptr;
  std::function<void()> press;
  /// Arrow keys the target takes itself while the ring stands on it (a
  /// slider takes Left and Right); true when it took the key.
  std::function<bool(pw::KeyCode)> arrows;
  /// The screen's way back: the ring goes there only when the player walks to it, or when it is all the
  /// screen has.
  bool isBack = false;
};

class KeyFocus {
 public:
  KeyFocus() = default;
  ~KeyFocus();
  KeyFocus(const KeyFocus&) = delete;
  KeyFocus& operator=(const KeyFocus&) = delete;

  /// Fills the (cleared) list with the screen's targets; called every frame, so it keeps to the list's room.
  using Collect = std::function<void(std::vector<FocusTarget>&)>;
  using Ready = std::function<bool()>;

  /// Takes the screen whose targets the ring walks, the targets, and whether the screen's opening is over
  /// (the ring takes its first place only then). The ring itself lives in the director's overlay, drawn
  /// over the running scene; it is made at the first key.
  void attach(pw::Node* screen, Collect collect, Ready openingOver);
  /// A disabled ring never shows and takes no key.
  void setEnabled(bool enabled) { _enabled = enabled; }
  /// On entering the screen: when keys brought the player here, the ring comes straight away.
  void showIfKeysInUse();
  /// On leaving the screen: its ring leaves the overlay with it.
  void detach();
  /// An arrow moves the ring (or the focused slider), Enter presses; true when the key was used.
  [[nodiscard]] bool handleKey(pw::KeyCode key);

  /// Moves the ring onto node, one of the screen's targets, and shows it.
  void standOn(pw::Node* node);
  [[nodiscard]] pw::Node* getFocused() const { return _focused.get(); }
  /// Whether the ring is on screen now.
  [[nodiscard]] bool isShowing() const;
  [[nodiscard]] FocusRing* getRing() const { return _ring.get(); }

  /// A node's box in the ring's space, the overlay's (empty when it has no size or is not on screen).
  [[nodiscard]] pw::Rect boxOf(const pw::Node* node) const;
  /// A node's centre in world space, where a touch on it lands.
  [[nodiscard]] static pw::Vec2 centreOf(const pw::Node* node);

  /// The ring's z in the overlay: below the captions.
  static constexpr int kRingZ = 100000;

 private:
  /// The targets on screen now, with their boxes.
  struct Shown {
    std::vector<FocusTarget> targets;
    std::vector<pw::Rect> boxes;
  };
  /// Collects the targets on screen now into _shown (its room is kept from frame to frame).
  const Shown& shownTargets();
  [[nodiscard]] int indexOfFocused(const Shown& shown) const;
  /// Where the ring goes when it stands on nothing: -1 when nowhere (only the way back, and mayTakeBack
  /// is false).
  [[nodiscard]] int choosePlace(const Shown& shown, bool mayTakeBack) const;
  [[nodiscard]] bool openingOver() const { return !_openingOver || _openingOver(); }
  /// The node the ring stands in: the director's overlay (the screen itself when there is none).
  [[nodiscard]] pw::Node* ringSpace() const;
  /// The visible area in the ring's space.
  [[nodiscard]] pw::Rect screenBounds() const;
  void refresh();
  void ensureRing();
  void hideRing();
  [[nodiscard]] static bool keysInUse();

  pw::Node* _screen = nullptr;
  pw::RefPtr<FocusRing> _ring;
  Collect _collect;
  Ready _openingOver;
  pw::RefPtr<pw::Node> _focused;
  bool _enabled = true;
  // The ring has stood somewhere on this screen: from then on it never falls back to the way back.
  bool _placed = false;
  // The ring took its place by itself after its target went away: until a key is pressed it keeps choosing
  // again, so that targets still coming in (a panel sliding down) are weighed once they stand.
  bool _provisional = false;
  pw::Rect _lostBox;
  std::vector<FocusTarget> _collected;
  Shown _shown;
};

}  // namespace kavrolin
