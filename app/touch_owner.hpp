#pragma once
// A drag or a press belongs to the touch that began it: a screen keeps one
// TouchOwner per thing a finger can hold (a dragged item, a pressed picture)
// and hands it every move, end and cancel it receives. Other fingers' events
// are not the owner's, so they do nothing to what it holds.

#include "engine/core/touch.hpp"

namespace kavrolin {

class TouchOwner {
 public:
  /// Gives the hold to touch; refused (false, nothing changes) while another touch holds it.
  bool take(const pw::Touch* touch) {
    if (touch == nullptr || (_held && _id != touch->getId())) {
      return false;
    }
    _held = true;
    _id = touch->getId();
    return true;
  }

  /// Whether touch is the one holding.
  [[nodiscard]] bool owns(const pw::Touch* touch) const {
    return _held && touch != nullptr && touch->getId() == _id;
  }

  /// Ends the hold when touch owns it (its end or cancel); false for any other touch.
  bool release(const pw::Touch* touch) {
    if (!owns(touch)) {
      return false;
    }
    _held = false;
    return true;
  }

  /// Ends the hold whoever has it (the screen leaves, the held thing is gone).
  void clear() { _held = false; }

  [[nodiscard]] bool isHeld() const { return _held; }

 private:
  bool _held = false;
  int _id = 0;
};

}  // namespace kavrolin
