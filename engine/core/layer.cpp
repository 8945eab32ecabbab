/*
 * Builds a node of the window's size whose input hooks do nothing until a screen overrides them;
 * create returns null if allocation or init fails.
 */
#include "engine/core/layer.hpp"

#include "engine/core/director.hpp"

namespace pw {

RefPtr<Layer> Layer::create() {
  RefPtr<Layer> layer = makeRef<Layer>();
  if (!layer || !layer->init()) {
    return nullptr;
  }
  return layer;
}

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Layer::init() {
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

// False leaves the touch unclaimed, so a listener bound to this hook gets no moves or end.
bool Layer::onTouchBegan(Touch* /*touch*/, Event* /*event*/) { return false; }
void Layer::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onKeyPressed(KeyCode /*key*/, Event* /*event*/) {}
void Layer::onKeyReleased(KeyCode /*key*/, Event* /*event*/) {}

}  // namespace pw
