/*
 * Turns tick lengths into progress: step() adds dt to the elapsed time and passes update() the
 * elapsed share of the duration, which subclasses use to change the target. startWithTarget() has
 * to come before the first step, because it binds the target and rewinds the clock or done flag,
 * which also lets one object run again.
 */
#include "engine/core/actions/action.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

namespace pw {

void Action::startWithTarget(Node* target) {
  _target = target;
  _originalTarget = target;
  _removed = false;
}

void Action::stop() { _target = nullptr; }

void Action::update(double /*t*/) {}

void FiniteTimeAction::setDuration(double seconds) { _duration = std::max(0.0, snapSeconds(seconds)); }

void ActionInterval::initWithDuration(double seconds) {
  setDuration(seconds);
  _elapsed = 0.0;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _elapsed = 0.0;
}

void ActionInterval::step(double dt) {
  // Elapsed time is not capped: with duration 1.0 and elapsed 1.2, getElapsed() still shows the
  // extra 0.2, which RepeatForever carries into its next lap.
  _elapsed += dt;
  // Reaching the end (within rounding) is exactly t = 1.
  const double t = (_duration <= 0.0 || _elapsed + kTimeEpsilon >= _duration)
                       ? 1.0
                       : std::clamp(_elapsed / _duration, 0.0, 1.0);
  update(t);
}

bool ActionInterval::isDone() const { return _elapsed + kTimeEpsilon >= _duration; }

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _done = false;
}

void ActionInstant::step(double /*dt*/) {
  _done = true;
  update(1.0);
}

}  // namespace pw
