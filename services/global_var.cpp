/*
 * Keeps one process-wide block of values and the helpers that place or halt nodes. The public
 * references alias the block's fields, so whatever one scene writes another reads later. The
 * placing helpers work from content sizes and move the nodes they are given.
 */
#include "services/global_var.hpp"

#include <vector>

#include "engine/core/menu_item.hpp"
#include "engine/core/node.hpp"
#include "engine/core/types.hpp"

struct GlobalVar::State {
  pw::Size winSize;
  pw::Vec2 relativeSize;
  int language = 0;
  int resultsGame = 0;
  int resultsScore = 0;
  int resultsStar = 0;
};

GlobalVar::State GlobalVar::_state;
pw::Size& GlobalVar::winSize = _state.winSize;
pw::Vec2& GlobalVar::relativeSize = _state.relativeSize;
int& GlobalVar::language = _state.language;
int& GlobalVar::resultsGame = _state.resultsGame;
int& GlobalVar::resultsScore = _state.resultsScore;
int& GlobalVar::resultsStar = _state.resultsStar;

// Assigns into the same object, so the references above stay bound and read the fresh values.
void GlobalVar::resetState() { _state = State{}; }

namespace {

void stopNode(pw::Node* node) {
  node->unscheduleAllCallbacks();
  node->stopAllActions();
}

}  // namespace

void GlobalVar::setAnchor(pw::Node* node, const pw::Vec2& anchor) {
  const pw::Vec2 old = node->getAnchorPoint();
  const pw::Size size = node->getContentSize();
  const pw::Vec2 position = node->getPosition();
  node->setAnchorPoint(anchor);
  // Width 100 and anchor x going from 0 to 0.5 move x by 50, cancelling the shift.
  node->setPosition(
      {position.x + (anchor.x - old.x) * size.width, position.y + (anchor.y - old.y) * size.height});
}

// The child's own position counts as an offset: x 10 with dx 5 in a parent 200 wide ends at 115.
void GlobalVar::addChildFromParent(pw::Node* child, pw::Node* parent, float dx, float dy) {
  const pw::Size size = parent->getContentSize();
  const pw::Vec2 position = child->getPosition();
  parent->addChild(child);
  child->setPosition({position.x + size.width / 2 + dx, position.y + size.height / 2 + dy});
}

void GlobalVar::addChildNodeToButton(pw::Node* normalNode, pw::Node* pressedNode, pw::MenuItemSprite* button,
                                     bool keepPlace, float dx, float dy) {
  pw::Node* normal = button->getNormalImage();
  pw::Node* pressed = button->getSelectedImage();
  // Lets a colour set on the pressed picture reach the decoration added to it below.
  pressed->setCascadeColorEnabled(true);
  const pw::Size size = button->getContentSize();
  const pw::Vec2 buttonPosition = button->getPosition();
  for (pw::Node* node : {normalNode, pressedNode}) {
    // Turns a position given beside the button into one inside its picture: node x 320, button x
    // 300 and width 100 give 70. dx and dy count only in the other branch.
    if (keepPlace) {
      const pw::Vec2 at = node->getPosition();
      node->setPosition(
          {at.x - buttonPosition.x + size.width / 2, at.y - buttonPosition.y + size.height / 2});
    } else {
      node->setPosition({size.width / 2 + dx, size.height / 2 + dy});
    }
  }
  normal->addChild(normalNode);
  pressed->addChild(pressedNode);
}

void GlobalVar::layerCleanup(pw::Node* layer) {
  stopNode(layer);
  // Stopping may run clean-up code that changes the children; walk a held copy.
  std::vector<pw::RefPtr<pw::Node>> children;
  for (pw::Node* child : layer->getChildren()) {
    children.emplace_back(child);
  }
  for (const auto& child : children) {
    stopNode(child.get());
  }
}
