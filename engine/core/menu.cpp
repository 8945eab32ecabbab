/*
 * Follows one finger at a time over a set of items and activates the one it is released on. The
 * menu registers a single swallowing listener in init, and the touch handlers share _tracking (a
 * finger is held) and _selectedItem (the highlighted item, possibly none). Leaving the scene,
 * disabling the menu or a cancelled touch ends the tracking without activating anything.
 */
#include "engine/core/menu.hpp"

#include "engine/core/director.hpp"
#include "engine/core/touch.hpp"

namespace pw {

RefPtr<Menu> Menu::create() { return createWithArray({}); }

RefPtr<Menu> Menu::create(std::initializer_list<RefPtr<MenuItem>> items) {
  return createWithArray(std::vector<RefPtr<MenuItem>>(items));
}

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
  RefPtr<Menu> menu = makeRef<Menu>();
  if (!menu || !menu->init()) {
    return nullptr;
  }
  for (const RefPtr<MenuItem>& item : items) {
    if (item) {
      menu->addChild(item);
    }
  }
  return menu;
}

Menu::Menu() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

Menu::~Menu() {
  if (_listener) {
    _listener->onTouchBegan = nullptr;
  }
}

bool Menu::init() {
  Director* director = Director::getInstance();
  const Size& size = director->getWinSize();
  setContentSize(size);
  setPosition(size.width / 2.0f, size.height / 2.0f);
  _listener = EventListenerTouchOneByOne::create();
  if (!_listener) {
    return false;
  }
  _listener->setSwallowTouches(true);
  // The callbacks capture a plain this; a counted reference would form a cycle with _listener and
  // keep the menu alive.
  _listener->onTouchBegan = [this](Touch* touch, Event*) { return handleTouchBegan(touch); };
  _listener->onTouchMoved = [this](Touch* touch, Event*) { handleTouchMoved(touch); };
  _listener->onTouchEnded = [this](Touch* touch, Event*) { handleTouchEnded(touch); };
  _listener->onTouchCancelled = [this](Touch*, Event*) { handleTouchCancelled(); };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
  return true;
}

void Menu::onEnter() {
  Node::onEnter();
  _tracking = false;
}

void Menu::onExit() {
  // A node that is not running gets no events, so the touch's end may never arrive to restore the
  // item.
  if (_tracking && _selectedItem) {
    _selectedItem->unselected();
  }
  _selectedItem = nullptr;
  _tracking = false;
  Node::onExit();
}

void Menu::setEnabled(bool enabled) {
  _enabled = enabled;
  if (!enabled) {
    // Drops a held touch at once; its later end is then ignored because _tracking is false.
    handleTouchCancelled();
  }
}

void Menu::removeChild(Node* child, bool cleanup) {
  if (child != nullptr && child == _selectedItem.get()) {
    // Tracking goes on, so the finger can still slide to another item.
    _selectedItem = nullptr;
  }
  Node::removeChild(child, cleanup);
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
  const std::vector<Node*>& children = getChildren();
  // Front-most first: the item drawn last wins.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
      continue;
    }
    if (item->hitTest(touch->getLocation())) {
      return item;
    }
  }
  return nullptr;
}

bool Menu::handleTouchBegan(Touch* touch) {
  // A second finger is refused while one is tracked.
  if (_tracking || !isVisible() || !_enabled) {
    return false;
  }
  // The dispatcher does not check visibility, so a menu under a hidden ancestor has to refuse the
  // touch itself.
  for (const Node* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
    if (!ancestor->isVisible()) {
      return false;
    }
  }
  MenuItem* item = getItemForTouch(touch);
  if (item == nullptr) {
    return false;
  }
  _selectedItem = item;
  _tracking = true;
  item->selected();
  return true;
}

void Menu::handleTouchMoved(Touch* touch) {
  if (!_tracking) {
    return;
  }
  MenuItem* item = getItemForTouch(touch);
  if (item == _selectedItem.get()) {
    return;
  }
  if (_selectedItem) {
    _selectedItem->unselected();
  }
  // This may be null: sliding off an item clears the highlight, and sliding back selects it again.
  _selectedItem = item;
  if (_selectedItem) {
    _selectedItem->selected();
  }
}

void Menu::handleTouchEnded(Touch* touch) {
  if (!_tracking) {
    return;
  }
  RefPtr<Menu> keep(this);  // Activation may tear the whole scene down.
  // Cleared before activation, so an item that disables or removes the menu does not cancel this
  // touch a second time.
  _tracking = false;
  if (_selectedItem) {
    _selectedItem->unselected();
  }
  // The item under the finger at release is the one activated (maybe none).
  RefPtr<MenuItem> item = getItemForTouch(touch);
  _selectedItem = nullptr;
  // The local reference keeps the item alive even if its action removes it.
  if (item) {
    item->activate();
  }
}

void Menu::handleTouchCancelled() {
  if (!_tracking) {
    return;
  }
  _tracking = false;
  if (_selectedItem) {
    _selectedItem->unselected();
  }
  _selectedItem = nullptr;
}

}  // namespace pw
