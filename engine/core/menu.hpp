#pragma once
// A container of menu items that owns their touch handling: a swallowing
// scene-graph listener selects the item under the finger, follows the finger
// and activates the item under it at release. As a child of a layer it gets
// touches before the layer's own listener.

#include <initializer_list>
#include <vector>

#include "engine/core/event_listener.hpp"
#include "engine/core/menu_item.hpp"

namespace pw {

class Menu : public Node {
 public:
  [[nodiscard]] static RefPtr<Menu> create();
  [[nodiscard]] static RefPtr<Menu> create(std::initializer_list<RefPtr<MenuItem>> items);
  [[nodiscard]] static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
  Menu();
  ~Menu() override;
  bool init() override;

  /// A disabled menu claims no touches, so they reach the listeners behind it;
  /// a press in progress when it is disabled is dropped and activates nothing.
  void setEnabled(bool enabled);
  [[nodiscard]] bool isEnabled() const { return _enabled; }
  /// The item being pressed, or null.
  [[nodiscard]] MenuItem* getSelectedItem() const { return _selectedItem; }

  void removeChild(Node* child, bool cleanup = true) override;
  void onEnter() override;
  void onExit() override;

 private:
  bool handleTouchBegan(Touch* touch);
  void handleTouchMoved(Touch* touch);
  void handleTouchEnded(Touch* touch);
  void handleTouchCancelled();
  [[nodiscard]] MenuItem* getItemForTouch(const Touch* touch) const;

  RefPtr<EventListenerTouchOneByOne> _listener;
  RefPtr<MenuItem> _selectedItem;
  bool _tracking = false;
  bool _enabled = true;
};

}  // namespace pw
