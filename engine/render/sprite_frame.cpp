/*
 * Builds immutable frames that share ownership of their texture; a null texture gives no frame.
 */
#include "engine/render/sprite_frame.hpp"

namespace pw {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize) {
  if (!texture) {
    return nullptr;
  }
  RefPtr<SpriteFrame> frame(new SpriteFrame());
  frame->_texture = std::move(texture);
  frame->_rect = rect;
  frame->_rotated = rotated;
  frame->_offset = offset;
  // Without a usable original size the picture counts as untrimmed.
  const bool noOriginal = originalSize.width <= 0 || originalSize.height <= 0;
  frame->_originalSize = noOriginal ? rect.size : originalSize;
  return frame;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(RefPtr<Texture> texture) {
  if (!texture) {
    return nullptr;
  }
  // Read before the move below, which empties texture; argument evaluation order would not
  // guarantee it inside the call.
  const Size size = texture->getContentSize();
  return create(std::move(texture), Rect{Vec2{0, 0}, size});
}

}  // namespace pw
