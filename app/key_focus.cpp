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

void KeyFocus::attach(pw::Node* screen, Collect collect, Ready openingOver) {
  _screen = screen;
  _collect = std::move(collect);
  _openingOver = std::move(openingOver);
}

KeyFocus::~KeyFocus() { detach(); }

pw::Node* KeyFocus::ringSpace() const {
  pw::Node* overlay = pw::Director::getInstance()->getOverlay();
  return overlay != nullptr ? overlay : _screen;
}

void KeyFocus::ensureRing() {
  if (_ring || _screen == nullptr) {
    return;
  }
  pw::Node* space = ringSpace();
  pw::RefPtr<FocusRing> ring = FocusRing::create();
  if (!ring || space == nullptr) {
    return;
  }
  ring->setVisible(false);
  ring->setOnUpdate([this] { refresh(); });
  space->addChild(ring, kRingZ);
  _ring = ring;
}

void KeyFocus::detach() {
  if (!_ring) {
    return;
  }
  // The overlay outlives the screen: nothing of it may call back into this one.
  _ring->setOnUpdate({});
  _ring->removeFromParent();
  _ring = nullptr;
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

bool KeyFocus::isShowing() const { return _ring && _ring->isVisible(); }

pw::Rect KeyFocus::screenBounds() const {
  const pw::Director* director = pw::Director::getInstance();
  const pw::Vec2 seen = director->getVisibleOrigin();
  const pw::Size shown = director->getVisibleSize();
  const pw::Node* space = ringSpace();
  if (space == nullptr) {
    return {seen.x, seen.y, shown.width, shown.height};
  }
  const pw::Vec2 low = space->convertToNodeSpace(seen);
  const pw::Vec2 high = space->convertToNodeSpace({seen.x + shown.width, seen.y + shown.height});
  return {std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
          std::fabs(high.y - low.y)};
}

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
  if (world.getMidX() < seen.x || world.getMidX() > seen.x + shown.width || world.getMidY() < seen.y ||
      world.getMidY() > seen.y + shown.height) {
    return {};
  }
  const pw::Node* space = ringSpace();
  if (space == nullptr) {
    return {};
  }
  const pw::Vec2 low = space->convertToNodeSpace(world.origin);
  const pw::Vec2 high = space->convertToNodeSpace({world.getMaxX(), world.getMaxY()});
  const pw::Rect box{std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                     std::fabs(high.y - low.y)};
  // A button still growing in from nothing is not there yet.
  return box.size.width >= 4.0f && box.size.height >= 4.0f ? box : pw::Rect{};
}

pw::Vec2 KeyFocus::centreOf(const pw::Node* node) {
  const pw::Size size = node->getContentSize();
  return node->convertToWorldSpace({size.width / 2.0f, size.height / 2.0f});
}

const KeyFocus::Shown& KeyFocus::shownTargets() {
  _collected.clear();
  _shown.targets.clear();
  _shown.boxes.clear();
  if (!_collect) {
    return _shown;
  }
  _collect(_collected);
  for (FocusTarget& target : _collected) {
    const pw::Rect box = boxOf(target.node);
    if (box.size.width > 0.0f) {
      _shown.boxes.push_back(box);
      _shown.targets.push_back(std::move(target));
    }
  }
  return _shown;
}

int KeyFocus::indexOfFocused(const Shown& shown) const {
  for (size_t i = 0; i < shown.targets.size(); ++i) {
    if (shown.targets[i].node == _focused.get()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int KeyFocus::choosePlace(const Shown& shown, bool mayTakeBack) const {
  int back = -1;
  int wanted = 0;
  for (size_t i = 0; i < shown.targets.size(); ++i) {
    if (shown.targets[i].isBack) {
      back = back < 0 ? static_cast<int>(i) : back;
    } else {
      ++wanted;
    }
  }
  if (wanted == 0) {
    return mayTakeBack ? back : -1;
  }
  const pw::Rect& old = _lostBox;
  if (_placed && old.size.width > 0.0f) {
    // The target it stood on went away: the nearest one still there is what the child goes on with. Every
    // frame while the ring waits, so nothing here takes memory.
    int pick = -1;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < shown.targets.size(); ++i) {
      if (shown.targets[i].isBack) {
        continue;
      }
      const float dx = shown.boxes[i].getMidX() - old.getMidX();
      const float dy = shown.boxes[i].getMidY() - old.getMidY();
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        pick = static_cast<int>(i);
      }
    }
    return pick;
  }
  // The first place, once per screen.
  std::vector<pw::Rect> boxes;
  std::vector<int> indices;
  for (size_t i = 0; i < shown.targets.size(); ++i) {
    if (!shown.targets[i].isBack) {
      boxes.push_back(shown.boxes[i]);
      indices.push_back(static_cast<int>(i));
    }
  }
  return indices[static_cast<size_t>(readingOrder(boxes).front())];
}

void KeyFocus::standOn(pw::Node* node) {
  _focused = node;
  _placed = true;
  _provisional = false;
  refresh();
}

void KeyFocus::hideRing() {
  if (_ring) {
    _ring->setVisible(false);
  }
}

void KeyFocus::refresh() {
  if (!_ring) {
    return;
  }
  if (!_enabled || !keysInUse()) {
    hideRing();
    return;
  }
  const Shown& shown = shownTargets();
  int current = indexOfFocused(shown);
  if (current < 0 && _placed && !_provisional) {
    // The target under the ring has gone (a card taken, an item filed, START pressed): where it stood is
    // where the next one is looked for.
    _lostBox = _ring->getBox();
    _provisional = true;
  }
  if (current < 0 || _provisional) {
    if (!_placed && !openingOver()) {
      hideRing();
      return;
    }
    current = choosePlace(shown, !_placed);
    if (current < 0) {
      _focused = nullptr;
      hideRing();
      return;
    }
    _focused = shown.targets[static_cast<size_t>(current)].node;
    _placed = true;
  }
  _ring->surround(FocusRing::keepInside(shown.boxes[static_cast<size_t>(current)], screenBounds()));
  _ring->setVisible(true);
}

bool KeyFocus::handleKey(pw::KeyCode key) {
  const std::optional<FocusMove> move = moveFor(key);
  const bool press = key == pw::KeyCode::Enter;
  if ((!move && !press) || !_collect || !_enabled) {
    return false;
  }
  ensureRing();
  // standOn below fills the list again: nothing of it is read after a call of standOn.
  const Shown& shown = shownTargets();
  if (shown.targets.empty()) {
    return false;
  }
  int current = indexOfFocused(shown);
  // The first key after the mouse only brings the ring back; it neither moves nor presses.
  const bool wasShowing = isShowing() && current >= 0;
  if (!wasShowing) {
    if (!_placed && !openingOver()) {
      return false;  // the screen is still coming in
    }
    if (current < 0) {
      // Walking may end on the way back; Enter alone never brings the ring there unless it is all there is.
      current = choosePlace(shown, !_placed || move.has_value());
    }
    if (current < 0) {
      return false;
    }
    standOn(shown.targets[static_cast<size_t>(current)].node);
    return true;
  }
  if (move) {
    const FocusTarget& focused = shown.targets[static_cast<size_t>(current)];
    if (focused.arrows && focused.arrows(key)) {
      return true;
    }
    standOn(shown.targets[static_cast<size_t>(nextFocus(shown.boxes, current, *move))].node);
    return true;
  }
  if (shown.targets[static_cast<size_t>(current)].press) {
    // The press may replace the screen and with it this object: nothing after it touches members.
    const std::function<void()> action = shown.targets[static_cast<size_t>(current)].press;
    action();
  }
  return true;
}

}  // namespace kavrolin
