#pragma once
// A window for test tools into what the engine keeps alive and runs: the
// number of live nodes, and a watcher told the target of every action step,
// per-tick update and timer call just before it runs. With no watcher set
// the cost is one counter and one test per call.

#include <cstddef>
#include <functional>

namespace pw {

class Node;

class RunWatch {
 public:
  using Watcher = std::function<void(const void* target)>;

  RunWatch() = delete;

  /// Nodes constructed and not yet destroyed.
  [[nodiscard]] static size_t getLiveNodeCount();
  /// Whether p is a live node (true only for nodes made while tracking was on).
  [[nodiscard]] static bool isLiveNode(const void* p);
  /// Starts or stops remembering the address of every node made from now on.
  static void setNodeTracking(bool on);

  /// Called with the target before every action step, update and timer call; empty: none.
  static void setWatcher(Watcher watcher);

  // The engine's side.
  static void nodeMade(const Node* node);
  static void nodeGone(const Node* node);
  static void aboutToRun(const void* target) {
    if (_watching) {
      notify(target);
    }
  }

 private:
  static void notify(const void* target);
  static inline bool _watching = false;
};

}  // namespace pw
