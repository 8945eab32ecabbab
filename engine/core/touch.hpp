#pragma once
// One finger on the screen, in design coordinates (y up).

#include "engine/core/types.hpp"

namespace pw {

class Touch {
 public:
  Touch(int id, const Vec2& location) : _id(id), _start(location), _previous(location), _location(location) {}

  [[nodiscard]] int getId() const { return _id; }
  /// Where the finger is now.
  [[nodiscard]] Vec2 getLocation() const { return _location; }
  /// Where the finger was at the previous event of this touch.
  [[nodiscard]] Vec2 getPreviousLocation() const { return _previous; }
  /// Where the touch began.
  [[nodiscard]] Vec2 getStartLocation() const { return _start; }
  /// Movement since the previous event.
  [[nodiscard]] Vec2 getDelta() const { return _location - _previous; }
  /// Records a new location (the old one becomes the previous).
  void moveTo(const Vec2& location) {
    _previous = _location;
    _location = location;
  }

 private:
  int _id;
  Vec2 _start;
  Vec2 _previous;
  Vec2 _location;
};

}  // namespace pw
