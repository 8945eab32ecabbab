/*
 * Runs per-tick callbacks in priority order and then interval timers, each tied to a target
 * pointer that identifies its owner. Removal only marks entries; compactTimers and
 * mergePendingUpdates drop them once _updating is back at 0, so positions hold while callbacks
 * run. During a tick new updates wait in _pendingUpdates, while new timers go straight into the
 * live table. Both record the tick they were added in and are passed over until beginTick has
 * advanced _tick. _timerIndex maps a target to its place in _timerTargets.
 */
#include "engine/core/scheduler.hpp"

#include <algorithm>

#include "engine/base/log.hpp"
#include "engine/core/run_watch.hpp"
#include "engine/core/time.hpp"

namespace pw {

Scheduler::~Scheduler() {
  // Timer callbacks may own objects whose destructors unschedule; let them
  // find an empty scheduler.
  std::vector<TimerTarget> timers = std::move(_timerTargets);
  std::vector<UpdateEntry> updates = std::move(_updates);
  std::vector<UpdateEntry> pending = std::move(_pendingUpdates);
  _timerTargets.clear();
  _updates.clear();
  _pendingUpdates.clear();
  // Index values are positions in _timerTargets, so left-over ones would make findTimerTarget read
  // past the emptied vector.
  _timerIndex.clear();
}

Scheduler::TimerTarget* Scheduler::findTimerTarget(const void* target) {
  const auto it = _timerIndex.find(target);
  if (it == _timerIndex.end()) {
    return nullptr;
  }
  TimerTarget& owner = _timerTargets[it->second];
  // A removed owner can stay in the index until compaction; hiding it lets schedule create a fresh
  // one for the same target during a tick.
  return owner.removed ? nullptr : &owner;
}

const Scheduler::TimerTarget* Scheduler::findTimerTarget(const void* target) const {
  return const_cast<Scheduler*>(this)->findTimerTarget(target);
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
  if (!callback || target == nullptr) {
    logError("Scheduler::schedule: null callback or target for '%s' ignored", key.c_str());
    return;
  }
  TimerTarget* owner = findTimerTarget(target);
  if (owner == nullptr) {
    _timerIndex[target] = _timerTargets.size();
    // The paused argument counts only when the target gets a new entry; further timers share the
    // state the target already has.
    _timerTargets.push_back(TimerTarget{target, {}, paused, false});
    owner = &_timerTargets.back();
  }
  for (const RefPtr<Timer>& timer : owner->timers) {
    if (!timer->removed && timer->key == key) {
      // Only the interval changes: callback, repeat, delay, pause state and time already elapsed
      // stay as they were.
      timer->interval = snapSeconds(std::max(0.0f, interval));
      return;
    }
  }
  RefPtr<Timer> timer = makeRef<Timer>();
  if (!timer) {
    return;
  }
  timer->callback = std::move(callback);
  timer->key = key;
  // A negative interval becomes 0, meaning every tick; snapping makes 0.1f exactly 6 ticks of 1/60
  // s.
  timer->interval = snapSeconds(std::max(0.0f, interval));
  timer->delay = snapSeconds(std::max(0.0f, delay));
  timer->useDelay = timer->delay > 0.0;
  timer->repeat = repeat;
  timer->addedTick = _tick;
  owner->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  TimerTarget* owner = findTimerTarget(target);
  if (owner == nullptr) {
    return;
  }
  for (const RefPtr<Timer>& timer : owner->timers) {
    if (!timer->removed && timer->key == key) {
      timer->removed = true;
      _timersNeedCompact = true;
      break;
    }
  }
  if (_updating == 0) {
    compactTimers();
  }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  const TimerTarget* owner = findTimerTarget(target);
  if (owner == nullptr) {
    return false;
  }
  return std::any_of(owner->timers.begin(), owner->timers.end(),
                     [&](const RefPtr<Timer>& t) { return !t->removed && t->key == key; });
}

void Scheduler::scheduleUpdate(Callback callback, const void* target, int priority, bool paused) {
  if (!callback || target == nullptr) {
    return;
  }
  if (isUpdateScheduled(target)) {
    return;
  }
  UpdateEntry entry{std::move(callback), target, priority, _tick, paused, false};
  // While a callback runs, update holds a reference into _updates, and an insert could move the
  // entries under it.
  if (_updating > 0) {
    _pendingUpdates.push_back(std::move(entry));
    return;
  }
  _pendingUpdates.push_back(std::move(entry));
  mergePendingUpdates();
}

void Scheduler::scheduleUpdate(Node* node, int priority, bool paused) {
  // The node stays alive through its own update even if that removes it.
  scheduleUpdate(
      [node](float dt) {
        const RefPtr<Node> keep(node);
        node->update(dt);
      },
      node, priority, paused);
}

void Scheduler::unscheduleUpdate(const void* target) {
  for (std::vector<UpdateEntry>* list : {&_updates, &_pendingUpdates}) {
    for (UpdateEntry& entry : *list) {
      if (!entry.removed && entry.target == target) {
        // The entry may be the one running now; marking it keeps its callback object alive until
        // the call returns.
        entry.removed = true;
        _updatesNeedCompact = true;
      }
    }
  }
  if (_updating == 0) {
    mergePendingUpdates();
  }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
  for (const std::vector<UpdateEntry>* list : {&_updates, &_pendingUpdates}) {
    for (const UpdateEntry& entry : *list) {
      if (!entry.removed && entry.target == target) {
        return true;
      }
    }
  }
  return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  if (TimerTarget* owner = findTimerTarget(target)) {
    for (const RefPtr<Timer>& timer : owner->timers) {
      timer->removed = true;
    }
    owner->removed = true;
    _timersNeedCompact = true;
  }
  unscheduleUpdate(target);
  if (_updating == 0) {
    compactTimers();
  }
}

void Scheduler::unscheduleAll() {
  for (TimerTarget& owner : _timerTargets) {
    for (const RefPtr<Timer>& timer : owner.timers) {
      timer->removed = true;
    }
    owner.removed = true;
  }
  _timersNeedCompact = true;
  for (std::vector<UpdateEntry>* list : {&_updates, &_pendingUpdates}) {
    for (UpdateEntry& entry : *list) {
      entry.removed = true;
    }
  }
  _updatesNeedCompact = true;
  if (_updating == 0) {
    compactTimers();
    mergePendingUpdates();
  }
}

void Scheduler::pauseTarget(const void* target) {
  if (TimerTarget* owner = findTimerTarget(target)) {
    owner->paused = true;
  }
  for (std::vector<UpdateEntry>* list : {&_updates, &_pendingUpdates}) {
    for (UpdateEntry& entry : *list) {
      if (entry.target == target) {
        entry.paused = true;
      }
    }
  }
}

void Scheduler::resumeTarget(const void* target) {
  if (TimerTarget* owner = findTimerTarget(target)) {
    owner->paused = false;
  }
  for (std::vector<UpdateEntry>* list : {&_updates, &_pendingUpdates}) {
    for (UpdateEntry& entry : *list) {
      if (entry.target == target) {
        entry.paused = false;
      }
    }
  }
}

bool Scheduler::isTargetPaused(const void* target) const {
  // The timer side answers first; an update's flag counts only for a target without timers. The
  // two can differ, since schedule and scheduleUpdate each take their own paused value.
  if (const TimerTarget* owner = findTimerTarget(target)) {
    return owner->paused;
  }
  for (const std::vector<UpdateEntry>* list : {&_updates, &_pendingUpdates}) {
    for (const UpdateEntry& entry : *list) {
      if (!entry.removed && entry.target == target) {
        return entry.paused;
      }
    }
  }
  return false;
}

void Scheduler::update(double dt) {
  ++_updating;
  const float dtf = static_cast<float>(dt);
  // Per-tick updates; entries added meanwhile wait in _pendingUpdates.
  for (size_t i = 0; i < _updates.size(); ++i) {
    UpdateEntry& entry = _updates[i];
    if (entry.removed || entry.paused || entry.addedTick >= _tick) {
      continue;
    }
    // Entries are only marked while updating, never moved, so this stays valid.
    RunWatch::aboutToRun(entry.target);
    entry.callback(dtf);
  }
  // Interval timers; targets added meanwhile are appended and skipped by tick.
  for (size_t i = 0; i < _timerTargets.size(); ++i) {
    for (size_t j = 0;; ++j) {
      // Fetched anew on each pass because a callback may schedule a new target and so reallocate
      // _timerTargets. The test below also stops the loop once a timer has paused or removed its
      // own target.
      TimerTarget& owner = _timerTargets[i];
      if (owner.removed || owner.paused || j >= owner.timers.size()) {
        break;
      }
      // A copy, since a callback that schedules another timer may reallocate owner.timers and
      // leave a reference dangling.
      const RefPtr<Timer> timer = owner.timers[j];
      if (timer->removed || timer->addedTick >= _tick) {
        continue;
      }
      runTimer(i, *timer, dt);
    }
  }
  --_updating;
  compactTimers();
  mergePendingUpdates();
}

void Scheduler::runTimer(size_t ownerIndex, Timer& timer, double dt) {
  const auto fire = [&](double value) {
    ++timer.executed;
    RunWatch::aboutToRun(_timerTargets[ownerIndex].target);
    timer.callback(static_cast<float>(value));  // The caller holds the timer.
  };
  const auto stillRunning = [&] {
    const TimerTarget& owner = _timerTargets[ownerIndex];
    return !timer.removed && !owner.removed && !owner.paused;
  };
  const auto finishIfLast = [&] {
    // The first call is not counted in repeat: with repeat 2, the third call brings executed to 3
    // and ends the timer. A call fired by the delay counts too.
    if (timer.repeat != kRepeatForever && timer.executed > timer.repeat) {
      timer.removed = true;
      _timersNeedCompact = true;
      return true;
    }
    return false;
  };

  timer.elapsed += dt;
  if (timer.useDelay) {
    // Sums of 1/60 can fall just short of the delay, so the tolerance keeps the timer from firing
    // a tick late.
    if (timer.elapsed + kTimeEpsilon < timer.delay) {
      return;
    }
    timer.useDelay = false;
    // Time beyond the delay counts towards the first interval. With a delay of 0.075 s and ticks
    // of 1/60 s, the fifth tick fires and leaves about 0.0083 s.
    timer.elapsed -= timer.delay;
    fire(timer.delay);
    if (finishIfLast() || !stillRunning()) {
      return;
    }
  }
  // With interval 0 the timer fires once per tick with the tick's time.
  const double interval = timer.interval > 0.0 ? timer.interval : timer.elapsed;
  if (interval <= 0.0) {
    return;
  }
  while (timer.elapsed + kTimeEpsilon >= interval) {
    timer.elapsed -= interval;
    fire(interval);
    if (finishIfLast() || !stillRunning()) {
      return;
    }
    // Without this exit, an interval taken from a tick of 1e-9 s or less would pass the loop test
    // again and fire more than once in the tick.
    if (timer.elapsed <= kTimeEpsilon && timer.interval <= 0.0) {
      timer.elapsed = 0.0;
      return;
    }
  }
}

void Scheduler::compactTimers() {
  if (!_timersNeedCompact || _updating > 0) {
    return;
  }
  _timersNeedCompact = false;
  std::vector<TimerTarget> dropped;
  size_t out = 0;
  for (size_t i = 0; i < _timerTargets.size(); ++i) {
    TimerTarget& owner = _timerTargets[i];
    std::erase_if(owner.timers, [](const RefPtr<Timer>& t) { return t->removed; });
    if (owner.removed || owner.timers.empty()) {
      dropped.push_back(std::move(owner));
      continue;
    }
    if (out != i) {
      // Closes gaps in order: when B is dropped from A, B, C, C moves from position 2 to 1, so the
      // index is rebuilt below.
      _timerTargets[out] = std::move(owner);
    }
    ++out;
  }
  _timerTargets.resize(out);
  _timerIndex.clear();
  for (size_t i = 0; i < _timerTargets.size(); ++i) {
    _timerIndex[_timerTargets[i].target] = i;
  }
  // `dropped` dies here, after the tables are consistent again.
}

// Keeps _updates sorted by priority, which the binary search below relies on; pending entries
// removed before they were merged are skipped.
void Scheduler::mergePendingUpdates() {
  if (_updating > 0) {
    return;
  }
  if (_updatesNeedCompact) {
    std::erase_if(_updates, [](const UpdateEntry& e) { return e.removed; });
    _updatesNeedCompact = false;
  }
  if (_pendingUpdates.empty()) {
    return;
  }
  std::vector<UpdateEntry> pending = std::move(_pendingUpdates);
  _pendingUpdates.clear();
  for (UpdateEntry& entry : pending) {
    if (entry.removed) {
      continue;
    }
    // Stable: after every entry of the same priority.
    const auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry.priority,
                                      [](int p, const UpdateEntry& e) { return p < e.priority; });
    // With priorities 0, 0, 5 in the list, a new entry of priority 0 lands at index 2, after its
    // equals.
    _updates.insert(pos, std::move(entry));
  }
}

}  // namespace pw
