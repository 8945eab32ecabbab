#include "engine/core/actions/ease_actions.hpp"

namespace pw {

ActionEase::ActionEase(RefPtr<ActionInterval> inner) : _inner(std::move(inner)) {
  initWithDuration(_inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

void ActionEase::update(double t) {
  // The ends are exact, so an eased sequence still finishes its last action.
  if (t >= 1.0) {
    _inner->update(1.0);
  } else if (t <= 0.0) {
    _inner->update(0.0);
  } else {
    _inner->update(ease(t));
  }
}

void ActionEase::stop() {
  _inner->stop();
  ActionInterval::stop();
}

}  // namespace pw
