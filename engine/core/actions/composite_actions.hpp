#pragma once
// Actions made of actions: one after another, side by side, n times, forever.

#include <initializer_list>
#include <vector>

#include "engine/core/actions/action.hpp"

namespace pw {

/// Runs its actions one after another. A sub-action starts (and takes its
/// start values) when it is reached; instants fire on the step their turn
/// comes; an action that a long step skips still ends with update(1).
class Sequence : public ActionInterval {
 public:
  using ActionList = std::vector<RefPtr<FiniteTimeAction>>;
  [[nodiscard]] static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
  [[nodiscard]] static RefPtr<Sequence> createWithArray(ActionList actions);
  template <class... A>
  [[nodiscard]] static RefPtr<Sequence> create(A&&... actions) {
    return createWithArray(ActionList{RefPtr<FiniteTimeAction>(std::forward<A>(actions))...});
  }
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  void stop() override;

 private:
  struct Step {
    RefPtr<FiniteTimeAction> action;
    double end = 0.0;  // Where the action ends, as a fraction of the whole.
  };
  std::vector<Step> _steps;
  size_t _current = 0;  // Every step before it has finished.
  bool _currentStarted = false;
};

/// Runs its actions together; the duration is the longest one's.
class Spawn : public ActionInterval {
 public:
  using ActionList = std::vector<RefPtr<FiniteTimeAction>>;
  [[nodiscard]] static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
  [[nodiscard]] static RefPtr<Spawn> createWithArray(ActionList actions);
  template <class... A>
  [[nodiscard]] static RefPtr<Spawn> create(A&&... actions) {
    return createWithArray(ActionList{RefPtr<FiniteTimeAction>(std::forward<A>(actions))...});
  }
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  void stop() override;

 private:
  ActionList _actions;
  std::vector<char> _finished;
};

/// Runs an action n times; each lap restarts it (taking new start values)
/// and time left over at a lap's end carries into the next.
class Repeat : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  void stop() override;

 private:
  RefPtr<FiniteTimeAction> _inner;
  unsigned _times = 1;
  unsigned _completed = 0;
};

/// Runs an action again and again, carrying leftover time between laps.
class RepeatForever : public Action {
 public:
  [[nodiscard]] static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void step(double dt) override;
  void stop() override;
  [[nodiscard]] bool isDone() const override { return false; }
  [[nodiscard]] ActionInterval* getInnerAction() const { return _inner.get(); }

 private:
  RefPtr<ActionInterval> _inner;
};

}  // namespace pw
