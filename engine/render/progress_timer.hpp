#pragma once
// A sprite shown in part, as a filling bar: the visible part grows from a
// midpoint in the directions of the change rate as the percentage rises.

#include "engine/core/actions/action.hpp"
#include "engine/core/node.hpp"
#include "engine/render/sprite.hpp"

namespace pw {

class ProgressTimer : public Node {
 public:
  enum class Type { Radial, Bar };

  /// A timer showing sprite (not added as a child); nullptr for a null sprite.
  [[nodiscard]] static RefPtr<ProgressTimer> create(Sprite* sprite);
  ProgressTimer();

  void setType(Type type) { _type = type; }
  [[nodiscard]] Type getType() const { return _type; }
  /// Sets the shown part, clamped to 0..100.
  void setPercentage(float percentage);
  [[nodiscard]] float getPercentage() const { return _percentage; }
  /// Where the bar starts, in units of the sprite ((0,0) bottom-left).
  void setMidpoint(const Vec2& midpoint);
  [[nodiscard]] const Vec2& getMidpoint() const { return _midpoint; }
  /// How much each axis grows with the percentage (1 grows, 0 stays full).
  void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
  [[nodiscard]] const Vec2& getBarChangeRate() const { return _barChangeRate; }
  void setSprite(Sprite* sprite);
  [[nodiscard]] Sprite* getSprite() const { return _sprite.get(); }

  /// The shown part of the sprite in units of its quad (min and max corners).
  [[nodiscard]] Rect getBarRect() const;

  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  void drawRadial(Renderer& renderer, const AffineTransform& world, const Vertex (&quad)[4]);

  RefPtr<Sprite> _sprite;
  Type _type = Type::Radial;
  float _percentage = 0;
  Vec2 _midpoint{0.5f, 0.5f};
  Vec2 _barChangeRate{1, 1};
};

/// Moves a ProgressTimer's percentage from its value at start to a target.
class ProgressTo : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<ProgressTo> create(float duration, float percentage);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  float _from = 0;
  float _to = 0;
};

/// Moves a ProgressTimer's percentage between two fixed values.
class ProgressFromTo : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<ProgressFromTo> create(float duration, float fromPercentage,
                                                     float toPercentage);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void update(double t) override;

 private:
  float _from = 0;
  float _to = 0;
};

}  // namespace pw
