#pragma once
// Listeners for touches (one at a time, with claiming and swallowing) and
// keys. A listener is owned by the event dispatcher once added.

#include <functional>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/types.hpp"

namespace pw {

class Node;
class Touch;

class EventListener : public Ref {
 public:
  enum class Type { TouchOneByOne, Keyboard, Mouse };

  [[nodiscard]] Type getType() const { return _type; }
  /// A disabled listener gets no events.
  void setEnabled(bool enabled) { _enabled = enabled; }
  [[nodiscard]] bool isEnabled() const { return _enabled; }
  /// The node whose drawing order ranks this listener (null for fixed priority).
  [[nodiscard]] Node* getSceneGraphNode() const { return _node; }
  [[nodiscard]] int getFixedPriority() const { return _fixedPriority; }
  [[nodiscard]] bool isRegistered() const { return _registered; }
  [[nodiscard]] bool isPaused() const { return _paused; }

 protected:
  explicit EventListener(Type type) : _type(type) {}

 private:
  friend class EventDispatcher;
  Type _type;
  Node* _node = nullptr;
  int _fixedPriority = 0;
  bool _enabled = true;
  bool _paused = false;
  bool _registered = false;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  [[nodiscard]] static RefPtr<EventListenerTouchOneByOne> create();

  /// Returning true claims the touch: its moves and end then come here.
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  /// A swallowing listener keeps the touches it claims from listeners behind it.
  void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
  [[nodiscard]] bool isSwallowTouches() const { return _swallowTouches; }

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  bool _swallowTouches = false;
  std::vector<int> _claimedTouches;
};

class EventListenerKeyboard : public EventListener {
 public:
  [[nodiscard]] static RefPtr<EventListenerKeyboard> create();

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

/// Mouse-wheel turns over the window, with the pointer's design location
/// (scrollY > 0: the wheel turned away from the user, the content moves down).
class EventListenerMouse : public EventListener {
 public:
  [[nodiscard]] static RefPtr<EventListenerMouse> create();
  std::function<void(const Vec2& location, float scrollX, float scrollY, Event*)> onMouseScroll;

 private:
  EventListenerMouse() : EventListener(Type::Mouse) {}
};

}  // namespace pw
