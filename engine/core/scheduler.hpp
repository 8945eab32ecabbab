#pragma once
// Per-tick updates and interval timers for targets (usually nodes). Each tick
// runs the updates by priority, then the timers; anything scheduled during a
// tick first runs on the next one. (Un)scheduling from inside a callback is
// safe. Times are kept in double precision, so a 1 s timer fires every 60
// ticks forever.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/ref.hpp"

namespace pw {

class Scheduler {
 public:
  using Callback = std::function<void(float)>;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  /// Schedules (or, for an existing key, re-times) a timer: after delay,
  /// every interval seconds (0 = every tick), repeat + 1 calls in all.
  void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                bool paused, const std::string& key);
  /// Removes the target's timer with that key (safe from inside any callback).
  void unschedule(const std::string& key, const void* target);
  [[nodiscard]] bool isScheduled(const std::string& key, const void* target) const;

  /// Calls callback(dt) once per tick in ascending priority (equal: in order added).
  void scheduleUpdate(Callback callback, const void* target, int priority, bool paused);
  /// Calls node->update(dt) once per tick.
  void scheduleUpdate(Node* node, int priority, bool paused);
  /// Removes the target's per-tick update.
  void unscheduleUpdate(const void* target);
  [[nodiscard]] bool isUpdateScheduled(const void* target) const;

  /// Removes every timer and the update of the target, or of every target.
  void unscheduleAllForTarget(const void* target);
  void unscheduleAll();

  /// A paused target's timers and update neither run nor accumulate time.
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  [[nodiscard]] bool isTargetPaused(const void* target) const;

  /// Marks the start of a tick: callbacks scheduled from now on wait for the next.
  void beginTick() { ++_tick; }
  /// Runs the per-tick updates, then the timers.
  void update(double dt);

 private:
  struct Timer : Ref {
    Callback callback;
    std::string key;
    double interval = 0.0;
    double delay = 0.0;
    double elapsed = 0.0;
    unsigned repeat = kRepeatForever;
    unsigned executed = 0;
    uint64_t addedTick = 0;
    bool useDelay = false;
    bool removed = false;
  };
  struct TimerTarget {
    const void* target = nullptr;
    std::vector<RefPtr<Timer>> timers;
    bool paused = false;
    bool removed = false;
  };
  struct UpdateEntry {
    Callback callback;
    const void* target = nullptr;
    int priority = 0;
    uint64_t addedTick = 0;
    bool paused = false;
    bool removed = false;
  };

  void runTimer(size_t ownerIndex, Timer& timer, double dt);
  void mergePendingUpdates();
  void compactTimers();
  [[nodiscard]] TimerTarget* findTimerTarget(const void* target);
  [[nodiscard]] const TimerTarget* findTimerTarget(const void* target) const;

  std::vector<UpdateEntry> _updates;
  std::vector<UpdateEntry> _pendingUpdates;
  std::vector<TimerTarget> _timerTargets;
  std::unordered_map<const void*, size_t> _timerIndex;
  uint64_t _tick = 0;
  int _updating = 0;
  bool _timersNeedCompact = false;
  bool _updatesNeedCompact = false;
};

}  // namespace pw
