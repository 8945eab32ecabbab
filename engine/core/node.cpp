/*
 * Keeps a tree of nodes, each retained by its parent's child list, and registers actions, timers
 * and listeners with the director's managers under the node as target. Geometry setters mark the
 * local matrix stale, and it is rebuilt when next read; world matrices are composed from the chain
 * of parents. Opacity and colour are instead pushed down to the children as they change. Entering
 * and leaving the running scene passes from parent to child, and the running and paused flags
 * decide whether new actions and timers start paused. Children are sorted lazily, when the list is
 * read or drawn.
 */
#include "engine/core/node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.hpp"
#include "engine/core/action_manager.hpp"
#include "engine/core/actions/action.hpp"
#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/run_watch.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/core/touch.hpp"

namespace pw {
namespace {

// One counter serves all nodes, so a later arrival has the larger number whichever parent it
// joins. Counting starts at 1; 0 belongs to nodes that were never added.
uint64_t nextOrderOfArrival() {
  static uint64_t counter = 0;
  return ++counter;
}

}  // namespace

RefPtr<Node> Node::create() { return makeRef<Node>(); }

Node::Node() { RunWatch::nodeMade(this); }

Node::~Node() {
  RunWatch::nodeGone(this);
  // Children normally leave through removeChild; a node destroyed with its
  // tree still attached (the director purging a scene) lets go of them here.
  for (Node* child : _children) {
    // Cleared before the release because a child with another owner outlives this node and would
    // keep a dangling parent pointer.
    child->_parent = nullptr;
    child->release();
  }
  _children.clear();
  // The director may already be gone when the last nodes die. While it exists, its timers and
  // listeners for this node must be dropped, as they refer to it by plain pointer.
  if (Director* director = Director::peekInstance()) {
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
  }
}

// --- transform -------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
  _position = position;
  _transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
  _anchorPoint = anchor;
  _transformDirty = true;
}

// An anchor of (0.5, 0.5) on a 100 x 40 node gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
  return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& size) {
  _contentSize = size;
  _transformDirty = true;
}

void Node::setScale(float scale) {
  _scaleX = scale;
  _scaleY = scale;
  _transformDirty = true;
}

// Goes through the two virtual setters, so a subclass that overrides them also sees this call.
void Node::setScale(float scaleX, float scaleY) {
  setScaleX(scaleX);
  setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
  _scaleX = scaleX;
  _transformDirty = true;
}

void Node::setScaleY(float scaleY) {
  _scaleY = scaleY;
  _transformDirty = true;
}

void Node::setRotation(float degrees) {
  _rotation = degrees;
  _transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  _ignoreAnchorPointForPosition = ignore;
  _transformDirty = true;
}

// Returns a cached matrix, rebuilt here after a setter marked it stale. The reference points into
// the node, so its contents change at the next rebuild; copy it to keep a value.
const AffineTransform& Node::getNodeToParentTransform() const {
  if (!_transformDirty) {
    return _transform;
  }
  const Vec2 ap = getAnchorPointInPoints();
  float x = _position.x;
  float y = _position.y;
  // Adding the anchor offset puts the unscaled, unrotated node's corner at the position. Scaling
  // and rotation still pivot on the anchor.
  if (_ignoreAnchorPointForPosition) {
    x += ap.x;
    y += ap.y;
  }
  float cosR = 1.0f;
  float sinR = 0.0f;
  if (_rotation != 0.0f) {
    // Negated because the node's rotation is clockwise while the matrix formulas below turn
    // counterclockwise.
    const double radians = -static_cast<double>(_rotation) * std::numbers::pi / 180.0;
    cosR = static_cast<float>(std::cos(radians));
    sinR = static_cast<float>(std::sin(radians));
  }
  AffineTransform t;
  t.a = cosR * _scaleX;
  t.b = sinR * _scaleX;
  t.c = -sinR * _scaleY;
  t.d = cosR * _scaleY;
  // Chooses the translation so that the anchor lands on (x, y). Position (100, 50), size 40 x 20,
  // a centred anchor and scale 2 give ap = (20, 10), tx = 100 - 40 = 60 and ty = 50 - 20 = 30; the
  // anchor then maps to (2 * 20 + 60, 2 * 10 + 30) = (100, 50).
  t.tx = x - (t.a * ap.x + t.c * ap.y);
  t.ty = y - (t.b * ap.x + t.d * ap.y);
  _transform = t;
  _transformDirty = false;
  return _transform;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }

// Applies the node's own matrix first, then each ancestor's up to the root; the order matters
// because matrix products do not commute. The result is not cached, so the cost grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = _parent; p != nullptr; p = p->_parent) {
    t = t.concat(p->getNodeToParentTransform());
  }
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

// Shifts the origin from the bottom-left corner to the anchor: on a 100 x 40 node with a centred
// anchor, local (50, 20) becomes (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// A null touch gives (0, 0), which callers cannot tell from a real touch on the corner.
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyRect(Rect(Vec2::ZERO, _contentSize));
}

// Brings the point into local space rather than transforming the box, so a rotated node is hit on
// its true outline.
bool Node::hitTest(const Vec2& worldPoint) const {
  if (_contentSize.width <= 0.0f || _contentSize.height <= 0.0f) {
    return false;
  }
  const AffineTransform toWorld = getNodeToWorldTransform();
  // NOTE: the inverse of a flattened transform falls back to the identity,
  // which would compare the world point with the node's own box.
  if (!toWorld.isInvertible()) {
    return false;
  }
  return Rect(Vec2::ZERO, _contentSize).containsPoint(toWorld.invert().apply(worldPoint));
}

// Coarser than hitTest(): the box is axis-aligned, so a square turned by 45 degrees is also hit in
// the empty corners around it. The point must be in the parent's space, not the world's.
bool Node::boundingBoxContains(const Vec2& parentPoint) const {
  if (_contentSize.width <= 0.0f || _contentSize.height <= 0.0f) {
    return false;
  }
  if (!getNodeToParentTransform().isInvertible()) {
    return false;
  }
  return getBoundingBox().containsPoint(parentPoint);
}

// --- appearance --------------------------------------------------------------

void Node::setVisible(bool visible) { _visible = visible; }

void Node::setOpacity(uint8_t opacity) {
  _realOpacity = opacity;
  // Without a cascading parent the factor is 255, which leaves the node's own opacity unchanged.
  const bool cascade = _parent != nullptr && _parent->_cascadeOpacityEnabled;
  updateDisplayedOpacity(cascade ? _parent->_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is computed as int, so it does not overflow a byte, and the division rounds down:
  // 128 under a parent at 128 gives 16384 / 255 = 64. The real opacity is kept apart, so repeated
  // updates lose nothing.
  _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
  if (!_cascadeOpacityEnabled) {
    return;
  }
  for (Node* child : _children) {
    child->updateDisplayedOpacity(_displayedOpacity);
  }
}

void Node::setColor(const Color3B& color) {
  _realColor = color;
  const bool cascade = _parent != nullptr && _parent->_cascadeColorEnabled;
  updateDisplayedColor(cascade ? _parent->_displayedColor : Color3B::WHITE);
}

// Works like the opacity cascade, channel by channel: 200 under a parent channel of 100 shows as
// 20000 / 255 = 78. White is the neutral parent colour.
void Node::updateDisplayedColor(const Color3B& parentColor) {
  _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                            static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                            static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
  if (!_cascadeColorEnabled) {
    return;
  }
  for (Node* child : _children) {
    child->updateDisplayedColor(_displayedColor);
  }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (_cascadeOpacityEnabled == enabled) {
    return;
  }
  _cascadeOpacityEnabled = enabled;
  // Turning the cascade off must send 255 down once, or the children would keep the last dimmed
  // value.
  const uint8_t mine = enabled ? _displayedOpacity : 255;
  for (Node* child : _children) {
    child->updateDisplayedOpacity(mine);
  }
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (_cascadeColorEnabled == enabled) {
    return;
  }
  _cascadeColorEnabled = enabled;
  // White undoes the tint on the children when the cascade is switched off.
  const Color3B mine = enabled ? _displayedColor : Color3B::WHITE;
  for (Node* child : _children) {
    child->updateDisplayedColor(mine);
  }
}

// --- hierarchy ---------------------------------------------------------------

void Node::addChild(RefPtr<Node> child, int localZOrder, int tag) {
  if (!child) {
    logError("Node::addChild: null child ignored");
    return;
  }
  if (child->_parent != nullptr) {
    logError("Node::addChild: the child already has a parent; ignored");
    return;
  }
  // The walk starts at this node, so adding a node to itself is caught too. A cycle would make the
  // loops that climb to the root run forever.
  for (const Node* ancestor = this; ancestor != nullptr; ancestor = ancestor->_parent) {
    if (ancestor == child.get()) {
      logError("Node::addChild: a node cannot be added under itself; ignored");
      return;
    }
  }
  Node* raw = child.detach();  // The children list owns this count.
  _children.push_back(raw);
  raw->_parent = this;
  raw->_localZOrder = localZOrder;
  raw->_orderOfArrival = nextOrderOfArrival();
  // The default of -1 means that no tag was given, so a tag set earlier on the child survives.
  if (tag != -1) {
    raw->_tag = tag;
  }
  _reorderChildDirty = true;
  // The displayed values are brought in line with the new parent before the child enters, so its
  // onEnter() already sees them.
  raw->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
  raw->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
  // Under a running parent the child gets both enter hooks at once. Otherwise it waits for the
  // parent's own onEnter() to reach it.
  if (_running) {
    raw->onEnter();
    raw->onEnterTransitionDidFinish();
  }
}

// The name is set after the child has been added, so under a running parent the child's onEnter()
// still sees the old name.
void Node::addChild(RefPtr<Node> child, int localZOrder, const std::string& name) {
  Node* raw = child.get();
  addChild(std::move(child), localZOrder, -1);
  if (raw != nullptr && raw->_parent == this) {
    raw->setName(name);
  }
}

// Runs the exit hooks and cleanup while the child is still linked, so they can reach its parent
// and scene, and unlinks it afterwards. The index must be valid on entry.
void Node::detachChild(size_t index, bool cleanup) {
  Node* child = _children[index];
  // Keep the child alive through its exit hooks, which may drop other owners.
  RefPtr<Node> keep(child);
  if (child->_running) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) {
    child->cleanup();
  }
  // The exit hooks may have changed the list; find the child again.
  const auto it = std::find(_children.begin(), _children.end(), child);
  // A hook has already removed the child, and that nested call released the list's reference; a
  // second release here would drop one that belongs to someone else.
  if (it == _children.end()) {
    return;
  }
  _children.erase(it);
  child->_parent = nullptr;
  child->onRemovedFromParent();
  // Gives back the count taken in addChild(). The local reference still holds the child, so it is
  // destroyed at the earliest on return.
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child == nullptr) {
    return;
  }
  // A node that is not a direct child is ignored without a message.
  const auto it = std::find(_children.begin(), _children.end(), child);
  if (it == _children.end()) {
    return;
  }
  detachChild(static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) {
  removeChild(getChildByName(name), cleanup);
}

// Takes the last entry each time, which spares shifting the rest, and tests the list afresh, so
// children added by an exit hook go as well. It bypasses the virtual removeChild(), so overrides
// of that are not told.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!_children.empty()) {
    detachChild(_children.size() - 1, cleanup);
  }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (_parent != nullptr) {
    // The parent's virtual removeChild() is used so that a container such as Menu can react to
    // losing the item.
    _parent->removeChild(this, cleanup);
  }
}

// A fresh arrival number puts the child behind no sibling of equal z: it is drawn after them. The
// list itself is sorted later, when needed.
void Node::reorderChild(Node* child, int localZOrder) {
  if (child == nullptr || child->_parent != this) {
    return;
  }
  child->_localZOrder = localZOrder;
  child->_orderOfArrival = nextOrderOfArrival();
  _reorderChildDirty = true;
}

void Node::setLocalZOrder(int z) {
  if (z == _localZOrder) {
    return;  // Same z keeps the node's place among equals.
  }
  if (_parent != nullptr) {
    _parent->reorderChild(this, z);
  } else {
    // Without a parent the value is merely stored, and addChild() replaces it with its own z
    // argument.
    _localZOrder = z;
  }
}

// Looks at direct children only. With duplicate tags the winner depends on the list's current
// order, which may not have been sorted yet.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : _children) {
    if (child->_tag == tag) {
      return child;
    }
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : _children) {
    if (child->_name == name) {
      return child;
    }
  }
  return nullptr;
}

// Const because it changes only the mutable list order and its flag. The arrival number breaks
// ties, since std::sort does not keep equal elements in place: (z 0, arrival 5), (0, 3), (-1, 9)
// becomes (-1, 9), (0, 3), (0, 5).
void Node::sortAllChildren() const {
  if (!_reorderChildDirty) {
    return;
  }
  std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
    if (a->_localZOrder != b->_localZOrder) {
      return a->_localZOrder < b->_localZOrder;
    }
    return a->_orderOfArrival < b->_orderOfArrival;
  });
  _reorderChildDirty = false;
}

// Returns the live list, not a copy. Adding or removing children while looping over it invalidates
// the iterators, so such loops need a snapshot.
const std::vector<Node*>& Node::getChildren() const {
  sortAllChildren();
  return _children;
}

// Climbs to the topmost node, which may be this one, and gives null when that root is not a Scene,
// as in a detached subtree.
Scene* Node::getScene() const {
  const Node* root = this;
  while (root->_parent != nullptr) {
    root = root->_parent;
  }
  return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- lifecycle -----------------------------------------------------------------

namespace {

// Lifecycle hooks may add or remove children; walk a retained snapshot and
// skip the ones that left in the meantime.
template <class F>
void forEachChildSafely(const Node& parent, F&& f) {
  std::vector<RefPtr<Node>> snapshot(parent.getChildren().begin(), parent.getChildren().end());
  for (const RefPtr<Node>& child : snapshot) {
    if (child->getParent() == &parent) {
      f(*child);
    }
  }
}

}  // namespace

// The flag is set before the walk, so a child added by a hook enters through addChild(); the
// isRunning() test keeps it from entering twice. The node's own timers, actions and listeners
// resume after its children have entered.
void Node::onEnter() {
  _running = true;
  forEachChildSafely(*this, [](Node& child) {
    if (!child.isRunning()) {
      child.onEnter();
    }
  });
  resume();
}

void Node::onEnterTransitionDidFinish() {
  forEachChildSafely(*this, [](Node& child) { child.onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
  forEachChildSafely(*this, [](Node& child) { child.onExitTransitionDidStart(); });
}

// The flag is cleared before the walk, so a child added by an exit hook is not entered into a
// scene that is being left.
void Node::onExit() {
  pause();
  _running = false;
  forEachChildSafely(*this, [](Node& child) {
    if (child.isRunning()) {
      child.onExit();
    }
  });
}

// Event listeners are not touched here; the destructor removes them.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  forEachChildSafely(*this, [](Node& child) { child.cleanup(); });
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(RefPtr<Action> action) {
  if (!action) {
    logError("Node::runAction: null action ignored");
    return nullptr;
  }
  // Taken before the move empties the RefPtr. The caller gets a plain pointer that does not keep
  // the action alive.
  Action* raw = action.get();
  // On a node outside the running scene the action is added paused, and the resume() in onEnter()
  // sets it going.
  Director::getInstance()->getActionManager()->addAction(std::move(action), this, isPausedForScheduling());
  return raw;
}

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) {
  Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
  // A negative slot means the action manager has no entry for this node, so the common case of a
  // node without actions skips the lookup.
  if (_actionSlot < 0) {
    return;
  }
  Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
  return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
  if (_actionSlot < 0) {
    return 0;
  }
  return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling ------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
  Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, isPausedForScheduling());
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  if (!callback) {
    logError("Node::schedule: empty callback for '%s' ignored", key.c_str());
    return;
  }
  // The node stays alive through its own callback even if that removes it.
  Scheduler::Callback guarded = [this, callback = std::move(callback)](float dt) {
    const RefPtr<Node> keep(this);
    callback(dt);
  };
  // The wrapper captures a plain pointer to the node, so a pending timer does not keep it alive;
  // the destructor unschedules whatever is left.
  Director::getInstance()->getScheduler()->schedule(std::move(guarded), this, interval, repeat, delay,
                                                    isPausedForScheduling(), key);
}

void Node::unschedule(const std::string& key) {
  Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

// The flag outlasts the call: actions and timers added while it is set also start paused.
void Node::pause() {
  _paused = true;
  Director* director = Director::getInstance();
  director->getScheduler()->pauseTarget(this);
  if (_actionSlot >= 0) {
    director->getActionManager()->pauseTarget(this);
  }
  director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

// Since onEnter() calls this, a pause() made before the node enters the scene does not survive the
// entry.
void Node::resume() {
  _paused = false;
  Director* director = Director::getInstance();
  director->getScheduler()->resumeTarget(this);
  if (_actionSlot >= 0) {
    director->getActionManager()->resumeTarget(this);
  }
  director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

void Node::update(float /*dt*/) {}

// --- drawing -----------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
  if (!_visible) {
    return;
  }
  // Local matrix first, then the parent's. Passing the result down composes each node's matrix
  // once per traversal, instead of climbing to the root for every node.
  const AffineTransform world = getNodeToParentTransform().concat(parentWorld);
  sortAllChildren();
  // After the sort the negative z values come first, so one index splits the list: with z of -2,
  // -1, 0 and 3, two children are drawn behind this node and two in front.
  size_t i = 0;
  for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
    _children[i]->visit(renderer, world);
  }
  draw(renderer, world);
  for (; i < _children.size(); ++i) {
    _children[i]->visit(renderer, world);
  }
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*world*/) {}

}  // namespace pw
