#pragma once
// Layers filled with one colour or with a two-colour gradient.

#include "engine/core/layer.hpp"
#include "engine/core/renderer.hpp"

namespace pw {

class LayerColor : public Layer {
 public:
  /// A layer of the visible size filled with color (its alpha becomes the opacity).
  [[nodiscard]] static RefPtr<LayerColor> create(const Color4B& color);
  /// The same with a given size.
  [[nodiscard]] static RefPtr<LayerColor> create(const Color4B& color, float width, float height);

  LayerColor();
  void changeWidthAndHeight(float width, float height) { setContentSize(Size{width, height}); }
  void setBlendMode(BlendMode blend) { _blend = blend; }
  void draw(Renderer& renderer, const AffineTransform& world) override;

 protected:
  [[nodiscard]] bool initWithColor(const Color4B& color, const Size* size);

 private:
  BlendMode _blend = BlendMode::Alpha;
};

class LayerGradient : public LayerColor {
 public:
  /// A visible-size layer fading from start to end along direction
  /// (default (0, -1): start at the top, end at the bottom).
  [[nodiscard]] static RefPtr<LayerGradient> create(const Color4B& start, const Color4B& end,
                                                    const Vec2& direction = Vec2{0, -1});

  void setStartColor(const Color3B& color) { _start = color; }
  void setEndColor(const Color3B& color) { _end = color; }
  void setStartOpacity(uint8_t opacity) { _startOpacity = opacity; }
  void setEndOpacity(uint8_t opacity) { _endOpacity = opacity; }
  [[nodiscard]] const Color3B& getStartColor() const { return _start; }
  [[nodiscard]] const Color3B& getEndColor() const { return _end; }
  void setVector(const Vec2& direction) { _direction = direction; }
  [[nodiscard]] const Vec2& getVector() const { return _direction; }
  /// The four corner colours BL, BR, TL, TR as drawn.
  void getCornerColors(Color4B (&corners)[4]) const;

  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  Color3B _start;
  Color3B _end;
  uint8_t _startOpacity = 255;
  uint8_t _endOpacity = 255;
  Vec2 _direction{0, -1};
};

}  // namespace pw
