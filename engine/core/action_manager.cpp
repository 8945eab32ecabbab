/*
 * Steps the actions attached to nodes, with one entry per target and a list of items in it. A node
 * keeps the index of its entry in _actionSlot, so finding it takes no search, but moving an entry
 * means rewriting that slot. Removal leaves holes, a null action or an entry marked removed, which
 * _holes counts. compact closes them, but not during update, so the indexes update walks by stay
 * valid while actions add and remove others.
 */
#include "engine/core/action_manager.hpp"

#include <algorithm>

#include "engine/base/log.hpp"
#include "engine/core/actions/action.hpp"
#include "engine/core/node.hpp"
#include "engine/core/run_watch.hpp"

namespace pw {

ActionManager::~ActionManager() {
  // Releasing targets can destroy nodes whose destructors call back in; let
  // them find an empty manager.
  std::vector<Entry> entries = std::move(_entries);
  _entries.clear();
  for (Entry& entry : entries) {
    if (entry.target) {
      entry.target->_actionSlot = -1;
    }
  }
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
  if (target == nullptr || target->_actionSlot < 0) {
    return nullptr;
  }
  const auto slot = static_cast<size_t>(target->_actionSlot);
  if (slot >= _entries.size()) {
    return nullptr;
  }
  auto& entry = const_cast<Entry&>(_entries[slot]);
  // The slot alone is not enough: the entry must be live and hold this very node.
  if (entry.removed || entry.target.get() != target) {
    return nullptr;
  }
  return &entry;
}

// The paused argument counts only when the target gets a new entry; an existing entry keeps its
// own state.
void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
  if (!action || target == nullptr) {
    logError("ActionManager::addAction: null action or target ignored");
    return;
  }
  Entry* entry = findEntry(target);
  if (entry == nullptr) {
    target->_actionSlot = static_cast<int>(_entries.size());
    _entries.push_back(Entry{RefPtr<Node>(target), {}, paused, false});
    entry = &_entries.back();
  }
  Action* raw = action.get();
  // Stamped with the current tick, so update does not step the action while _tick still has this
  // value. It is stored before it starts, so that it can already be found from startWithTarget.
  entry->items.push_back(Item{std::move(action), _tick});
  raw->startWithTarget(target);
}

void ActionManager::removeItemAt(Entry& entry, size_t index) {
  // Moved out rather than erased, so later items keep their index. The action is released at the
  // end of the function, once the entry is up to date.
  RefPtr<Action> dropped = std::move(entry.items[index].action);
  if (dropped) {
    dropped->markRemoved();
  }
  ++_holes;
  const bool empty = std::none_of(entry.items.begin(), entry.items.end(),
                                  [](const Item& item) { return static_cast<bool>(item.action); });
  if (empty) {
    removeEntry(entry);
  }
}

void ActionManager::removeEntry(Entry& entry) {
  entry.removed = true;
  ++_holes;
  if (entry.target) {
    entry.target->_actionSlot = -1;
  }
  // Destroyed after the entry is consistent: releasing may delete the node.
  std::vector<Item> items = std::move(entry.items);
  entry.items.clear();
  RefPtr<Node> target = std::move(entry.target);
}

void ActionManager::removeAction(Action* action) {
  if (action == nullptr) {
    return;
  }
  Entry* entry = findEntry(action->getOriginalTarget());
  if (entry == nullptr) {
    return;
  }
  for (size_t i = 0; i < entry->items.size(); ++i) {
    if (entry->items[i].action.get() == action) {
      removeItemAt(*entry, i);
      break;
    }
  }
  compactIfWorthIt();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* entry = findEntry(target);
  if (entry == nullptr) {
    return;
  }
  for (size_t i = 0; i < entry->items.size(); ++i) {
    const RefPtr<Action>& action = entry->items[i].action;
    if (action && action->getTag() == tag) {
      removeItemAt(*entry, i);
      break;
    }
  }
  compactIfWorthIt();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Entry* entry = findEntry(target);
  if (entry == nullptr) {
    return;
  }
  // Removing the last action also removes the entry, which ends the loop.
  for (size_t i = 0; i < entry->items.size() && !entry->removed; ++i) {
    const RefPtr<Action>& action = entry->items[i].action;
    if (action && action->getTag() == tag) {
      removeItemAt(*entry, i);
    }
  }
  compactIfWorthIt();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* entry = findEntry(target);
  if (entry == nullptr) {
    return;
  }
  removeEntry(*entry);
  compactIfWorthIt();
}

void ActionManager::removeAllActions() {
  for (size_t i = 0; i < _entries.size(); ++i) {
    if (!_entries[i].removed) {
      removeEntry(_entries[i]);
    }
  }
  compactIfWorthIt();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  const Entry* entry = findEntry(target);
  if (entry == nullptr) {
    return nullptr;
  }
  for (const Item& item : entry->items) {
    if (item.action && item.action->getTag() == tag) {
      return item.action.get();
    }
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Entry* entry = findEntry(target);
  if (entry == nullptr) {
    return 0;
  }
  return static_cast<size_t>(std::count_if(entry->items.begin(), entry->items.end(),
                                           [](const Item& item) { return static_cast<bool>(item.action); }));
}

size_t ActionManager::getTargetCount() const {
  return static_cast<size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* entry = findEntry(target)) {
    entry->paused = true;
  }
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* entry = findEntry(target)) {
    entry->paused = false;
  }
}

void ActionManager::update(double dt) {
  ++_updating;
  // Entries and items are visited by index: actions may add entries and
  // items (appended, so the vectors may move) or remove them (left as holes
  // until the compaction below).
  for (size_t i = 0; i < _entries.size(); ++i) {
    if (_entries[i].removed || _entries[i].paused) {
      continue;
    }
    const RefPtr<Node> target = _entries[i].target;  // Alive until its actions are stepped.
    // No condition in the loop head: the entry is fetched again on each pass, since a step may
    // have moved the vectors, paused the target or removed the entry.
    for (size_t j = 0;; ++j) {
      Entry& entry = _entries[i];
      if (entry.removed || entry.paused || j >= entry.items.size()) {
        break;
      }
      Item& item = entry.items[j];
      if (!item.action || item.addedTick >= _tick) {
        continue;
      }
      // Keeps the action alive should its own step remove it.
      const RefPtr<Action> action = item.action;
      RunWatch::aboutToRun(target.get());
      action->step(dt);
      Entry& after = _entries[i];
      if (after.removed) {
        break;
      }
      // The step may have removed this action and left a hole at j, so the item is compared before
      // stopping it, and once more after stop(), which can call back in too.
      if (action->isDone() && after.items[j].action == action) {
        action->stop();
        Entry& stopped = _entries[i];
        if (!stopped.removed && stopped.items[j].action == action) {
          removeItemAt(stopped, j);
        }
      }
    }
  }
  // Lowered before compact, which does nothing while an update runs; a nested update leaves the
  // work to the outermost one.
  --_updating;
  if (_holes > 0) {
    compact();
  }
}

void ActionManager::compactIfWorthIt() {
  // Outside update a few holes are tolerated, to spare a full pass for each removal: with 100
  // entries compaction starts at 65 holes, with 200 at 101.
  if (_updating == 0 && _holes > 64 && _holes * 2 > _entries.size()) {
    compact();
  }
}

void ActionManager::compact() {
  if (_updating > 0) {
    return;
  }
  size_t out = 0;
  for (size_t i = 0; i < _entries.size(); ++i) {
    Entry& entry = _entries[i];
    if (entry.removed) {
      continue;
    }
    std::erase_if(entry.items, [](const Item& item) { return !item.action; });
    if (out != i) {
      _entries[out] = std::move(entry);
    }
    // Keeps the slot in step with the move: if entry 1 of three was removed, entry 2 moves to
    // index 1 and its node's slot becomes 1. A live entry still has its target, as only
    // removeEntry takes it away.
    _entries[out].target->_actionSlot = static_cast<int>(out);
    ++out;
  }
  _entries.resize(out);
  _holes = 0;
}

}  // namespace pw
