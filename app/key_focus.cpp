/*
 * Steers a screen's buttons by key and keeps a ring around the one in focus. attach supplies the
 * screen and a callback listing its targets, and must come before the rest can work. handleKey
 * asks for the list at each key, moves the focus or runs a press, and places the ring through
 * standOn. Between keys the ring's own update calls refresh every frame, which follows or replaces
 * the focused node. Both paths measure targets with boxOf, so they agree on which can be focused.
 */
#include "app/key_focus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/focus_ring.hpp"
#include "engine/core/director.hpp"

namespace kavrolin {
namespace {

bool shownOnScreen(const pw::Node* node) {
  // The whole chain of parents is checked, because a node's own flag can still be on while the
  // panel holding it is hidden.
  for (const pw::Node* n = node; n != nullptr; n = n->getParent()) {
    if (!n->isVisible()) {
      return false;
    }
  }
  return true;
}

std::optional<FocusMove> moveFor(pw::KeyCode key) {
  switch (key) {
    case pw::KeyCode::Left:
      return FocusMove::Left;
    case pw::KeyCode::Right:
      return FocusMove::Right;
    case pw::KeyCode::Up:
      return FocusMove::Up;
    case pw::KeyCode::Down:
      return FocusMove::Down;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The callback is kept and called again later, so whatever it captures must stay alive as long as
// keys are handled.
void KeyFocus::attach(pw::Node* screen, Collect collect) {
  _screen = screen;
  _collect = std::move(collect);
}

void KeyFocus::ensureRing() {
  // Creates the ring once, and only when first needed. Without a screen to hold it, or if creation
  // fails, _ring stays null and the other methods cope with that.
  if (_ring != nullptr || _screen == nullptr) {
    return;
  }
  pw::RefPtr<FocusRing> ring = FocusRing::create();
  if (!ring) {
    return;
  }
  // Hidden until refresh has found it a place, otherwise it could show before it surrounds
  // anything.
  ring->setVisible(false);
  // The callback captures this, so the object must outlive the ring's updates.
  ring->setOnUpdate([this] { refresh(); });
  _screen->addChild(ring, kRingZ);
  _ring = ring.get();
}

void KeyFocus::showIfKeysInUse() {
  if (_enabled && keysInUse()) {
    // Keys brought the player here: the ring comes with the screen (refresh picks where it stands).
    ensureRing();
  }
}

bool KeyFocus::keysInUse() {
  return pw::Director::getInstance()->getLastInputKind() == pw::Director::InputKind::Keys;
}

bool KeyFocus::isShowing() const { return _ring != nullptr && _ring->isVisible(); }

// Gives the node's rectangle in the screen's own space, the space the ring is placed in. An empty
// rectangle means "cannot be focused now", and callers test for it by the width.
pw::Rect KeyFocus::boxOf(const pw::Node* node) const {
  if (node == nullptr || _screen == nullptr || !shownOnScreen(node)) {
    return {};
  }
  const pw::Size size = node->getContentSize();
  const pw::Rect world =
      node->getNodeToWorldTransform().applyRect(pw::Rect{0.0f, 0.0f, size.width, size.height});
  // A panel still waiting above the screen holds no targets yet.
  const pw::Director* director = pw::Director::getInstance();
  const pw::Vec2 seen = director->getVisibleOrigin();
  const pw::Size shown = director->getVisibleSize();
  // Only the centre counts, so a button partly over the edge remains a target while its middle is
  // in view.
  if (world.getMidX() < seen.x || world.getMidX() > seen.x + shown.width || world.getMidY() < seen.y ||
      world.getMidY() > seen.y + shown.height) {
    return {};
  }
  const pw::Vec2 low = _screen->convertToNodeSpace(world.origin);
  const pw::Vec2 high = _screen->convertToNodeSpace({world.getMaxX(), world.getMaxY()});
  // The two corners can swap sides when the screen's transform flips an axis. Corners at x = 300
  // and x = 100 still give an origin of 100 and a width of 200.
  const pw::Rect box{std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                     std::fabs(high.y - low.y)};
  // A button still growing in from nothing is not there yet.
  return box.size.width >= 4.0f && box.size.height >= 4.0f ? box : pw::Rect{};
}

pw::Vec2 KeyFocus::centreOf(const pw::Node* node) {
  const pw::Size size = node->getContentSize();
  return node->convertToWorldSpace({size.width / 2.0f, size.height / 2.0f});
}

void KeyFocus::standOn(pw::Node* node) {
  _focused = node;
  // Refreshing at once moves the ring with the key press instead of a frame later.
  refresh();
}

void KeyFocus::refresh() {
  if (_ring == nullptr) {
    return;
  }
  // Touch or mouse input hides the ring but leaves _focused alone, so the next key can bring it
  // back to the same node.
  if (!_enabled || !keysInUse()) {
    _ring->setVisible(false);
    return;
  }
  // Measured anew on each call, which keeps the ring on a button that moves or changes size.
  pw::Rect box = boxOf(_focused.get());
  if (box.size.width <= 0.0f) {
    // Nothing focused yet, or the focused node has gone (a card turned, an item put away): the target
    // nearest to where the ring stood takes over, or the first in reading order.
    const std::vector<FocusTarget> targets = _collect ? _collect() : std::vector<FocusTarget>{};
    std::vector<pw::Rect> boxes;
    std::vector<pw::Node*> nodes;
    for (const FocusTarget& target : targets) {
      const pw::Rect candidate = boxOf(target.node);
      if (candidate.size.width > 0.0f) {
        // The two lists grow together, so an index chosen from boxes also picks the right node.
        boxes.push_back(candidate);
        nodes.push_back(target.node);
      }
    }
    if (nodes.empty()) {
      _ring->setVisible(false);
      return;
    }
    size_t pick = static_cast<size_t>(readingOrder(boxes).front());
    const pw::Rect old = _ring->getBox();
    // The ring's box has no width until it has stood somewhere, and then the reading-order choice
    // stands. Otherwise squared distances are compared, as only their order matters: offsets (30,
    // 40) give 2500 and beat (60, 0) with 3600.
    if (old.size.width > 0.0f) {
      float best = std::numeric_limits<float>::max();
      for (size_t i = 0; i < boxes.size(); ++i) {
        const float dx = boxes[i].getMidX() - old.getMidX();
        const float dy = boxes[i].getMidY() - old.getMidY();
        if (dx * dx + dy * dy < best) {
          best = dx * dx + dy * dy;
          pick = i;
        }
      }
    }
    _focused = nodes[pick];
    box = boxes[pick];
  }
  _ring->surround(box);
  _ring->setVisible(true);
}

// Returns true when the key was used up here, and false when the caller may treat it in its own
// way.
bool KeyFocus::handleKey(pw::KeyCode key, bool takeArrows) {
  const std::optional<FocusMove> move = moveFor(key);
  const bool press = key == pw::KeyCode::Enter;
  // takeArrows governs the arrows only: with it false, Enter is still handled here.
  if ((!move && !press) || (move && !takeArrows) || !_collect) {
    return false;
  }
  // Needed before isShowing and standOn below, which have nothing to work with until the ring
  // exists.
  ensureRing();
  std::vector<FocusTarget> targets = _collect();
  std::vector<pw::Rect> boxes;
  std::vector<FocusTarget> shown;
  for (FocusTarget& target : targets) {
    // The box is taken before the target is moved into shown. Both lists keep the same indices,
    // which nextFocus and the lookups below depend on.
    const pw::Rect box = boxOf(target.node);
    if (box.size.width > 0.0f) {
      boxes.push_back(box);
      shown.push_back(std::move(target));
    }
  }
  if (shown.empty()) {
    return false;
  }
  // Stays -1 when the focused node is no longer among the usable targets, for instance after it
  // was hidden. The first target in reading order then gets the focus.
  int current = -1;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i].node == _focused.get()) {
      current = static_cast<int>(i);
    }
  }
  // The first key after the mouse only brings the ring back; it neither moves nor presses.
  const bool wasShowing = isShowing() && current >= 0;
  if (!wasShowing) {
    standOn(current >= 0 ? shown[static_cast<size_t>(current)].node
                         : shown[static_cast<size_t>(readingOrder(boxes).front())].node);
    return true;
  }
  if (move) {
    const FocusTarget& focused = shown[static_cast<size_t>(current)];
    // The focused target sees the arrow first and can keep it by returning true. The focus then
    // stays where it is.
    if (focused.arrows && focused.arrows(key)) {
      return true;
    }
    standOn(shown[static_cast<size_t>(nextFocus(boxes, current, *move))].node);
    return true;
  }
  // Enter on a target without a press action does nothing, but still counts as handled.
  if (shown[static_cast<size_t>(current)].press) {
    // The press may replace the screen and with it this object: nothing after it touches members.
    const std::function<void()> action = shown[static_cast<size_t>(current)].press;
    action();
  }
  return true;
}

}  // namespace kavrolin
