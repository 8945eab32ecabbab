#pragma once
// The focus ring of keyboard and gamepad play: a rounded frame around the
// focused button or card, a thick dark-brown outline with a sun-yellow glow
// around it, breathing gently so that a child's eye finds it.

#include <functional>

#include "engine/core/node.hpp"

namespace kavrolin {

class FocusRing : public pw::Node {
 public:
  [[nodiscard]] static pw::RefPtr<FocusRing> create();

  /// Puts the ring around a rectangle of its parent's space.
  void surround(const pw::Rect& box);
  [[nodiscard]] const pw::Rect& getBox() const { return _box; }

  /// Called every frame before the ring is drawn (the owner moves or hides the ring there).
  void setOnUpdate(std::function<void()> fn) { _onUpdate = std::move(fn); }

  void update(float dt) override;
  void draw(pw::Renderer& renderer, const pw::AffineTransform& world) override;

  /// The outline's colour and width, and how far the glow reaches beyond it (design units).
  static constexpr pw::Color4B kOutline{0x3B, 0x2A, 0x20, 255};
  static constexpr pw::Color4B kGlow{0xFF, 0xD2, 0x3F, 255};
  static constexpr float kOutlineWidth = 7.0f;
  static constexpr float kGlowWidth = 14.0f;
  /// The gap between the box and the outline.
  static constexpr float kGap = 6.0f;
  /// How far the ring's drawing reaches beyond the box it surrounds.
  static constexpr float kReach = kGap + kOutlineWidth + kGlowWidth;

  /// The box to surround so that the whole ring around box stays inside bounds: a button at the screen's
  /// edge gets its ring drawn a little over itself instead of cut off.
  [[nodiscard]] static pw::Rect keepInside(const pw::Rect& box, const pw::Rect& bounds);

 private:
  pw::Rect _box;
  float _time = 0.0f;
  std::function<void()> _onUpdate;
};

}  // namespace kavrolin
