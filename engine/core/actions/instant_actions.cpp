/*
 * One-shot changes to a node, or calls into outside code. The work sits in update(), which
 * ActionInstant::step() calls once with 1.0 and which Sequence, Spawn and Repeat call directly, so
 * t is ignored. The actions that change the node do nothing without a target. Each clone() goes
 * back through create() with the stored settings, so a copy starts unbound and not yet done.
 */
#include "engine/core/actions/instant_actions.hpp"

#include "engine/core/node.hpp"

namespace pw {

RefPtr<Show> Show::create() { return makeRef<Show>(); }
RefPtr<Action> Show::clone() const { return create(); }
void Show::update(double /*t*/) {
  if (_target != nullptr) {
    _target->setVisible(true);
  }
}

RefPtr<Hide> Hide::create() { return makeRef<Hide>(); }
RefPtr<Action> Hide::clone() const { return create(); }
void Hide::update(double /*t*/) {
  if (_target != nullptr) {
    _target->setVisible(false);
  }
}

RefPtr<ToggleVisibility> ToggleVisibility::create() { return makeRef<ToggleVisibility>(); }
RefPtr<Action> ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(double /*t*/) {
  if (_target != nullptr) {
    // Depends on the state at the moment it runs, so an even number of runs leaves the node as it
    // was.
    _target->setVisible(!_target->isVisible());
  }
}

RefPtr<Place> Place::create(const Vec2& position) {
  RefPtr<Place> action = makeRef<Place>();
  if (action) {
    action->_position = position;
  }
  return action;
}
RefPtr<Action> Place::clone() const { return create(_position); }
void Place::update(double /*t*/) {
  if (_target != nullptr) {
    _target->setPosition(_position);
  }
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
  RefPtr<CallFunc> action = makeRef<CallFunc>();
  if (action) {
    action->_function = std::move(function);
  }
  return action;
}
// Copies the callable, but pointers and references it captured still refer to the same objects in
// each clone.
RefPtr<Action> CallFunc::clone() const { return create(_function); }
void CallFunc::update(double /*t*/) {
  // The action manager holds this action while it runs, so the function
  // stays alive even if the call stops every action of the target.
  if (_function) {
    // Calling an empty std::function would throw std::bad_function_call, so an empty one is
    // skipped.
    _function();
  }
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
  RefPtr<CallFuncN> action = makeRef<CallFuncN>();
  if (action) {
    action->_function = std::move(function);
  }
  return action;
}
RefPtr<Action> CallFuncN::clone() const { return create(_function); }
void CallFuncN::update(double /*t*/) {
  if (_function) {
    // The target is passed on untested, so the function receives null if the action is not bound.
    _function(_target);
  }
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
  RefPtr<RemoveSelf> action = makeRef<RemoveSelf>();
  if (action) {
    action->_cleanup = cleanup;
  }
  return action;
}
RefPtr<Action> RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::update(double /*t*/) {
  if (_target != nullptr) {
    // Keep this as the last use of the target here, since leaving the parent may drop a reference
    // to the node.
    _target->removeFromParentAndCleanup(_cleanup);
  }
}

}  // namespace pw
