/*
 * Holds the pressed and enabled state of a button and runs its callback from activate(). The
 * sprite variant adds up to three images as child nodes and, after each change of state or image,
 * picks again which one is visible. Pressing and releasing change the flag and the look; they do
 * not run the callback.
 */
#include "engine/core/menu_item.hpp"

namespace pw {
namespace {

// Equal values are enough because one image at most is left visible, so the images never need to
// cover one another.
constexpr int kNormalImageZ = 0;
constexpr int kSelectedImageZ = 0;
constexpr int kDisabledImageZ = 0;

}  // namespace

RefPtr<MenuItem> MenuItem::create(MenuCallback callback) {
  RefPtr<MenuItem> item = makeRef<MenuItem>();
  if (item) {
    item->_callback = std::move(callback);
  }
  return item;
}

// Cascading is turned on so that fading or tinting the item also affects its images, which are
// child nodes.
MenuItem::MenuItem() {
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

void MenuItem::activate() {
  if (!_enabled || !_callback) {
    return;
  }
  // The callback may remove this item (or its whole scene); stay alive through it.
  RefPtr<MenuItem> keep(this);
  // Calls a copy, since the callback may call setCallback() on this item and would otherwise
  // destroy the function object while it runs.
  const MenuCallback callback = _callback;
  callback(this);
}

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected,
                                              MenuCallback callback) {
  return create(std::move(normal), std::move(selected), nullptr, std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected,
                                              RefPtr<Node> disabled, MenuCallback callback) {
  RefPtr<MenuItemSprite> item = makeRef<MenuItemSprite>();
  if (!item) {
    return nullptr;
  }
  item->_callback = std::move(callback);
  item->setNormalImage(std::move(normal));
  item->setSelectedImage(std::move(selected));
  item->setDisabledImage(std::move(disabled));
  return item;
}

// The slot is a plain pointer kept valid by the child list's reference. It must be set before the
// image is moved into addChild(), which empties the RefPtr.
void MenuItemSprite::replaceImage(Node*& slot, RefPtr<Node> image, int z) {
  if (slot == image.get()) {
    return;
  }
  if (slot != nullptr) {
    removeChild(slot, true);
  }
  slot = image.get();
  if (image) {
    // With this anchor, an image at position (0,0) has its corner on the item's own corner,
    // matching the touch area.
    image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addChild(std::move(image), z);
  }
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(RefPtr<Node> image) {
  replaceImage(_normal, std::move(image), kNormalImageZ);
  // The size is copied at this moment, so resizing the image later does not resize the item.
  setContentSize(_normal != nullptr ? _normal->getContentSize() : Size::ZERO);
}

void MenuItemSprite::setSelectedImage(RefPtr<Node> image) {
  replaceImage(_selectedImage, std::move(image), kSelectedImageZ);
}

void MenuItemSprite::setDisabledImage(RefPtr<Node> image) {
  replaceImage(_disabled, std::move(image), kDisabledImageZ);
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
  // Exactly one image shows: disabled (else normal) when disabled, selected
  // (else normal) while pressed, normal otherwise.
  Node* shown = _normal;
  if (!_enabled) {
    if (_disabled != nullptr) {
      shown = _disabled;
    }
  } else if (_selected && _selectedImage != nullptr) {
    shown = _selectedImage;
  }
  for (Node* image : {_normal, _selectedImage, _disabled}) {
    if (image != nullptr) {
      image->setVisible(image == shown);
    }
  }
}

}  // namespace pw
