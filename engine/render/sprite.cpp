/*
 * Turns a rectangle of a texture into a tinted quad and hands it to the renderer. The factories
 * and init methods end in setTextureRect, which records the rectangle and makes the untrimmed size
 * the node's content size. On drawing, getLocalQuad rebuilds the corners from that state, so
 * flips, colour and texture changes need no update step, and draw moves them by the world
 * transform. A sprite without a texture draws nothing.
 */
#include "engine/render/sprite.hpp"

#include <set>
#include <utility>

#include "engine/base/log.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace pw {
namespace {

// Missing frame names are logged once each, so a scene that asks every frame
// for a missing picture does not flood the log.
void reportMissingFrame(const std::string& name) {
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(name).second) {
    logError("Sprite: no sprite frame named '%s'", name.c_str());
  }
}

}  // namespace

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

RefPtr<Sprite> Sprite::create() { return RefPtr<Sprite>(new Sprite()); }

RefPtr<Sprite> Sprite::create(const std::string& file) {
  // The new sprite is handed out only if its init succeeds; otherwise the caller gets nullptr and
  // the local reference lets it go.
  RefPtr<Sprite> sprite = create();
  return sprite->initWithFile(file) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
  RefPtr<Sprite> sprite = create();
  return sprite->initWithSpriteFrameName(name) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  RefPtr<Sprite> sprite = create();
  return sprite->initWithSpriteFrame(frame) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rect) {
  if (!texture) {
    return nullptr;
  }
  RefPtr<Sprite> sprite = create();
  sprite->_texture = texture;
  // One side of zero or less is enough to select the whole texture, so a 0 x 50 rectangle counts
  // as empty too.
  const bool whole = rect.size.width <= 0 || rect.size.height <= 0;
  sprite->setTextureRect(whole ? Rect{Vec2::ZERO, texture->getContentSize()} : rect);
  return sprite;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
  if (!frame) {
    reportMissingFrame(name);
    return false;
  }
  return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    return false;
  }
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  Texture* texture = TextureCache::getInstance().addImage(file);
  if (!texture) {
    return false;  // the cache has logged the file
  }
  return initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture* texture) {
  if (!texture) {
    return false;
  }
  // A frame shown earlier is dropped, so getSpriteFrame does not report a picture that is no
  // longer drawn.
  _frame = nullptr;
  _texture = texture;
  setTextureRect(Rect{Vec2::ZERO, texture->getContentSize()});
  return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    // A null frame leaves the current picture, offset and size as they were.
    return;
  }
  _frame = frame;
  _texture = frame->getTexture();
  // The offset is set here because the three-argument setTextureRect leaves it alone; the
  // one-argument overload would reset it to zero.
  _unflippedOffset = frame->getOffset();
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setTextureRect(const Rect& rect) {
  _unflippedOffset = Vec2::ZERO;
  setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  _rect = rect;
  _rectRotated = rotated;
  setContentSize(untrimmedSize);
}

// Rectangle, offset and frame stay, and getLocalQuad divides by the new texture's size, so the
// same pixel rectangle is cut from it. Null makes the sprite draw nothing.
void Sprite::setTexture(Texture* texture) { _texture = texture; }

void Sprite::setFlippedX(bool flipped) { _flippedX = flipped; }
void Sprite::setFlippedY(bool flipped) { _flippedY = flipped; }

bool Sprite::getLocalQuad(Vertex (&quad)[4]) const {
  if (!_texture) {
    return false;
  }
  const Size& size = getContentSize();
  const float w = _rect.size.width;
  const float h = _rect.size.height;
  // Mirroring the picture also mirrors its trimmed margins, so the offset changes sign with the
  // flip.
  const Vec2 offset{_flippedX ? -_unflippedOffset.x : _unflippedOffset.x,
                    _flippedY ? -_unflippedOffset.y : _unflippedOffset.y};
  // Centres the trimmed rectangle in the content size, then shifts it. With content 100 x 80,
  // rectangle 60 x 40 and offset (5, -10), the corner is (20 + 5, 20 - 10) = (25, 10); flipped in
  // x it is (15, 10).
  const float x0 = (size.width - w) * 0.5f + offset.x;
  const float y0 = (size.height - h) * 0.5f + offset.y;
  quad[0].position = Vec2{x0, y0};
  quad[1].position = Vec2{x0 + w, y0};
  quad[2].position = Vec2{x0, y0 + h};
  quad[3].position = Vec2{x0 + w, y0 + h};

  const float texW = static_cast<float>(_texture->getPixelsWide());
  const float texH = static_cast<float>(_texture->getPixelsHigh());
  const float left = _rect.origin.x / texW;
  const float top = _rect.origin.y / texH;
  if (_rectRotated) {
    // Stored turned 90° clockwise, occupying h x w texture pixels.
    const float right = (_rect.origin.x + h) / texW;
    const float bottom = (_rect.origin.y + w) / texH;
    // The upright bottom left lies at the stored top left, and the upright bottom edge runs down
    // the stored left side. A 60 x 40 picture at (10, 20) spans x 10 to 50 and y 20 to 80.
    quad[0].uv = Vec2{left, top};
    quad[1].uv = Vec2{left, bottom};
    quad[2].uv = Vec2{right, top};
    quad[3].uv = Vec2{right, bottom};
  } else {
    const float right = (_rect.origin.x + w) / texW;
    const float bottom = (_rect.origin.y + h) / texH;
    quad[0].uv = Vec2{left, bottom};
    quad[1].uv = Vec2{right, bottom};
    quad[2].uv = Vec2{left, top};
    quad[3].uv = Vec2{right, top};
  }
  // Flips swap texture coordinates between corners and leave positions alone. Coming after the
  // rotated case, they act on the upright picture's axes whichever way it is stored.
  if (_flippedX) {
    std::swap(quad[0].uv, quad[1].uv);
    std::swap(quad[2].uv, quad[3].uv);
  }
  if (_flippedY) {
    std::swap(quad[0].uv, quad[2].uv);
    std::swap(quad[1].uv, quad[3].uv);
  }
  const Color3B& color = getDisplayedColor();
  const Color4B tint{color, getDisplayedOpacity()};
  for (Vertex& v : quad) {
    v.color = tint;
  }
  return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
  Vertex quad[4];
  if (!getLocalQuad(quad)) {
    return;
  }
  for (Vertex& v : quad) {
    v.position = world.apply(v.position);
  }
  renderer.drawQuad(_texture.get(), quad, _blend);
}

}  // namespace pw
