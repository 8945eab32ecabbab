#pragma once
// Steps every running action once per tick, targets and their actions in the
// order they were added. An action added during a tick first steps on the
// next one. Safe against adding and removing actions (and nodes) from inside
// an action's step.

#include <cstdint>
#include <vector>

#include "engine/core/actions/action.hpp"
#include "engine/core/node.hpp"
#include "engine/core/ref.hpp"

namespace pw {

class ActionManager {
 public:
  ActionManager() = default;
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;
  ~ActionManager();

  /// Starts the action on the target (retaining both until it ends or is removed).
  void addAction(RefPtr<Action> action, Node* target, bool paused);
  /// Removes the action without calling stop().
  void removeAction(Action* action);
  /// Removes the first (or every) action with the tag, or all of the target's; no stop().
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
  [[nodiscard]] size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  /// Number of targets that have actions.
  [[nodiscard]] size_t getTargetCount() const;

  /// A paused target's actions keep their progress and do not step.
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  /// Marks the start of a tick: actions added from now on wait for the next one.
  void beginTick() { ++_tick; }
  /// Steps every unpaused action that was added before this tick began.
  void update(double dt);

 private:
  struct Item {
    RefPtr<Action> action;
    uint64_t addedTick = 0;
  };
  struct Entry {
    RefPtr<Node> target;
    std::vector<Item> items;
    bool paused = false;
    bool removed = false;
  };
  [[nodiscard]] Entry* findEntry(const Node* target) const;
  void removeItemAt(Entry& entry, size_t index);
  void removeEntry(Entry& entry);
  void compactIfWorthIt();
  void compact();

  std::vector<Entry> _entries;
  uint64_t _tick = 0;
  size_t _holes = 0;  // Removed entries and items not yet compacted away.
  int _updating = 0;
};

}  // namespace pw
