#pragma once
// Menu items: buttons whose touch handling lives in Menu. A MenuItemSprite
// shows a normal, a selected and a disabled image (any nodes, usually sprites).

#include <functional>

#include "engine/core/node.hpp"

namespace pw {

/// Called with the activated item as sender.
using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
 public:
  [[nodiscard]] static RefPtr<MenuItem> create(MenuCallback callback = nullptr);
  MenuItem();

  /// Called when a finger goes down on (or moves onto) the item.
  virtual void selected();
  /// Called when the finger leaves the item or lifts.
  virtual void unselected();
  /// Runs the callback, if the item is enabled.
  virtual void activate();
  [[nodiscard]] bool isSelected() const { return _selected; }
  /// A disabled item claims no touches and does not run its callback.
  virtual void setEnabled(bool enabled);
  [[nodiscard]] bool isEnabled() const { return _enabled; }
  void setCallback(MenuCallback callback) { _callback = std::move(callback); }

 protected:
  MenuCallback _callback;
  bool _selected = false;
  bool _enabled = true;
};

class MenuItemSprite : public MenuItem {
 public:
  /// An item sized to the normal image; null images are skipped.
  [[nodiscard]] static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected,
                                                     MenuCallback callback = nullptr);
  [[nodiscard]] static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected,
                                                     RefPtr<Node> disabled, MenuCallback callback = nullptr);

  /// Replaces an image (the item owns its images as children); null removes it.
  void setNormalImage(RefPtr<Node> image);
  void setSelectedImage(RefPtr<Node> image);
  void setDisabledImage(RefPtr<Node> image);
  [[nodiscard]] Node* getNormalImage() const { return _normal; }
  [[nodiscard]] Node* getSelectedImage() const { return _selectedImage; }
  [[nodiscard]] Node* getDisabledImage() const { return _disabled; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  void replaceImage(Node*& slot, RefPtr<Node> image, int z);
  void updateImagesVisibility();
  Node* _normal = nullptr;
  Node* _selectedImage = nullptr;
  Node* _disabled = nullptr;
};

}  // namespace pw
