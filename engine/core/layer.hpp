#pragma once
// A full-screen container node (anchor 0.5, position = bottom-left corner,
// size = visible size). Screens derive from it and override its touch and key
// hooks, which they bind to listeners themselves.

#include "engine/core/event.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/node.hpp"
#include "engine/core/touch.hpp"

namespace pw {

class Layer : public Node {
 public:
  /// A layer the size of the visible area.
  [[nodiscard]] static RefPtr<Layer> create();
  Layer();
  /// Sizes the layer to the visible area; screens call it first from their own init.
  bool init() override;

  /// Touch and key hooks for a screen's own listeners (the defaults claim nothing and do nothing).
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  virtual void onKeyPressed(KeyCode key, Event* event);
  virtual void onKeyReleased(KeyCode key, Event* event);
};

}  // namespace pw
