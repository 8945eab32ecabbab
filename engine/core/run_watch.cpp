/*
 * Keeps process-wide state about nodes and running callbacks: a count that nodeMade and nodeGone
 * adjust on every call, a set of addresses they touch only while tracking is on, and one watcher
 * that notify calls.
 */
#include "engine/core/run_watch.hpp"

#include <unordered_set>

namespace pw {
namespace {

size_t liveNodes = 0;
bool tracking = false;

std::unordered_set<const void*>& trackedNodes() {
  static auto* nodes = new std::unordered_set<const void*>();  // Outlives every static node.
  return *nodes;
}

RunWatch::Watcher& watcher() {
  static auto* w = new RunWatch::Watcher();
  return *w;
}

}  // namespace

size_t RunWatch::getLiveNodeCount() { return liveNodes; }

bool RunWatch::isLiveNode(const void* p) { return tracking && trackedNodes().contains(p); }

void RunWatch::setNodeTracking(bool on) {
  tracking = on;
  if (!on) {
    // Nodes destroyed while tracking is off are not erased, so kept addresses would go stale.
    trackedNodes().clear();
  }
}

void RunWatch::setWatcher(Watcher w) {
  // Tested before the move, which leaves w unspecified.
  _watching = static_cast<bool>(w);
  watcher() = std::move(w);
}

void RunWatch::nodeMade(const Node* node) {
  ++liveNodes;
  if (tracking) {
    trackedNodes().insert(node);
  }
}

void RunWatch::nodeGone(const Node* node) {
  --liveNodes;
  if (tracking) {
    trackedNodes().erase(node);
  }
}

void RunWatch::notify(const void* target) {
  // A copy: the watcher may replace itself.
  const Watcher w = watcher();
  if (w) {
    w(target);
  }
}

}  // namespace pw
