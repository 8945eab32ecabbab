#pragma once
// A node that shows a picture: a sprite frame of an atlas (trimmed and maybe
// stored turned, drawn where its untrimmed picture would be), a whole image
// file, or any rectangle of a texture.

#include <string>

#include "engine/core/node.hpp"
#include "engine/core/renderer.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/texture.hpp"

namespace pw {

class Sprite : public Node {
 public:
  /// A sprite of a whole image file; nullptr (one log line) when it cannot be read.
  [[nodiscard]] static RefPtr<Sprite> create(const std::string& file);
  /// A sprite of the cached frame called name; nullptr (one log line per name) when none is loaded.
  [[nodiscard]] static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);
  /// A sprite of a frame; nullptr for a null frame.
  [[nodiscard]] static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
  /// A sprite of a texture rectangle (pixels, y down); the whole texture when rect is empty.
  [[nodiscard]] static RefPtr<Sprite> createWithTexture(Texture* texture, const Rect& rect = {});
  /// An empty sprite (no picture, size 0) to be initialised later.
  [[nodiscard]] static RefPtr<Sprite> create();

  Sprite();

  /// Shows the cached frame called name; false (one log line per name) when none is loaded.
  [[nodiscard]] bool initWithSpriteFrameName(const std::string& name);
  /// Shows a frame; false for a null frame.
  [[nodiscard]] bool initWithSpriteFrame(SpriteFrame* frame);
  /// Shows a whole image file; false (one log line) when it cannot be read.
  [[nodiscard]] bool initWithFile(const std::string& file);
  /// Shows a whole texture (no file name, no cache look-up: cheap enough for every frame); false for null.
  [[nodiscard]] bool initWithTexture(Texture* texture);

  /// Shows another frame; the content size becomes its untrimmed size.
  void setSpriteFrame(SpriteFrame* frame);
  [[nodiscard]] SpriteFrame* getSpriteFrame() const { return _frame.get(); }
  /// Shows rect of the current texture (pixels, y down; untrimmed, upright).
  void setTextureRect(const Rect& rect);
  /// Shows rect of the texture, maybe stored turned, inside an untrimmed picture of untrimmedSize.
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  [[nodiscard]] const Rect& getTextureRect() const { return _rect; }
  [[nodiscard]] bool isTextureRectRotated() const { return _rectRotated; }
  /// Shows another texture, keeping the current rectangle.
  void setTexture(Texture* texture);
  [[nodiscard]] Texture* getTexture() const { return _texture.get(); }

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  [[nodiscard]] bool isFlippedX() const { return _flippedX; }
  [[nodiscard]] bool isFlippedY() const { return _flippedY; }
  void setBlendMode(BlendMode blend) { _blend = blend; }
  [[nodiscard]] BlendMode getBlendMode() const { return _blend; }

  /// The picture's quad in local space (BL, BR, TL, TR) with texture
  /// coordinates and the displayed colour; false when there is no picture.
  [[nodiscard]] bool getLocalQuad(Vertex (&quad)[4]) const;

  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  RefPtr<Texture> _texture;
  RefPtr<SpriteFrame> _frame;
  Rect _rect;
  bool _rectRotated = false;
  Vec2 _unflippedOffset;
  bool _flippedX = false;
  bool _flippedY = false;
  BlendMode _blend = BlendMode::Alpha;
};

}  // namespace pw
