#pragma once
// One picture inside an atlas texture: where it is stored (maybe turned 90°
// clockwise and trimmed of empty borders) and how big the untrimmed picture is.

#include "engine/core/ref.hpp"
#include "engine/core/types.hpp"
#include "engine/render/texture.hpp"

namespace pw {

class SpriteFrame : public Ref {
 public:
  /// A frame showing rect (texture pixels, y down, unrotated trimmed size) of texture.
  [[nodiscard]] static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rect,
                                                  bool rotated = false, const Vec2& offset = {},
                                                  const Size& originalSize = {});
  /// A frame showing the whole texture.
  [[nodiscard]] static RefPtr<SpriteFrame> createWithTexture(RefPtr<Texture> texture);

  [[nodiscard]] Texture* getTexture() const { return _texture.get(); }
  /// The stored picture's place in the texture (pixels, y down); its size is unrotated.
  [[nodiscard]] const Rect& getRect() const { return _rect; }
  /// True when the picture is stored turned 90° clockwise (occupying h x w pixels).
  [[nodiscard]] bool isRotated() const { return _rotated; }
  /// Trimmed centre minus untrimmed centre, y up.
  [[nodiscard]] const Vec2& getOffset() const { return _offset; }
  /// Size of the untrimmed picture; a sprite's content size.
  [[nodiscard]] const Size& getOriginalSize() const { return _originalSize; }

 private:
  SpriteFrame() = default;

  RefPtr<Texture> _texture;
  Rect _rect;
  bool _rotated = false;
  Vec2 _offset;
  Size _originalSize;
};

}  // namespace pw
