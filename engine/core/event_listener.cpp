/*
 * Creates each kind of listener unregistered and with no callbacks set.
 */
#include "engine/core/event_listener.hpp"

namespace pw {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  // A failed allocation gives a null pointer instead of an exception, so callers should test the
  // result.
  return RefPtr<EventListenerTouchOneByOne>(new (std::nothrow) EventListenerTouchOneByOne());
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
  return RefPtr<EventListenerKeyboard>(new (std::nothrow) EventListenerKeyboard());
}

RefPtr<EventListenerMouse> EventListenerMouse::create() {
  return RefPtr<EventListenerMouse>(new (std::nothrow) EventListenerMouse());
}

}  // namespace pw
