/*
 * Keeps listeners in one list and, for each event, ranks those of its type and calls them in turn
 * until one stops the event or swallows the touch. While any dispatch runs, a new listener waits
 * in _pendingListeners and a removed one only loses its _registered flag; the outermost
 * endDispatch then brings the lists up to date. Every dispatch must pair beginDispatch with
 * endDispatch, since the depth they count also picks the ranking storage. Touches are remembered
 * by id from begin to end, while the claims on them are kept in the listeners.
 */
#include "engine/core/event_dispatcher.hpp"

#include <algorithm>

#include "engine/base/log.hpp"
#include "engine/core/node.hpp"

namespace pw {
namespace {

// Numbers nodes in drawing order: children with z < 0, the node, the rest.
void numberInDrawingOrder(const Node* node, std::vector<std::pair<const Node*, int>>& order, int& next) {
  // Relies on children with negative z coming first, because the first loop stops at the first
  // child with z of 0 or more. Children with z -1, 0 and 2 get numbers 0, 2 and 3, and the node
  // itself gets 1.
  const std::vector<Node*>& children = node->getChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
    numberInDrawingOrder(children[i], order, next);
  }
  order.emplace_back(node, next++);
  for (; i < children.size(); ++i) {
    numberInDrawingOrder(children[i], order, next);
  }
}

// Stable, and in place (std::stable_sort takes a buffer from the heap): the lists are short.
template <class T, class Less>
void sortStably(std::vector<T>& items, Less less) {
  // An insertion sort: an item moves forward only while it is strictly less than its neighbour, so
  // equal items keep the order in which they were added. The comparison must therefore give false
  // for equals.
  for (size_t i = 1; i < items.size(); ++i) {
    for (size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) {
      std::swap(items[j], items[j - 1]);
    }
  }
}

}  // namespace

EventDispatcher::~EventDispatcher() {
  // The locals are released at the end of this body, while the members still exist. If freeing a
  // callback's captures calls back into the dispatcher, it finds empty lists, not half-destroyed
  // ones.
  std::vector<RefPtr<EventListener>> listeners = std::move(_listeners);
  std::vector<RefPtr<EventListener>> pending = std::move(_pendingListeners);
  _listeners.clear();
  _pendingListeners.clear();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node) {
  if (!listener || node == nullptr) {
    logError("EventDispatcher: null listener or node ignored");
    return;
  }
  if (listener->_registered) {
    logError("EventDispatcher: listener added twice; ignored");
    return;
  }
  // The pointer does not keep the node alive, so the node's listeners have to be removed before
  // the node is destroyed.
  listener->_node = node;
  listener->_fixedPriority = 0;
  // During a dispatch the listener goes to the pending list, so it hears neither the current event
  // nor one sent from inside a handler.
  listener->_registered = true;
  listener->_paused = false;
  (_dispatching > 0 ? _pendingListeners : _listeners).push_back(std::move(listener));
}

void EventDispatcher::addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority) {
  // Priority 0 is refused because it is the value scene-graph listeners carry; fixed ones must
  // fall clearly before or after them.
  if (!listener || priority == 0) {
    logError("EventDispatcher: null listener or fixed priority 0 ignored");
    return;
  }
  if (listener->_registered) {
    logError("EventDispatcher: listener added twice; ignored");
    return;
  }
  listener->_node = nullptr;
  listener->_fixedPriority = priority;
  listener->_registered = true;
  listener->_paused = false;
  (_dispatching > 0 ? _pendingListeners : _listeners).push_back(std::move(listener));
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (listener == nullptr || !listener->_registered) {
    return;
  }
  // Clearing the flag silences the listener at once, as isDeliverable tests it before each call.
  // Its place in the list is given up later.
  listener->_registered = false;
  _needsCompact = true;
  // With no dispatch running, endDispatch leaves the depth at 0 and just does the cleanup.
  if (_dispatching == 0) {
    endDispatch();
  }
}

void EventDispatcher::forEachInSubtree(Node* node, bool recursive, void (*fn)(EventListener&)) {
  // Both lists are searched so that a listener added earlier in the same dispatch is found too.
  // Every node visited costs a full scan of them.
  for (std::vector<RefPtr<EventListener>>* list : {&_listeners, &_pendingListeners}) {
    for (const RefPtr<EventListener>& listener : *list) {
      if (listener->_registered && listener->_node == node) {
        fn(*listener);
      }
    }
  }
  if (!recursive) {
    return;
  }
  for (Node* child : node->getChildren()) {
    forEachInSubtree(child, true, fn);
  }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (node == nullptr) {
    return;
  }
  bool any = false;
  for (std::vector<RefPtr<EventListener>>* list : {&_listeners, &_pendingListeners}) {
    for (const RefPtr<EventListener>& listener : *list) {
      if (listener->_node == node) {
        any = true;
      }
    }
  }
  // A node without listeners does not ask for a cleanup, so taking down a plain subtree leaves the
  // lists alone.
  if (any) {
    forEachInSubtree(node, false, [](EventListener& l) { l._registered = false; });
    _needsCompact = true;
  }
  if (recursive) {
    for (Node* child : node->getChildren()) {
      removeEventListenersForTarget(child, true);
    }
  }
  if (_dispatching == 0 && _needsCompact) {
    endDispatch();
  }
}

void EventDispatcher::removeAllEventListeners() {
  for (std::vector<RefPtr<EventListener>>* list : {&_listeners, &_pendingListeners}) {
    for (const RefPtr<EventListener>& listener : *list) {
      listener->_registered = false;
    }
  }
  _needsCompact = true;
  if (_dispatching == 0) {
    endDispatch();
  }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  // Without listeners there is nothing to mark, which saves walking the subtree.
  if (node == nullptr || (_listeners.empty() && _pendingListeners.empty())) {
    return;
  }
  // Marks just the listeners present now; one added to the node afterwards starts unpaused.
  forEachInSubtree(node, recursive, [](EventListener& l) { l._paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  if (node == nullptr || (_listeners.empty() && _pendingListeners.empty())) {
    return;
  }
  forEachInSubtree(node, recursive, [](EventListener& l) { l._paused = false; });
}

size_t EventDispatcher::getListenerCount() const {
  size_t count = 0;
  for (const std::vector<RefPtr<EventListener>>* list : {&_listeners, &_pendingListeners}) {
    for (const RefPtr<EventListener>& listener : *list) {
      // Pending listeners count, while removed ones still awaiting cleanup do not.
      if (listener->_registered) {
        ++count;
      }
    }
  }
  return count;
}

bool EventDispatcher::isDeliverable(const EventListener& listener) {
  if (!listener._registered || !listener._enabled || listener._paused) {
    return false;
  }
  // Asked right before each call, so a pause, removal or exit made by one handler already holds
  // for the next listener. A fixed-priority listener has no node that could stop running.
  return listener._node == nullptr || listener._node->isRunning();
}

const std::vector<RefPtr<EventListener>>& EventDispatcher::sortedListeners(EventListener::Type type) {
  // beginDispatch has already run, so the outermost event uses slot 0 and one sent from its
  // handler uses slot 1. The slots are held by pointer: a nested event may grow _rankings without
  // moving the list the outer loop is walking.
  const auto depth = static_cast<size_t>(std::max(0, _dispatching - 1));
  while (_rankings.size() <= depth) {
    _rankings.push_back(std::make_unique<Ranking>());
  }
  Ranking& ranking = *_rankings[depth];
  std::vector<RefPtr<EventListener>>& result = ranking.listeners;
  result.clear();
  ranking.sceneGraph.clear();
  ranking.fixedAbove.clear();
  // The ranking holds its own references, so a listener removed by a handler stays alive until the
  // event is over.
  for (const RefPtr<EventListener>& listener : _listeners) {
    if (listener->_type != type || !listener->_registered) {
      continue;
    }
    if (listener->_node != nullptr) {
      ranking.sceneGraph.push_back(listener);
    } else {
      (listener->_fixedPriority < 0 ? result : ranking.fixedAbove).push_back(listener);
    }
  }
  const auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
    return a->_fixedPriority < b->_fixedPriority;
  };
  // Fixed priorities 10, -1, 3 and -5 end up as -5, -1, the scene-graph listeners, then 3 and 10.
  sortStably(result, byPriority);
  sortStably(ranking.fixedAbove, byPriority);

  if (!ranking.sceneGraph.empty() && _sceneRoot != nullptr) {
    std::vector<std::pair<const Node*, int>>& order = ranking.drawingOrder;
    order.clear();
    int next = 0;
    numberInDrawingOrder(_sceneRoot, order, next);
    // Sorted by node address, which lets rank find a node's drawing number by binary search.
    std::sort(order.begin(), order.end());
    // -1: a node outside the shown tree, which cannot be touched.
    const auto rank = [&order](const Node* node) {
      const auto it = std::lower_bound(order.begin(), order.end(), std::pair<const Node*, int>{node, 0},
                                       [](const auto& a, const auto& b) { return a.first < b.first; });
      return it != order.end() && it->first == node ? it->second : -1;
    };
    std::erase_if(ranking.sceneGraph, [&](const RefPtr<EventListener>& l) { return rank(l->_node) < 0; });
    // The higher drawing number goes first, so a child numbered 3 hears the event before its
    // parent numbered 1. Listeners on the same node keep the order they were added in.
    sortStably(ranking.sceneGraph, [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
      return rank(a->_node) > rank(b->_node);
    });
    result.insert(result.end(), ranking.sceneGraph.begin(), ranking.sceneGraph.end());
    ranking.sceneGraph.clear();
  }
  result.insert(result.end(), ranking.fixedAbove.begin(), ranking.fixedAbove.end());
  ranking.fixedAbove.clear();
  return result;
}

void EventDispatcher::endDispatch() {
  if (_dispatching > 0) {
    // The listeners it ranked are not held past their event.
    if (static_cast<size_t>(_dispatching) <= _rankings.size()) {
      _rankings[static_cast<size_t>(_dispatching - 1)]->listeners.clear();
    }
    --_dispatching;
  }
  // A nested dispatch stops here; the lists change only when the outermost one ends.
  if (_dispatching > 0) {
    return;
  }
  if (_needsCompact) {
    // Lowered before any listener is released, so a removal triggered by that release can raise it
    // again.
    _needsCompact = false;
    std::vector<RefPtr<EventListener>> removed;
    for (RefPtr<EventListener>& listener : _listeners) {
      if (!listener->_registered) {
        removed.push_back(std::move(listener));
      }
    }
    // Listeners moved to removed leave null slots, hence the null test. Holding them there means
    // that their last reference is not dropped in the middle of this erase.
    std::erase_if(_listeners, [](const RefPtr<EventListener>& l) { return !l || !l->_registered; });
    std::erase_if(_pendingListeners, [](const RefPtr<EventListener>& l) { return !l->_registered; });
    // A removed listener may be added again, so it must not keep claims on old touches or a
    // pointer to a node that may be gone.
    for (const RefPtr<EventListener>& listener : removed) {
      auto* touchListener = listener->_type == EventListener::Type::TouchOneByOne
                                ? static_cast<EventListenerTouchOneByOne*>(listener.get())
                                : nullptr;
      if (touchListener != nullptr) {
        touchListener->_claimedTouches.clear();
      }
      listener->_node = nullptr;
    }
  }
  for (RefPtr<EventListener>& listener : _pendingListeners) {
    _listeners.push_back(std::move(listener));
  }
  _pendingListeners.clear();
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, const Vec2& location) {
  if (phase == TouchPhase::Began) {
    _touches.insert_or_assign(touchId, Touch(touchId, location));
    // Ids are reused. If touch 0 ended while input was disabled, its claim is still stored;
    // without this step the old claimant would also get the moves of the new touch 0.
    for (const RefPtr<EventListener>& listener : _listeners) {
      if (listener->_type != EventListener::Type::TouchOneByOne) {
        continue;
      }
      std::erase(static_cast<EventListenerTouchOneByOne&>(*listener)._claimedTouches, touchId);
    }
  } else {
    const auto it = _touches.find(touchId);
    if (it == _touches.end()) {
      return;  // A touch that began while input was off.
    }
    it->second.moveTo(location);
  }
  // Map entries do not move when others are inserted, so the reference holds even if a handler
  // begins another touch.
  Touch& touch = _touches.at(touchId);
  // Disabling input stops delivery only; the record of which touches are down is still kept up to
  // date.
  if (_enabled) {
    beginDispatch();
    Event event(Event::Type::Touch);
    for (const RefPtr<EventListener>& listener : sortedListeners(EventListener::Type::TouchOneByOne)) {
      if (!isDeliverable(*listener)) {
        continue;
      }
      auto& touchListener = static_cast<EventListenerTouchOneByOne&>(*listener);
      const RefPtr<Node> keep(listener->_node);  // A handler may remove its own node.
      event.setCurrentTarget(listener->_node);
      bool claimedHere = false;
      if (phase == TouchPhase::Began) {
        if (!touchListener.onTouchBegan) {
          continue;
        }
        claimedHere = touchListener.onTouchBegan(&touch, &event);
        // A handler may remove its own listener while claiming. No claim is stored then, but the
        // touch is still swallowed if the listener swallows.
        if (claimedHere && touchListener._registered) {
          touchListener._claimedTouches.push_back(touchId);
        }
      } else {
        auto& claims = touchListener._claimedTouches;
        const auto claim = std::find(claims.begin(), claims.end(), touchId);
        if (claim == claims.end()) {
          continue;
        }
        claimedHere = true;
        // The claim is dropped before the handler runs, because the handler may change the claims
        // and leave the iterator stale.
        if (phase != TouchPhase::Moved) {
          claims.erase(claim);
        }
        const auto& handler = phase == TouchPhase::Moved   ? touchListener.onTouchMoved
                              : phase == TouchPhase::Ended ? touchListener.onTouchEnded
                                                           : touchListener.onTouchCancelled;
        if (handler) {
          handler(&touch, &event);
        }
      }
      // A swallowing listener that did not claim the touch lets it pass on to those behind.
      if ((claimedHere && touchListener._swallowTouches) || event.isStopped()) {
        break;
      }
    }
    endDispatch();
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    _touches.erase(touchId);
  }
}

std::vector<std::pair<int, Vec2>> EventDispatcher::getTouchesDown() const {
  std::vector<std::pair<int, Vec2>> down;
  // The map is ordered, so the touches come out by ascending id.
  for (const auto& [id, touch] : _touches) {
    down.emplace_back(id, touch.getLocation());
  }
  return down;
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (!_enabled) {
    return;
  }
  beginDispatch();
  Event event(Event::Type::Keyboard);
  for (const RefPtr<EventListener>& listener : sortedListeners(EventListener::Type::Keyboard)) {
    if (!isDeliverable(*listener)) {
      continue;
    }
    auto& keyListener = static_cast<EventListenerKeyboard&>(*listener);
    const RefPtr<Node> keep(listener->_node);  // A handler may remove its own node.
    event.setCurrentTarget(listener->_node);
    // Keys have no claims: a release goes to every deliverable listener in turn, whether or not it
    // handled the press, until one stops the event.
    const auto& handler = pressed ? keyListener.onKeyPressed : keyListener.onKeyReleased;
    if (handler) {
      handler(key, &event);
    }
    if (event.isStopped()) {
      break;
    }
  }
  endDispatch();
}

void EventDispatcher::dispatchScroll(const Vec2& location, float scrollX, float scrollY) {
  if (!_enabled) {
    return;
  }
  beginDispatch();
  Event event(Event::Type::Mouse);
  for (const RefPtr<EventListener>& listener : sortedListeners(EventListener::Type::Mouse)) {
    if (!isDeliverable(*listener)) {
      continue;
    }
    auto& mouseListener = static_cast<EventListenerMouse&>(*listener);
    const RefPtr<Node> keep(listener->_node);  // A handler may remove its own node.
    event.setCurrentTarget(listener->_node);
    // The pointer's location is not tested against the node; the callback has to do that itself.
    if (mouseListener.onMouseScroll) {
      mouseListener.onMouseScroll(location, scrollX, scrollY, &event);
    }
    if (event.isStopped()) {
      break;
    }
  }
  endDispatch();
}

}  // namespace pw
