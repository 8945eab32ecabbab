#pragma once
// Turns text into pixels with SDL_ttf: lines broken at '\n' and, inside a box
// width, between words; each line aligned in the box; an optional outline
// drawn under the glyphs.

#include <string>

#include "engine/core/types.hpp"

struct SDL_Surface;

namespace pw {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextStyle {
  std::string fontFile;
  float fontSize = 12;
  Color4B textColor{255, 255, 255, 255};
  Color4B outlineColor{0, 0, 0, 255};
  int outlineWidth = 0;
  /// Box size; a zero width means one line per '\n', a zero height fits the text.
  Size dimensions;
  TextHAlignment hAlignment = TextHAlignment::Left;
  TextVAlignment vAlignment = TextVAlignment::Top;

  bool operator==(const TextStyle&) const = default;
};

/// True when the style's font file opens (a failure is logged once per font).
[[nodiscard]] bool canOpenFont(const std::string& fontFile, float fontSize);

/// Draws text into a new ARGB surface owned by the caller; nullptr for empty
/// text or a font that cannot be opened. size receives the laid-out size.
[[nodiscard]] SDL_Surface* rasterizeText(const std::string& text, const TextStyle& style, Size& size);

/// Closes every cached font (the engine's end).
void closeAllFonts();

}  // namespace pw
