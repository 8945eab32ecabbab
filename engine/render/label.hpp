#pragma once
// A line or box of text from a TrueType font file. The text is drawn into a
// texture again only when the text or its style changes.

#include <string>

#include "engine/core/node.hpp"
#include "engine/core/renderer.hpp"
#include "engine/render/text_raster.hpp"
#include "engine/render/texture.hpp"

namespace pw {

class Label : public Node {
 public:
  /// A label of text in fontFile at fontSize points, in a box of dimensions
  /// (zero: fit the text); nullptr (one log line) when the font cannot be opened.
  [[nodiscard]] static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                                   float fontSize, const Size& dimensions = Size::ZERO,
                                                   TextHAlignment hAlignment = TextHAlignment::Left,
                                                   TextVAlignment vAlignment = TextVAlignment::Top);
  Label();

  void setString(const std::string& text);
  [[nodiscard]] const std::string& getString() const { return _text; }
  /// The colour baked into the glyphs (the node colour multiplies it).
  void setTextColor(const Color4B& color);
  [[nodiscard]] const Color4B& getTextColor() const { return _style.textColor; }
  /// Draws an outline of width pixels in color around the glyphs.
  void enableOutline(const Color4B& color, int width);
  /// Removes the outline.
  void disableEffect();
  void setDimensions(float width, float height);
  [[nodiscard]] const Size& getDimensions() const { return _style.dimensions; }
  void setAlignment(TextHAlignment hAlignment);
  void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
  void setHorizontalAlignment(TextHAlignment hAlignment);
  void setVerticalAlignment(TextVAlignment vAlignment);
  [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return _style.hAlignment; }
  [[nodiscard]] TextVAlignment getVerticalAlignment() const { return _style.vAlignment; }
  void setBlendMode(BlendMode blend) { _blend = blend; }

  /// How many times the text has been drawn into its texture (tests watch it).
  [[nodiscard]] int getRenderCount() const { return _renderCount; }
  [[nodiscard]] Texture* getTexture() const { return _texture.get(); }

  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  void changeStyle(const TextStyle& style);
  void updateTexture();

  std::string _text;
  TextStyle _style;
  RefPtr<Texture> _texture;
  BlendMode _blend = BlendMode::Alpha;
  int _renderCount = 0;
};

}  // namespace pw
