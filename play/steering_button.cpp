/*
 * Lets one touch or key hold a button and shows its state by hiding or showing the normal picture
 * on top. press records the holder and release demands the same one, so a second finger can
 * neither take nor free it. showUp changes only the picture, so a finger that slid off still
 * blocks others.
 */
#include "play/steering_button.hpp"

#include "engine/render/sprite.hpp"

namespace kavrolin {

bool SteeringButton::contains(const pw::Vec2& point) const {
  return _sprite != nullptr && _sprite->getBoundingBox().containsPoint(point);
}

bool SteeringButton::press(const SteeringHolder& holder) {
  if (_sprite == nullptr || _held) {
    return false;
  }
  _held = true;
  _holder = holder;
  showNormal(false);
  return true;
}

bool SteeringButton::release(const SteeringHolder& holder) {
  if (!isHeldBy(holder)) {
    return false;
  }
  _held = false;
  showNormal(true);
  return true;
}

void SteeringButton::showUp() { showNormal(true); }

bool SteeringButton::looksPressed() const {
  const pw::Node* normal = _sprite != nullptr ? _sprite->getChildByTag(kNormalTag) : nullptr;
  return normal != nullptr && !normal->isVisible();
}

void SteeringButton::showNormal(bool shown) {
  if (pw::Node* normal = _sprite != nullptr ? _sprite->getChildByTag(kNormalTag) : nullptr) {
    normal->setVisible(shown);
  }
}

}  // namespace kavrolin
