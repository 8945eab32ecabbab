/*
 * Drives child actions through a parent that owns them. Sequence, Spawn and Repeat turn their own
 * t into each child's local progress and call the child's update() directly, so a child's step()
 * and elapsed time play no part there. RepeatForever has no duration to measure progress against,
 * so it steps its child in seconds instead. In all of them a child is started before its first
 * update and stopped once when it finishes, and the parent's stop() ends just those still running.
 * Clones copy the children too, so two copies share no running state.
 */
#include "engine/core/actions/composite_actions.hpp"

#include <algorithm>

#include "engine/base/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

namespace pw {
namespace {

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions,
                                                   const char* owner) {
  // The callers dereference each entry without a check, so nulls have to go before durations are
  // read. The order of the remaining actions is kept.
  const auto nulls = std::erase_if(actions, [](const RefPtr<FiniteTimeAction>& a) { return !a; });
  if (nulls > 0) {
    logError("%s: %zu null action(s) left out", owner, static_cast<size_t>(nulls));
  }
  return actions;
}

// Expects a list without nulls, since each entry is dereferenced. Spawn meets this by filtering
// its list on creation.
std::vector<RefPtr<FiniteTimeAction>> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
  std::vector<RefPtr<FiniteTimeAction>> copies;
  copies.reserve(actions.size());
  for (const RefPtr<FiniteTimeAction>& action : actions) {
    copies.push_back(cloneAction(*action));
  }
  return copies;
}

}  // namespace

// --- Sequence -------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
  return createWithArray(ActionList(actions));
}

RefPtr<Sequence> Sequence::createWithArray(ActionList actions) {
  RefPtr<Sequence> sequence = makeRef<Sequence>();
  if (!sequence) {
    return nullptr;
  }
  actions = withoutNulls(std::move(actions), "Sequence");
  double total = 0.0;
  for (const RefPtr<FiniteTimeAction>& action : actions) {
    // The total is needed before any end can be expressed as a fraction, hence two passes over the
    // list.
    total += action->getDuration();
  }
  sequence->initWithDuration(total);
  double end = 0.0;
  for (RefPtr<FiniteTimeAction>& action : actions) {
    end += action->getDuration();
    // Durations 1, 0 and 3 give a total of 4 and ends 0.25, 0.25 and 1.0. The instant shares its
    // predecessor's end, so both finish in the same update. If the total is 0, each end is 0.0 and
    // the first update runs the whole list. The duration is read before the move, which empties
    // the list's pointer.
    sequence->_steps.push_back(Step{std::move(action), total > 0.0 ? end / total : 0.0});
  }
  if (!sequence->_steps.empty() && total > 0.0) {
    sequence->_steps.back().end = 1.0;
  }
  return sequence;
}

// Rebuilds from cloned children, so the ends are computed afresh and the copy starts at its first
// step, however far this one has run.
RefPtr<Action> Sequence::clone() const {
  ActionList copies;
  copies.reserve(_steps.size());
  for (const Step& step : _steps) {
    copies.push_back(cloneAction(*step.action));
  }
  return createWithArray(std::move(copies));
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _current = 0;
  _currentStarted = false;
}

void Sequence::update(double t) {
  const size_t count = _steps.size();
  // Finish, in order, every action whose end t has reached (starting the
  // ones a long step skipped), so each one ends with update(1).
  while (_current < count && t + kTimeEpsilon >= _steps[_current].end) {
    FiniteTimeAction& action = *_steps[_current].action;
    if (!_currentStarted) {
      // Starting late, rather than in startWithTarget(), lets the child read start values that the
      // earlier children left behind.
      action.startWithTarget(_target);
    }
    action.update(1.0);
    action.stop();
    ++_current;
    _currentStarted = false;
  }
  if (_current >= count) {
    return;
  }
  const Step& step = _steps[_current];
  if (!_currentStarted) {
    step.action->startWithTarget(_target);
    _currentStarted = true;
  }
  // The child's share runs from the previous end to its own. With ends 0.25 and 1.0, t = 0.5 gives
  // the second child (0.5 - 0.25) / 0.75, a third of its way. The span test avoids dividing by
  // zero.
  const double begin = _current == 0 ? 0.0 : _steps[_current - 1].end;
  const double span = step.end - begin;
  step.action->update(span > 0.0 ? (t - begin) / span : 1.0);
}

void Sequence::stop() {
  // Children before _current were stopped in update() and later ones never started, so at most one
  // needs stopping.
  if (_current < _steps.size() && _currentStarted) {
    _steps[_current].action->stop();
  }
  _currentStarted = false;
  ActionInterval::stop();
}

// --- Spawn ----------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
  return createWithArray(ActionList(actions));
}

RefPtr<Spawn> Spawn::createWithArray(ActionList actions) {
  RefPtr<Spawn> spawn = makeRef<Spawn>();
  if (!spawn) {
    return nullptr;
  }
  spawn->_actions = withoutNulls(std::move(actions), "Spawn");
  double longest = 0.0;
  for (const RefPtr<FiniteTimeAction>& action : spawn->_actions) {
    longest = std::max(longest, action->getDuration());
  }
  spawn->initWithDuration(longest);
  // One flag per action at the same index; the two vectors must keep equal sizes.
  spawn->_finished.assign(spawn->_actions.size(), 0);
  return spawn;
}

RefPtr<Action> Spawn::clone() const { return createWithArray(cloneAll(_actions)); }

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Flags left from an earlier run would make update() skip those actions, for example on the
  // second lap of a Repeat.
  std::fill(_finished.begin(), _finished.end(), 0);
  for (const RefPtr<FiniteTimeAction>& action : _actions) {
    action->startWithTarget(target);
  }
}

void Spawn::update(double t) {
  const double total = getDuration();
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (_finished[i]) {
      continue;
    }
    FiniteTimeAction& action = *_actions[i];
    const double own = action.getDuration();
    // Actions as long as the whole are never flagged finished here, so stop() is what ends them.
    // When the total is 0, this branch is passed over and each action finishes below on the first
    // update.
    if (own >= total && total > 0.0) {
      action.update(t);  // The longest action follows t exactly, overshoot included.
      continue;
    }
    // A shorter action runs at its own pace, then waits finished.
    const double local = own > 0.0 ? t * total / own : 1.0;
    // With a total of 4 and an own duration of 1, t = 0.125 gives local 0.5, and t = 0.25 gives
    // 1.0. The flag then keeps later updates away from an action that has already been stopped.
    if (local + kTimeEpsilon >= 1.0) {
      action.update(1.0);
      action.stop();
      _finished[i] = 1;
    } else {
      action.update(local);
    }
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (!_finished[i]) {
      _actions[i]->stop();
    }
  }
  ActionInterval::stop();
}

// --- Repeat ---------------------------------------------------------------------

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
  if (!action) {
    logError("Repeat::create: null action");
    return nullptr;
  }
  RefPtr<Repeat> repeat = makeRef<Repeat>();
  if (!repeat) {
    return nullptr;
  }
  // Zero times gives a duration of 0, and the inner action is then never started, updated or
  // stopped. The duration is read before the pointer is moved away.
  repeat->initWithDuration(action->getDuration() * times);
  repeat->_inner = std::move(action);
  repeat->_times = times;
  return repeat;
}

RefPtr<Action> Repeat::clone() const { return create(cloneAction(*_inner), _times); }

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _completed = 0;
  if (_times > 0) {
    _inner->startWithTarget(target);
  }
}

void Repeat::update(double t) {
  if (_times == 0) {
    return;
  }
  // Whole laps plus the progress within the current one: 3 times at t = 0.5 gives 1.5, so one lap
  // is complete and the second is half done.
  const double laps = t * _times;
  // Each lap boundary crossed: end the lap, restart (new start values); the
  // rest of the time carries into the next lap.
  while (_completed < _times && laps + kTimeEpsilon >= _completed + 1.0) {
    _inner->update(1.0);
    _inner->stop();
    ++_completed;
    if (_completed < _times) {
      _inner->startWithTarget(_target);
    }
  }
  if (_completed < _times) {
    _inner->update(laps - _completed);
  }
}

void Repeat::stop() {
  // After the last lap update() has already stopped the inner action, so it is stopped here only
  // if a lap is still open.
  if (_completed < _times) {
    _inner->stop();
  }
  ActionInterval::stop();
}

// --- RepeatForever --------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
  if (!action) {
    logError("RepeatForever::create: null action");
    return nullptr;
  }
  RefPtr<RepeatForever> repeat = makeRef<RepeatForever>();
  if (repeat) {
    repeat->_inner = std::move(action);
  }
  return repeat;
}

RefPtr<Action> RepeatForever::clone() const { return create(cloneAction(*_inner)); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _inner->startWithTarget(target);
}

void RepeatForever::step(double dt) {
  _inner->step(dt);
  // A lap that stopped this action (its own callback did) starts no next lap with the leftover time.
  while (_inner->isDone() && !isRemoved()) {
    // Must be read before the restart, which resets the elapsed time. A lap of 1.0 at 0.75 stepped
    // by 0.5 leaves 0.25 for the next lap. A step of several laps goes round this loop once for
    // each. Because isDone() allows a rounding margin, the leftover can be slightly negative; the
    // clamp in ActionInterval::step() turns that into progress 0.
    const double leftover = _inner->getElapsed() - _inner->getDuration();
    _inner->stop();
    _inner->startWithTarget(_target);
    // A lap of no length runs once per tick rather than forever now.
    if (_inner->getDuration() <= kTimeEpsilon) {
      break;
    }
    _inner->step(leftover);
  }
}

void RepeatForever::stop() {
  _inner->stop();
  Action::stop();
}

}  // namespace pw
