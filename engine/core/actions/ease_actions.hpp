/*
 * Bends the progress of an inner action without touching its duration: the wrapper keeps the time,
 * maps t through a curve and passes the result to the inner update(). The inner action is started
 * and stopped with the wrapper but never stepped by it. The two templates take the curve as a
 * template argument, so each alias at the end is a distinct type and no curve pointer is stored.
 */
#pragma once
// Ease wrappers: run an inner timed action along an easing curve.

#include "engine/core/actions/action.hpp"
#include "engine/core/actions/easing.hpp"

namespace pw {

/// Runs the inner action with update(curve(t)); the duration is the inner one's.
class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void update(double t) override;
  void stop() override;
  // The pointer is borrowed; the wrapper keeps its own reference.
  [[nodiscard]] ActionInterval* getInnerAction() const { return _inner.get(); }

 protected:
  // Reads the inner duration at once, so inner must not be null; the create() functions test this
  // first. A duration changed later on the inner action is not picked up.
  explicit ActionEase(RefPtr<ActionInterval> inner);
  // Called only for t strictly between 0 and 1, as update() handles both ends itself. The result
  // may lie outside that range.
  [[nodiscard]] virtual double ease(double t) const = 0;
  RefPtr<ActionInterval> _inner;
};

/// An ease along a fixed curve.
template <double (*Curve)(double)>
class BasicEase final : public ActionEase {
 public:
  [[nodiscard]] static RefPtr<BasicEase> create(RefPtr<ActionInterval> action) {
    if (!action) {
      return nullptr;
    }
    return RefPtr<BasicEase>(new BasicEase(std::move(action)));
  }
  // The curve is part of the type, so the inner action is all there is to copy.
  [[nodiscard]] RefPtr<Action> clone() const override { return create(cloneAction(*_inner)); }

 private:
  explicit BasicEase(RefPtr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
  [[nodiscard]] double ease(double t) const override { return Curve(t); }
};

/// An ease along a curve with a rate.
template <double (*Curve)(double, double)>
class RateEase final : public ActionEase {
 public:
  [[nodiscard]] static RefPtr<RateEase> create(RefPtr<ActionInterval> action, float rate) {
    if (!action) {
      return nullptr;
    }
    return RefPtr<RateEase>(new RateEase(std::move(action), rate));
  }
  [[nodiscard]] RefPtr<Action> clone() const override {
    // The rate came in as a float and was widened to double, so narrowing it back loses nothing.
    return create(cloneAction(*_inner), static_cast<float>(_rate));
  }

 private:
  RateEase(RefPtr<ActionInterval> inner, double rate) : ActionEase(std::move(inner)), _rate(rate) {}
  [[nodiscard]] double ease(double t) const override { return Curve(t, _rate); }
  double _rate;
};

using EaseSineIn = BasicEase<&easing::sineIn>;
using EaseSineOut = BasicEase<&easing::sineOut>;
using EaseSineInOut = BasicEase<&easing::sineInOut>;
using EaseBackIn = BasicEase<&easing::backIn>;
using EaseBackOut = BasicEase<&easing::backOut>;
using EaseBackInOut = BasicEase<&easing::backInOut>;
using EaseBounceIn = BasicEase<&easing::bounceIn>;
using EaseBounceOut = BasicEase<&easing::bounceOut>;
using EaseBounceInOut = BasicEase<&easing::bounceInOut>;
using EaseIn = RateEase<&easing::easeIn>;
using EaseOut = RateEase<&easing::easeOut>;
using EaseInOut = RateEase<&easing::easeInOut>;

}  // namespace pw
