/*
 * Keeps a text and a style, and turns them into a texture that is drawn as one quad. The style
 * setters change a copy of the style and hand it to changeStyle(), which rasterizes again only if
 * the copy differs from the style in use; setString() makes the same test on the text. Both end in
 * updateTexture(), which also sets the content size, so layout is up to date as soon as a setter
 * returns. Drawing only places the finished texture.
 */
#include "engine/render/label.hpp"

#include <SDL.h>

#include "engine/core/renderer.hpp"

namespace pw {

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
  // Tested before the label is built, so a caller gets either null or a label whose text has
  // already been through updateTexture().
  if (!canOpenFont(fontFile, fontSize)) {
    return nullptr;  // logged once per font
  }
  RefPtr<Label> label(new Label());
  label->_text = text;
  label->_style.fontFile = fontFile;
  label->_style.fontSize = fontSize;
  label->_style.dimensions = dimensions;
  label->_style.hAlignment = hAlignment;
  label->_style.vAlignment = vAlignment;
  label->updateTexture();
  return label;
}

void Label::setString(const std::string& text) {
  if (text == _text) {
    return;
  }
  _text = text;
  updateTexture();
}

void Label::setTextColor(const Color4B& color) {
  TextStyle style = _style;
  style.textColor = color;
  changeStyle(style);
}

void Label::enableOutline(const Color4B& color, int width) {
  TextStyle style = _style;
  style.outlineColor = color;
  style.outlineWidth = width;
  changeStyle(style);
}

void Label::disableEffect() {
  TextStyle style = _style;
  style.outlineWidth = 0;
  changeStyle(style);
}

void Label::setDimensions(float width, float height) {
  TextStyle style = _style;
  style.dimensions = Size{width, height};
  changeStyle(style);
}

void Label::setAlignment(TextHAlignment hAlignment) { setHorizontalAlignment(hAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
  TextStyle style = _style;
  style.hAlignment = hAlignment;
  style.vAlignment = vAlignment;
  changeStyle(style);
}

// The one-argument setters fill in the other axis from the current style, so changing one
// alignment keeps the other.
void Label::setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _style.vAlignment); }

void Label::setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_style.hAlignment, vAlignment); }

void Label::changeStyle(const TextStyle& style) {
  if (style == _style) {
    return;
  }
  _style = style;
  updateTexture();
}

void Label::updateTexture() {
  Size size;
  SDL_Surface* surface = rasterizeText(_text, _style, size);
  ++_renderCount;
  // Set before the surface is tested, so a label left without a texture still takes the size that
  // rasterizeText() reported.
  setContentSize(size);
  if (!surface) {
    _texture = nullptr;
    return;
  }
  // The texture is refilled in place only while this label is its sole holder. If something else
  // holds a reference, a new texture is made, so that the other holder's picture does not change.
  if (_texture && _texture->getReferenceCount() == 1) {
    _texture->setSurface(surface);
  } else {
    _texture = Texture::createWithSurface(surface);
  }
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
  if (!_texture) {
    return;
  }
  const Size& size = getContentSize();
  const float w = static_cast<float>(_texture->getPixelsWide());
  const float h = static_cast<float>(_texture->getPixelsHigh());
  // The texture is as big as the content; a box smaller than its text clips nothing but stays anchored.
  const float top = size.height;
  // Corners run bottom left, bottom right, top left, top right. Node y grows upwards while texture
  // v grows downwards, so the top corners take v = 0. The picture hangs from the top of the
  // content: a content height of 40 and a texture height of 30 put it between y = 10 and y = 40.
  Vertex quad[4];
  quad[0] = {world.apply(Vec2{0, top - h}), Vec2{0, 1}, {}};
  quad[1] = {world.apply(Vec2{w, top - h}), Vec2{1, 1}, {}};
  quad[2] = {world.apply(Vec2{0, top}), Vec2{0, 0}, {}};
  quad[3] = {world.apply(Vec2{w, top}), Vec2{1, 0}, {}};
  const Color4B tint{getDisplayedColor(), getDisplayedOpacity()};
  for (Vertex& v : quad) {
    v.color = tint;
  }
  renderer.drawQuad(_texture.get(), quad, _blend);
}

}  // namespace pw
