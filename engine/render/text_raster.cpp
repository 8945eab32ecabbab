/*
 * Breaks text into lines, draws each with SDL_ttf and blends them onto one ARGB canvas that the
 * caller receives. rasterizeText drives the work: getFont supplies a cached font, and a second one
 * when there is an outline, layoutLines splits the text, and blendOver puts each rendered line in
 * its place. The font cache is shared by all calls and owns its fonts, so a pointer from getFont
 * must not be used after closeAllFonts.
 */
#include "engine/render/text_raster.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/render/font_library.hpp"
#include "engine/services/file_utils.hpp"

namespace pw {
namespace {

using FontKey = std::tuple<std::string, int, int>;  // path, point size, outline

// Looked up by a key of references (std::less<>), so finding an open font copies no path.
std::map<FontKey, TTF_Font*, std::less<>>& openFonts() {
  static std::map<FontKey, TTF_Font*, std::less<>> fonts;
  return fonts;
}

// Finds or opens the font. The outline is part of the key because TTF_SetFontOutline changes the
// font object itself: glyphs and their rim need two separate objects.
TTF_Font* getFont(const std::string& file, float size, int outline) {
  if (!startFontLibrary()) {
    logError("Label: SDL_ttf does not start: %s", TTF_GetError());
    return nullptr;
  }
  // A label whose text changes (a clock) asks on every change: the path is
  // built in storage kept from the last time.
  thread_local std::string path;
  FileUtils::fullPathForFilename(file, path);
  // Sizes are rounded to whole points, at least 1: 12.4 gives 12, 12.5 gives 13 and 0.3 gives 1,
  // so 12.0 and 12.4 share one cached font.
  const int points = std::max(1, static_cast<int>(std::lround(size)));
  auto& fonts = openFonts();
  if (auto it = fonts.find(std::forward_as_tuple(path, points, outline)); it != fonts.end()) {
    return it->second;
  }
  // The cache needs its own copy of the path, since the thread's buffer is overwritten by the next
  // call.
  const FontKey key{path, points, outline};
  TTF_Font* font = nullptr;
  {
    const std::lock_guard lock(fontOpenMutex());
    font = TTF_OpenFont(path.c_str(), points);
  }
  if (!font) {
    // Keyed by path alone, so a file that fails at several sizes is logged once.
    static std::set<std::string> reported;
    if (reported.insert(path).second) {
      logError("Label: cannot open font '%s': %s", path.c_str(), TTF_GetError());
    }
    return nullptr;  // not cached: the file may appear later
  }
  TTF_SetFontOutline(font, outline);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts.emplace(key, font);
  return font;
}

// Empty text and text that cannot be measured both count as 0 wide, so they fit in a line of any
// width.
int textWidth(TTF_Font* font, const std::string& text) {
  int width = 0;
  int height = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
    return 0;
  }
  return width;
}

// Splits at '\n', then breaks each paragraph between words so that no line is
// wider than maxWidth (a single word wider than that stays whole).
void layoutLines(TTF_Font* font, const std::string& text, int maxWidth, std::vector<std::string>& lines) {
  lines.clear();
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const std::string paragraph =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (maxWidth <= 0 || textWidth(font, paragraph) <= maxWidth) {
      lines.push_back(paragraph);
    } else {
      // Greedy filling. With room for five equal letters, "aa bb cc" grows to "aa bb", finds "aa
      // bb cc" too wide, stores "aa bb" and starts again with "cc", which is stored after the
      // loop.
      std::string line;
      size_t pos = 0;
      while (pos <= paragraph.size()) {
        size_t space = paragraph.find(' ', pos);
        if (space == std::string::npos) {
          space = paragraph.size();
        }
        const std::string word = paragraph.substr(pos, space - pos);
        std::string candidate = line;
        if (!candidate.empty()) {
          candidate += ' ';
        }
        candidate += word;
        // Without the test for an empty line, a first word wider than maxWidth would put a blank
        // line before itself.
        if (!line.empty() && textWidth(font, candidate) > maxWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        pos = space + 1;
      }
      lines.push_back(line);
    }
    // Leaves only after a paragraph was stored, so there is always at least one line; "a\n" gives
    // "a" and an empty one.
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
}

// "Source over" for straight (not premultiplied) alpha, so that edges over
// transparent pixels keep their colour.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int atX, int atY) {
  SDL_Surface* argb = src->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? src
                          : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) {
    return;
  }
  for (int y = 0; y < argb->h; ++y) {
    const int dy = atY + y;
    // Clips to the canvas: atY and atX may be negative, or the text may run past the far edge,
    // when it is larger than its box.
    if (dy < 0 || dy >= dst->h) {
      continue;
    }
    const auto* srcRow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * argb->pitch);
    auto* dstRow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) +
                                             static_cast<std::ptrdiff_t>(dy) * dst->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const int dx = atX + x;
      if (dx < 0 || dx >= dst->w) {
        continue;
      }
      const Uint32 s = srcRow[x];
      const Uint32 sa = s >> 24;
      if (sa == 0) {
        continue;
      }
      const Uint32 d = dstRow[dx];
      const Uint32 da = d >> 24;
      if (sa == 255 || da == 0) {
        dstRow[dx] = s;
        continue;
      }
      // Half-covered white (sa 128) over opaque black (da 255) gives 32640 + 32385 = 65025, so
      // alpha 255 and each channel 8323200 / 65025 = 128. It is never zero here, because sa of 0
      // was skipped above.
      const Uint32 outA255 = sa * 255 + da * (255 - sa);  // alpha scaled by 255
      auto channel = [&](int shift) {
        const Uint32 sc = (s >> shift) & 0xFF;
        const Uint32 dc = (d >> shift) & 0xFF;
        return ((sc * sa * 255 + dc * da * (255 - sa)) / outA255) & 0xFF;
      };
      dstRow[dx] = ((outA255 / 255) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
  if (argb != src) {
    SDL_FreeSurface(argb);
  }
}

SDL_Surface* renderLine(TTF_Font* font, const std::string& line, const Color4B& color) {
  if (line.empty()) {
    return nullptr;
  }
  return TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
}

}  // namespace

bool canOpenFont(const std::string& fontFile, float fontSize) {
  return getFont(fontFile, fontSize, 0) != nullptr;
}

// size is filled even when nullptr is returned: with the style's box if a font fails, otherwise
// with the measured size, so empty text still reports a line's height.
SDL_Surface* rasterizeText(const std::string& text, const TextStyle& style, Size& size) {
  size = style.dimensions;
  TTF_Font* font = getFont(style.fontFile, style.fontSize, 0);
  if (!font) {
    return nullptr;
  }
  const int outline = std::max(0, style.outlineWidth);
  TTF_Font* outlineFont = outline > 0 ? getFont(style.fontFile, style.fontSize, outline) : nullptr;
  if (outline > 0 && !outlineFont) {
    return nullptr;
  }

  const int boxWidth = static_cast<int>(std::lround(style.dimensions.width));
  const int boxHeight = static_cast<int>(std::lround(style.dimensions.height));
  // Kept between calls: short lines (a clock's) then cost no allocation.
  thread_local std::vector<std::string> lines;
  // The outline takes room on both sides: a box of 100 with an outline of 2 wraps at 96. A result
  // of zero or less turns wrapping off.
  layoutLines(font, text, boxWidth > 0 ? boxWidth - 2 * outline : 0, lines);
  const int lineSkip = TTF_FontLineSkip(font);
  const int fontHeight = TTF_FontHeight(font);
  int widest = 0;
  for (const std::string& line : lines) {
    widest = std::max(widest, textWidth(font, line));
  }
  const int blockWidth = widest + 2 * outline;
  // Only the last line counts with its full height: three lines with a skip of 20, a height of 22
  // and an outline of 2 give 40 + 22 + 4 = 66.
  const int blockHeight = static_cast<int>(lines.size() - 1) * lineSkip + fontHeight + 2 * outline;
  const int width = boxWidth > 0 ? boxWidth : blockWidth;
  const int height = boxHeight > 0 ? boxHeight : blockHeight;
  size = Size{static_cast<float>(width), static_cast<float>(height)};
  if (text.empty() || width <= 0 || height <= 0) {
    return nullptr;
  }

  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) {
    return nullptr;
  }
  SDL_FillRect(canvas, nullptr, 0);
  int top = 0;
  if (style.vAlignment == TextVAlignment::Center) {
    top = (height - blockHeight) / 2;
  } else if (style.vAlignment == TextVAlignment::Bottom) {
    top = height - blockHeight;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineWidth = textWidth(font, lines[i]) + 2 * outline;
    int left = 0;
    if (style.hAlignment == TextHAlignment::Center) {
      left = (width - lineWidth) / 2;
    } else if (style.hAlignment == TextHAlignment::Right) {
      left = width - lineWidth;
    }
    const int y = top + static_cast<int>(i) * lineSkip;
    // The rim goes first so that the glyphs cover its inner part. Its surface reaches outline
    // pixels further on each side, hence the shift of the glyphs by outline right and down.
    if (outlineFont) {
      if (SDL_Surface* rim = renderLine(outlineFont, lines[i], style.outlineColor)) {
        blendOver(canvas, rim, left, y);
        SDL_FreeSurface(rim);
      }
    }
    if (SDL_Surface* glyphs = renderLine(font, lines[i], style.textColor)) {
      blendOver(canvas, glyphs, left + outline, y + outline);
      SDL_FreeSurface(glyphs);
    }
  }
  return canvas;
}

// The map is emptied too, so a later getFont opens the file anew instead of returning a closed
// font.
void closeAllFonts() {
  const std::lock_guard lock(fontOpenMutex());
  for (auto& [key, font] : openFonts()) {
    TTF_CloseFont(font);
  }
  openFonts().clear();
}

}  // namespace pw
