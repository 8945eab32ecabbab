#pragma once
// The scene-graph node: a transform, colour and opacity, an ordered list of
// owned children, and the node's actions, timers and listeners. The tree owns
// its children; every other pointer to a node is an observer.

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/types.hpp"

namespace pw {

class Action;
class Renderer;
class Scene;
class Touch;

/// A timer's repeat count that never ends.
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Node : public Ref {
 public:
  /// A new empty node (anchor (0,0), size 0).
  [[nodiscard]] static RefPtr<Node> create();
  Node();
  ~Node() override;

  /// Second construction step; subclasses build their content here.
  virtual bool init() { return true; }

  // --- transform -----------------------------------------------------------
  /// Position of the anchor point in the parent's space.
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  [[nodiscard]] const Vec2& getPosition() const { return _position; }
  void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
  void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
  [[nodiscard]] float getPositionX() const { return _position.x; }
  [[nodiscard]] float getPositionY() const { return _position.y; }

  /// Anchor in units of the content size ((0,0) bottom-left, (1,1) top-right).
  virtual void setAnchorPoint(const Vec2& anchor);
  [[nodiscard]] const Vec2& getAnchorPoint() const { return _anchorPoint; }
  /// The anchor in local points (anchor · content size).
  [[nodiscard]] Vec2 getAnchorPointInPoints() const;

  /// Untransformed size of the node's own content.
  virtual void setContentSize(const Size& size);
  [[nodiscard]] const Size& getContentSize() const { return _contentSize; }

  /// Sets both scale factors.
  virtual void setScale(float scale);
  void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  /// The x scale (same as y for uniformly scaled nodes).
  [[nodiscard]] float getScale() const { return _scaleX; }
  [[nodiscard]] float getScaleX() const { return _scaleX; }
  [[nodiscard]] float getScaleY() const { return _scaleY; }

  /// Rotation in degrees, clockwise positive.
  virtual void setRotation(float degrees);
  [[nodiscard]] float getRotation() const { return _rotation; }

  /// When set, the position names the bottom-left corner instead of the anchor.
  void setIgnoreAnchorPointForPosition(bool ignore);
  [[nodiscard]] bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

  /// The transform from this node's space into its parent's.
  [[nodiscard]] const AffineTransform& getNodeToParentTransform() const;
  [[nodiscard]] AffineTransform getParentToNodeTransform() const;
  /// The transform from this node's space into the root's (the scene's).
  [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
  [[nodiscard]] AffineTransform getWorldToNodeTransform() const;
  /// World point to local point ((0,0) is the bottom-left corner).
  [[nodiscard]] Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  /// Local point to world point.
  [[nodiscard]] Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  /// World point to a point relative to the anchor.
  [[nodiscard]] Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  /// Point relative to the anchor to world point.
  [[nodiscard]] Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  /// A touch's location in this node's space.
  [[nodiscard]] Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  /// The axis-aligned box of the transformed content rectangle, in parent space.
  [[nodiscard]] Rect getBoundingBox() const;
  /// Whether a world point falls on the content rectangle. A node that covers no area (an empty
  /// content size, or a scale of 0 on itself or an ancestor, so its transform cannot be inverted) is
  /// hit nowhere.
  [[nodiscard]] bool hitTest(const Vec2& worldPoint) const;
  /// Whether a point of the parent's space falls in the bounding box; a node that covers no area is
  /// hit nowhere.
  [[nodiscard]] bool boundingBoxContains(const Vec2& parentPoint) const;

  // --- appearance ------------------------------------------------------------
  /// Invisible nodes and their subtrees are not drawn (they still get touches).
  virtual void setVisible(bool visible);
  [[nodiscard]] bool isVisible() const { return _visible; }

  /// The node's own opacity (0-255) and colour, before any cascade.
  virtual void setOpacity(uint8_t opacity);
  [[nodiscard]] uint8_t getOpacity() const { return _realOpacity; }
  /// Opacity after the parent's cascade: real · parentDisplayed / 255.
  [[nodiscard]] uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
  virtual void setColor(const Color3B& color);
  [[nodiscard]] const Color3B& getColor() const { return _realColor; }
  [[nodiscard]] const Color3B& getDisplayedColor() const { return _displayedColor; }
  /// When enabled, this node's displayed opacity multiplies its children's.
  void setCascadeOpacityEnabled(bool enabled);
  [[nodiscard]] bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
  /// When enabled, this node's displayed colour multiplies its children's.
  void setCascadeColorEnabled(bool enabled);
  [[nodiscard]] bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
  /// Recomputes the displayed opacity from the parent's; overridden by nodes
  /// that cache colours.
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);

  // --- hierarchy -------------------------------------------------------------
  /// Adds and retains a child; equal z keep their order of arrival.
  virtual void addChild(RefPtr<Node> child, int localZOrder = 0, int tag = -1);
  void addChild(RefPtr<Node> child, int localZOrder, const std::string& name);
  /// Removes a child; cleanup stops its actions and timers for good.
  virtual void removeChild(Node* child, bool cleanup = true);
  /// Removes the first child with the tag or name.
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  /// Removes this node from its parent with cleanup.
  void removeFromParent() { removeFromParentAndCleanup(true); }
  /// Removes this node from its parent; without cleanup it is only paused.
  void removeFromParentAndCleanup(bool cleanup);
  /// Changes a child's z-order (it then counts as the latest arrival).
  void reorderChild(Node* child, int localZOrder);

  /// The first child with the tag, or null.
  [[nodiscard]] Node* getChildByTag(int tag) const;
  template <class T>
  [[nodiscard]] T* getChildByTag(int tag) const {
    return dynamic_cast<T*>(getChildByTag(tag));
  }
  /// The first child with the name, or null.
  [[nodiscard]] Node* getChildByName(const std::string& name) const;
  template <class T>
  [[nodiscard]] T* getChildByName(const std::string& name) const {
    return dynamic_cast<T*>(getChildByName(name));
  }
  /// The children in drawing order (by z, then arrival).
  [[nodiscard]] const std::vector<Node*>& getChildren() const;
  [[nodiscard]] size_t getChildrenCount() const { return _children.size(); }
  [[nodiscard]] Node* getParent() const { return _parent; }
  /// The scene this node is in, or null.
  [[nodiscard]] Scene* getScene() const;

  /// Z-order among siblings; higher is drawn later (in front).
  virtual void setLocalZOrder(int z);
  [[nodiscard]] int getLocalZOrder() const { return _localZOrder; }
  /// Tag and name identify a node for getChildByTag / getChildByName (default -1, "").
  void setTag(int tag) { _tag = tag; }
  [[nodiscard]] int getTag() const { return _tag; }
  void setName(const std::string& name) { _name = name; }
  [[nodiscard]] const std::string& getName() const { return _name; }

  // --- lifecycle ---------------------------------------------------------------
  /// True between onEnter and onExit (the node is in the running scene).
  [[nodiscard]] bool isRunning() const { return _running; }
  /// Called when the node joins the running scene; resumes its actions and timers.
  virtual void onEnter();
  /// Called when a transition into this node's scene has finished.
  virtual void onEnterTransitionDidFinish();
  /// Called when a transition out of this node's scene starts.
  virtual void onExitTransitionDidStart();
  /// Called when the node leaves the running scene; pauses its actions and timers.
  virtual void onExit();
  /// Stops the node's actions and timers and those of its subtree.
  virtual void cleanup();

  // --- actions -----------------------------------------------------------------
  /// Starts an action on this node (its start values are taken now); returns it.
  Action* runAction(RefPtr<Action> action);
  /// Removes the action without calling its stop().
  void stopAction(Action* action);
  /// Removes the first action with the tag, every one, or all (none gets stop()).
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  void stopAllActions();
  [[nodiscard]] Action* getActionByTag(int tag) const;
  [[nodiscard]] size_t getNumberOfRunningActions() const;

  // --- scheduling ----------------------------------------------------------------
  using TimerCallback = std::function<void(float)>;
  /// Calls update(dt) every tick, after all actions; priority orders updates.
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  /// Calls the callback every interval seconds (0 = every tick), repeat + 1
  /// times after an initial delay; the key names it for unschedule.
  void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
  void schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
  }
  void schedule(TimerCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, kRepeatForever, 0.0f, key);
  }
  /// Calls the callback once after delay seconds.
  void scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.0f, 0, delay, key);
  }
  /// Removes the timer with the key; safe from inside any callback.
  void unschedule(const std::string& key);
  [[nodiscard]] bool isScheduled(const std::string& key) const;
  /// Member-function timers, keyed by the method (as classic selectors are).
  template <class T>
  void schedule(void (T::*method)(float), float interval = 0.0f, unsigned repeat = kRepeatForever,
                float delay = 0.0f) {
    T* self = static_cast<T*>(this);
    schedule([self, method](float dt) { (self->*method)(dt); }, interval, repeat, delay, methodKey(method));
  }
  template <class T>
  void scheduleOnce(void (T::*method)(float), float delay) {
    schedule(method, 0.0f, 0, delay);
  }
  template <class T>
  void unschedule(void (T::*method)(float)) {
    unschedule(methodKey(method));
  }
  template <class T>
  [[nodiscard]] bool isScheduled(void (T::*method)(float)) const {
    return isScheduled(methodKey(method));
  }
  /// Removes every timer and the per-tick update of this node.
  void unscheduleAllCallbacks();

  /// Pauses this node's actions, timers and listeners (not its children's).
  virtual void pause();
  virtual void resume();
  /// The per-tick hook called after scheduleUpdate.
  virtual void update(float dt);

  // --- drawing -------------------------------------------------------------------
  /// Draws the subtree: children with z < 0, then this node, then the rest.
  virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);
  /// Draws this node alone with its world transform (nothing for a plain node).
  virtual void draw(Renderer& renderer, const AffineTransform& world);

  /// Order in which the node was last added or reordered (for stable z sorts).
  [[nodiscard]] uint64_t getOrderOfArrival() const { return _orderOfArrival; }
  /// Sorts the children by z-order then arrival if anything changed.
  void sortAllChildren() const;

 protected:
  /// Called after this node is removed from its parent (cleanup already done).
  virtual void onRemovedFromParent() {}
  void setParent(Node* parent) { _parent = parent; }
  void markTransformDirty() { _transformDirty = true; }

 private:
  friend class ActionManager;
  friend class Scheduler;

  template <class M>
  static std::string methodKey(M method) {
    std::string key("\x01method:");
    key.append(reinterpret_cast<const char*>(&method), sizeof(method));
    return key;
  }
  void detachChild(size_t index, bool cleanup);
  [[nodiscard]] bool isPausedForScheduling() const { return !_running || _paused; }

  Vec2 _position;
  Vec2 _anchorPoint;
  Size _contentSize;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  float _rotation = 0.0f;
  mutable AffineTransform _transform;
  mutable bool _transformDirty = true;
  bool _ignoreAnchorPointForPosition = false;
  bool _visible = true;
  bool _running = false;
  bool _paused = false;
  bool _cascadeOpacityEnabled = false;
  bool _cascadeColorEnabled = false;
  mutable bool _reorderChildDirty = false;
  uint8_t _realOpacity = 255;
  uint8_t _displayedOpacity = 255;
  Color3B _realColor = Color3B::WHITE;
  Color3B _displayedColor = Color3B::WHITE;
  int _localZOrder = 0;
  int _tag = -1;
  uint64_t _orderOfArrival = 0;
  std::string _name;
  mutable std::vector<Node*> _children;
  Node* _parent = nullptr;
  int _actionSlot = -1;  // Index of this node's entry in the action manager.
};

}  // namespace pw
