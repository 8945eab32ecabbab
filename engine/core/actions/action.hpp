#pragma once
// Base classes of actions: an action changes its target node over time and
// is stepped by the action manager once per tick.

#include "engine/core/ref.hpp"

namespace pw {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  /// A fresh copy that can run on another node.
  [[nodiscard]] virtual RefPtr<Action> clone() const = 0;
  /// Binds the action to its target and takes the start values.
  virtual void startWithTarget(Node* target);
  /// Called when the action ends normally; it no longer touches the target.
  virtual void stop();
  /// Advances by dt seconds.
  virtual void step(double dt) = 0;
  /// Applies the action at progress t (0 start, 1 end; easings may leave [0,1]).
  virtual void update(double t);
  /// True once the action has finished.
  [[nodiscard]] virtual bool isDone() const = 0;

  [[nodiscard]] Node* getTarget() const { return _target; }
  [[nodiscard]] Node* getOriginalTarget() const { return _originalTarget; }
  void setTag(int tag) { _tag = tag; }
  [[nodiscard]] int getTag() const { return _tag; }
  /// Set by the action manager when the action is taken off its node, also from inside the action's own
  /// step (a callback stopping it): what is left of that step then changes nothing more.
  void markRemoved() { _removed = true; }
  [[nodiscard]] bool isRemoved() const { return _removed; }

 protected:
  Node* _target = nullptr;
  Node* _originalTarget = nullptr;
  int _tag = kInvalidTag;
  bool _removed = false;
};

/// An action with a known duration (instant actions have 0).
class FiniteTimeAction : public Action {
 public:
  [[nodiscard]] double getDuration() const { return _duration; }
  void setDuration(double seconds);

 protected:
  double _duration = 0.0;
};

/// An action that runs for its duration: t = elapsed / duration.
class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(double dt) override;
  [[nodiscard]] bool isDone() const override;
  [[nodiscard]] double getElapsed() const { return _elapsed; }

 protected:
  void initWithDuration(double seconds);

 private:
  double _elapsed = 0.0;
};

/// An action that acts once, on its first step.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(double dt) override;
  [[nodiscard]] bool isDone() const override { return _done; }

 private:
  bool _done = false;
};

/// Clones an action keeping its static type.
template <class T>
[[nodiscard]] RefPtr<T> cloneAction(const T& action) {
  RefPtr<Action> copy = action.clone();
  return RefPtr<T>(static_cast<T*>(copy.get()));
}

}  // namespace pw
