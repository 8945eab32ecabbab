#pragma once
// Actions that act once: visibility, placement, calls, removal.

#include <functional>

#include "engine/core/actions/action.hpp"
#include "engine/core/types.hpp"

namespace pw {

/// Makes the target visible.
class Show : public ActionInstant {
 public:
  [[nodiscard]] static RefPtr<Show> create();
  [[nodiscard]] RefPtr<Action> clone() const override;
  void update(double t) override;
};

/// Makes the target invisible.
class Hide : public ActionInstant {
 public:
  [[nodiscard]] static RefPtr<Hide> create();
  [[nodiscard]] RefPtr<Action> clone() const override;
  void update(double t) override;
};

/// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
 public:
  [[nodiscard]] static RefPtr<ToggleVisibility> create();
  [[nodiscard]] RefPtr<Action> clone() const override;
  void update(double t) override;
};

/// Sets the target's position.
class Place : public ActionInstant {
 public:
  [[nodiscard]] static RefPtr<Place> create(const Vec2& position);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void update(double t) override;

 private:
  Vec2 _position;
};

/// Calls a function (any callable).
class CallFunc : public ActionInstant {
 public:
  [[nodiscard]] static RefPtr<CallFunc> create(std::function<void()> function);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void update(double t) override;

 private:
  std::function<void()> _function;
};

/// Calls a function with the target node.
class CallFuncN : public ActionInstant {
 public:
  [[nodiscard]] static RefPtr<CallFuncN> create(std::function<void(Node*)> function);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void update(double t) override;

 private:
  std::function<void(Node*)> _function;
};

/// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
 public:
  [[nodiscard]] static RefPtr<RemoveSelf> create(bool cleanup = true);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void update(double t) override;

 private:
  bool _cleanup = true;
};

}  // namespace pw
