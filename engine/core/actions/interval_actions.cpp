/*
 * Builds the timed actions that change a node's position, scale, rotation, opacity, colour or
 * visibility. A create() call stores the duration and the goal, startWithTarget() reads the node's
 * current state, and update(t) works out a value from start, goal and t and writes it to the node.
 * startWithTarget() therefore has to run before update(), and starting again re-reads the node.
 * Most values depend on t alone, but the move and jump actions also remember the position they
 * last wrote, so that they can share a node with other movers. Clones are rebuilt from the
 * create() arguments and carry no captured start state.
 */
#include "engine/core/actions/interval_actions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"

namespace pw {
namespace {

// Works in double, so a falling channel needs no special case: 200 to 100 at t = 0.25 gives 175.
// From 0 to 255 at t = 0.5 the value is 127.5 and is stored as 127.
uint8_t tweenChannel(uint8_t from, uint8_t to, double t) {
  // Truncated like the classic engines, then kept in range for overshooting eases.
  const double value = from + (static_cast<double>(to) - from) * t;
  // The clamp has to come before the cast, because converting a double that does not fit in
  // uint8_t is undefined in C++. From 0 to 255 at t = 1.1 the raw value is 280.5, which becomes
  // 255.
  return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

// --- MoveBy / MoveTo ------------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
  RefPtr<MoveBy> action = makeRef<MoveBy>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_delta = delta;
  return action;
}

RefPtr<Action> MoveBy::clone() const { return MoveBy::create(static_cast<float>(getDuration()), _delta); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
  // Starting equal to _start makes the first update see no outside movement unless something
  // really moved the node in between.
  _previous = _start;
}

void MoveBy::update(double t) {
  if (_target == nullptr) {
    return;
  }
  // Stacking: movement made by others since our last step shifts our path.
  const Vec2 current = _target->getPosition();
  // Say the start is x = 0 and the delta 100. At t = 0.5 we write 50, then another action pushes
  // the node to 60. At t = 0.6 the start becomes 0 + (60 - 50) = 10 and we write 10 + 60 = 70, so
  // both movements count.
  _start += current - _previous;
  const Vec2 position(static_cast<float>(_start.x + _delta.x * t),
                      static_cast<float>(_start.y + _delta.y * t));
  _target->setPosition(position);
  // Without this, our own step would look like outside movement on the next update and be added
  // twice.
  _previous = position;
}

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
  RefPtr<MoveTo> action = makeRef<MoveTo>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_end = position;
  return action;
}

// Passes the end point rather than _delta, so the copy heads for the same point wherever its own
// target stands.
RefPtr<Action> MoveTo::clone() const { return MoveTo::create(static_cast<float>(getDuration()), _end); }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // The delta is known only now, since it depends on where the node is: from x = 10 to an end of
  // 50 it is 40. The inherited update() still shifts the path by outside movement, so a push of 5
  // on the way makes the node finish at 55.
  _delta = _end - target->getPosition();
}

// --- ScaleTo / ScaleBy ----------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
  RefPtr<ScaleTo> action = makeRef<ScaleTo>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_endX = scaleX;
  action->_endY = scaleY;
  return action;
}

RefPtr<Action> ScaleTo::clone() const {
  return ScaleTo::create(static_cast<float>(getDuration()), _endX, _endY);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
  // The delta is fixed here, so update() overwrites scale changes made by others instead of adding
  // to them as the move actions do.
  _deltaX = _endX - _startX;
  _deltaY = _endY - _startY;
}

void ScaleTo::update(double t) {
  if (_target == nullptr) {
    return;
  }
  // t is not clamped, so an ease that overshoots also overshoots the scale: from 1 to 2 at t = 1.1
  // gives 2.1.
  _target->setScale(static_cast<float>(_startX + _deltaX * t), static_cast<float>(_startY + _deltaY * t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
  RefPtr<ScaleBy> action = makeRef<ScaleBy>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_endX = scaleX;
  action->_endY = scaleY;
  return action;
}

// Needed although ScaleTo has a clone(): the inherited one would build a ScaleTo and treat the
// factors as final scales. _endX and _endY are not changed by starting, so they still hold the
// factors here.
RefPtr<Action> ScaleBy::clone() const {
  return ScaleBy::create(static_cast<float>(getDuration()), _endX, _endY);
}

void ScaleBy::startWithTarget(Node* target) {
  // Called for the start scales it captures; the deltas it computes take the factors for end
  // values and are replaced below. With a start of 2 and a factor of 1.5 the delta is 2 * 1.5 - 2
  // = 1, so the scale ends at 3.
  ScaleTo::startWithTarget(target);
  // Here _endX/_endY hold the factors.
  _deltaX = _startX * _endX - _startX;
  _deltaY = _startY * _endY - _startY;
}

// --- RotateTo / RotateBy --------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
  RefPtr<RotateTo> action = makeRef<RotateTo>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_end = degrees;
  return action;
}

RefPtr<Action> RotateTo::clone() const { return RotateTo::create(static_cast<float>(getDuration()), _end); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // fmod keeps the sign of the start angle; then one correction to the short way.
  _start = std::fmod(target->getRotation(), 360.0f);
  // From 350 to 10 the difference is -340, which the second test turns into +20, so the node ends
  // at 370, the same direction as 10. The start lies strictly between -360 and 360, so one
  // correction is enough whenever _end is within -180 to 180.
  _diff = _end - _start;
  // A difference of exactly 180 or -180 passes both tests unchanged, so a half turn keeps its
  // sign.
  if (_diff > 180.0f) {
    _diff -= 360.0f;
  }
  if (_diff < -180.0f) {
    _diff += 360.0f;
  }
}

void RotateTo::update(double t) {
  if (_target == nullptr) {
    return;
  }
  // Counts from the reduced start, so a node at 730 degrees is written as 10 at t = 0, which looks
  // the same.
  _target->setRotation(static_cast<float>(_start + _diff * t));
}

RefPtr<RotateBy> RotateBy::create(float duration, float deltaDegrees) {
  RefPtr<RotateBy> action = makeRef<RotateBy>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_delta = deltaDegrees;
  return action;
}

RefPtr<Action> RotateBy::clone() const { return RotateBy::create(static_cast<float>(getDuration()), _delta); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No reduction by whole turns here, unlike RotateTo: a delta of 720 from 30 runs up to 750 and
  // makes two full turns.
  _start = target->getRotation();
}

void RotateBy::update(double t) {
  if (_target == nullptr) {
    return;
  }
  _target->setRotation(static_cast<float>(_start + _delta * t));
}

// --- FadeTo / FadeIn / FadeOut --------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
  RefPtr<FadeTo> action = makeRef<FadeTo>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_to = opacity;
  return action;
}

RefPtr<Action> FadeTo::clone() const { return FadeTo::create(static_cast<float>(getDuration()), _to); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // FadeIn and FadeOut use this too, so a FadeIn on a node at opacity 100 runs from 100 to 255 and
  // does not jump to 0 first.
  _from = target->getOpacity();
}

void FadeTo::update(double t) {
  if (_target == nullptr) {
    return;
  }
  _target->setOpacity(tweenChannel(_from, _to, t));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
  RefPtr<FadeIn> action = makeRef<FadeIn>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_to = 255;
  return action;
}

RefPtr<Action> FadeIn::clone() const { return FadeIn::create(static_cast<float>(getDuration())); }

RefPtr<FadeOut> FadeOut::create(float duration) {
  RefPtr<FadeOut> action = makeRef<FadeOut>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_to = 0;
  return action;
}

RefPtr<Action> FadeOut::clone() const { return FadeOut::create(static_cast<float>(getDuration())); }

// --- TintTo / TintBy ------------------------------------------------------------

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color) {
  RefPtr<TintTo> action = makeRef<TintTo>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_to = color;
  return action;
}

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return create(duration, Color3B(r, g, b));
}

RefPtr<Action> TintTo::clone() const { return TintTo::create(static_cast<float>(getDuration()), _to); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getColor();
}

void TintTo::update(double t) {
  if (_target == nullptr) {
    return;
  }
  _target->setColor(Color3B(tweenChannel(_from.r, _to.r, t), tweenChannel(_from.g, _to.g, t),
                            tweenChannel(_from.b, _to.b, t)));
}

RefPtr<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
  RefPtr<TintBy> action = makeRef<TintBy>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_dr = dr;
  action->_dg = dg;
  action->_db = db;
  return action;
}

RefPtr<Action> TintBy::clone() const {
  return TintBy::create(static_cast<float>(getDuration()), _dr, _dg, _db);
}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getColor();
}

void TintBy::update(double t) {
  if (_target == nullptr) {
    return;
  }
  // The deltas are signed and the sum saturates: 200 with a delta of +100 reaches 255 at t = 0.55
  // and stays there. The clamped result is not fed back into _from, so a t that moves backwards
  // retraces the same colours.
  const auto channel = [t](uint8_t from, int16_t delta) {
    return static_cast<uint8_t>(std::clamp(from + delta * t, 0.0, 255.0));
  };
  _target->setColor(Color3B(channel(_from.r, _dr), channel(_from.g, _dg), channel(_from.b, _db)));
}

// --- Blink ----------------------------------------------------------------------

RefPtr<Blink> Blink::create(float duration, int blinks) {
  RefPtr<Blink> action = makeRef<Blink>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  // At least one blink, because update() divides by _times.
  action->_times = std::max(1, blinks);
  return action;
}

RefPtr<Action> Blink::clone() const { return Blink::create(static_cast<float>(getDuration()), _times); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Taken before the first update() hides the node, as stop() needs the untouched value.
  _originalVisible = target->isVisible();
}

void Blink::update(double t) {
  // Once done, the visibility is left alone. With one blink the remainder at t = 1 is 0, which
  // would otherwise hide the node again.
  if (_target == nullptr || isDone()) {
    return;
  }
  // Two blinks give slices of 0.5: hidden at t = 0.1, shown at 0.3 because that is past 0.25,
  // hidden again at 0.6 and shown at 0.8.
  const double slice = 1.0 / _times;
  _target->setVisible(std::fmod(t, slice) > slice / 2.0);
}

void Blink::stop() {
  // Restores before the base stop() runs, so it does not depend on what that does to _target. It
  // also covers an action stopped halfway through a hidden phase.
  if (_target != nullptr) {
    _target->setVisible(_originalVisible);
  }
  ActionInterval::stop();
}

// --- JumpBy / JumpTo ------------------------------------------------------------

RefPtr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
  RefPtr<JumpBy> action = makeRef<JumpBy>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_delta = delta;
  action->_height = height;
  action->_jumps = std::max(1, jumps);
  return action;
}

RefPtr<Action> JumpBy::clone() const {
  return JumpBy::create(static_cast<float>(getDuration()), _delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
  _previous = _start;
}

void JumpBy::update(double t) {
  if (_target == nullptr) {
    return;
  }
  // The position within the current jump, from 0 up to 1. With two jumps, t = 0.25 gives 0.5, the
  // top of the first jump, and t = 0.5 gives 0, the landing between them.
  const double frac = std::fmod(t * _jumps, 1.0);
  // 4 * f * (1 - f) is 0 at both ends and 1 in the middle, so each arc peaks at _height above the
  // straight path to the delta. At t = 1 the arc is 0 and only the delta remains.
  const double y = _height * 4.0 * frac * (1.0 - frac) + _delta.y * t;
  const double x = _delta.x * t;
  const Vec2 current = _target->getPosition();
  // Same stacking as in MoveBy::update(): movement made by others since our last write shifts the
  // whole path.
  _start += current - _previous;
  const Vec2 position(static_cast<float>(_start.x + x), static_cast<float>(_start.y + y));
  _target->setPosition(position);
  _previous = position;
}

RefPtr<JumpTo> JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
  RefPtr<JumpTo> action = makeRef<JumpTo>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  action->_end = position;
  action->_height = height;
  action->_jumps = std::max(1, jumps);
  return action;
}

RefPtr<Action> JumpTo::clone() const {
  return JumpTo::create(static_cast<float>(getDuration()), _end, _height, _jumps);
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  // Runs after the base has captured the start, and is worked out anew at each start, so one
  // action can reach _end from different places.
  _delta = _end - target->getPosition();
}

// --- DelayTime ------------------------------------------------------------------

RefPtr<DelayTime> DelayTime::create(float duration) {
  RefPtr<DelayTime> action = makeRef<DelayTime>();
  if (!action) {
    return nullptr;
  }
  action->initWithDuration(duration);
  return action;
}

// The duration is the whole state of a delay, so it is all that a copy needs.
RefPtr<Action> DelayTime::clone() const { return DelayTime::create(static_cast<float>(getDuration())); }

}  // namespace pw
