#pragma once
// Delivers touches and keys to listeners. Order: fixed priorities below 0
// (ascending), then scene-graph listeners front-most first (the node drawn
// last gets the event first), then fixed priorities above 0. Listeners of
// nodes that are not running or are paused are skipped; visibility is not
// checked. Adding or removing listeners (or nodes) from a callback is safe.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/event_listener.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/touch.hpp"
#include "engine/core/types.hpp"

namespace pw {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  /// Registers a listener ranked by the node's place in the drawing order.
  void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
  /// Registers a listener with a fixed priority (must not be 0).
  void addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority);
  /// Removes one listener (it gets no further event, even in the current dispatch).
  void removeEventListener(EventListener* listener);
  /// Removes the node's listeners (and its subtree's when recursive).
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  /// Paused listeners are skipped until resumed (nodes do this on pause and exit).
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);

  /// While disabled (during scene transitions) no event is delivered.
  void setEnabled(bool enabled) { _enabled = enabled; }
  [[nodiscard]] bool isEnabled() const { return _enabled; }

  /// Delivers one phase of a touch at a design-space location.
  void dispatchTouch(TouchPhase phase, int touchId, const Vec2& location);
  /// The ids of the touches that began and have not ended, with where each was last.
  [[nodiscard]] std::vector<std::pair<int, Vec2>> getTouchesDown() const;
  /// Delivers a key press or release.
  void dispatchKey(KeyCode key, bool pressed);
  /// Delivers a mouse-wheel turn with the pointer at a design-space location.
  void dispatchScroll(const Vec2& location, float scrollX, float scrollY);

  /// The scene whose tree ranks scene-graph listeners (set by the director).
  void setSceneRoot(Node* root) { _sceneRoot = root; }
  [[nodiscard]] size_t getListenerCount() const;

 private:
  /// The listeners of a type in the order they hear an event. Built in storage kept for the dispatch
  /// depth (an event sent from inside a handler has its own), so a touch moving every frame allocates
  /// nothing; valid until the dispatch ends.
  [[nodiscard]] const std::vector<RefPtr<EventListener>>& sortedListeners(EventListener::Type type);
  [[nodiscard]] static bool isDeliverable(const EventListener& listener);
  void beginDispatch() { ++_dispatching; }
  void endDispatch();
  void forEachInSubtree(Node* node, bool recursive, void (*fn)(EventListener&));

  struct Ranking {
    std::vector<RefPtr<EventListener>> listeners;
    std::vector<RefPtr<EventListener>> sceneGraph;
    std::vector<RefPtr<EventListener>> fixedAbove;
    std::vector<std::pair<const Node*, int>> drawingOrder;  // by node, once sorted
  };

  std::vector<RefPtr<EventListener>> _listeners;
  std::vector<RefPtr<EventListener>> _pendingListeners;
  std::vector<std::unique_ptr<Ranking>> _rankings;  // by dispatch depth
  std::map<int, Touch> _touches;
  Node* _sceneRoot = nullptr;
  int _dispatching = 0;
  bool _enabled = true;
  bool _needsCompact = false;
};

}  // namespace pw
