#include "engine/web/layout_budget.hpp"

namespace pw {

void LayoutBudget::start(const LayoutLimits& limits, const std::atomic<bool>* cancel) {
  _active = true;
  _spent = false;
  _steps = 0;
  _maxSteps = limits.steps;
  _deadline = std::chrono::steady_clock::now() + limits.time;
  _cancel = cancel;
}

bool LayoutBudget::take() {
  ++_steps;
  // The clock is read at every step: one step may be cheap (a box) or dear (a
  // stylesheet of thousands of rules applied to one element), and reading it
  // costs far less than either.
  if (_steps > _maxSteps || (_cancel && _cancel->load(std::memory_order_relaxed)) ||
      std::chrono::steady_clock::now() > _deadline) {
    _spent = true;
  }
  return !_spent;
}

}  // namespace pw
