#pragma once
// What laying one page out may cost. litehtml cannot be stopped from outside,
// and some small pages cost minutes (tables inside tables lay each cell out
// several times per level), so every element of the page asks the budget
// before it lays itself out or applies a stylesheet; once the budget is spent
// each element answers at once and the layout comes to an end within moments.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace pw {

/// The limits of one layout (parsing, styles and placing every box).
struct LayoutLimits {
  std::chrono::milliseconds time{3'000};
  /// Element layouts and style passes: about three an element for an ordinary
  /// page (10,000 elements take some 30,000), without end for tables in tables.
  int64_t steps = 1'000'000;
};

class LayoutBudget {
 public:
  /// Starts counting; cancel (from any thread) spends what is left at once.
  void start(const LayoutLimits& limits, const std::atomic<bool>* cancel);
  /// Stops counting: from now on every step is free (a page on show restyles as the reader taps).
  void stop() { _active = false; }
  /// One more step; false once the budget is spent, and from then on.
  [[nodiscard]] bool step() {
    if (!_active) {
      return true;
    }
    if (_spent) {
      return false;
    }
    return take();
  }
  [[nodiscard]] bool isSpent() const { return _spent; }
  [[nodiscard]] int64_t getSteps() const { return _steps; }

 private:
  bool take();

  bool _active = false;
  bool _spent = false;
  int64_t _steps = 0;
  int64_t _maxSteps = 0;
  std::chrono::steady_clock::time_point _deadline;
  const std::atomic<bool>* _cancel = nullptr;
};

}  // namespace pw
