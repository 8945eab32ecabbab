/*
 * Answers litehtml's callbacks in two stages, layout and drawing. During layout it opens fonts,
 * measures text, and looks stylesheets and picture sizes up in maps filled beforehand, noting
 * every address it lacks so that the owner can supply it for a later layout. During drawing the
 * callbacks touch no renderer: between beginRecording and endRecording they append paints in page
 * pixels to one list, which replay turns into clips and quads on a canvas. Relative addresses go
 * through one resolver and the current base, so a picture has the same key when it is requested,
 * sized and drawn.
 */
#include "engine/web/page_container.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/base/log.hpp"
#include "engine/render/font_library.hpp"
#include "engine/web/page_elements.hpp"
#include "engine/web/web_address.hpp"

namespace pw {

// litehtml hands fonts and canvases back as integer handles (uint_ptr); turning them
// back into our pointers is the library's contract.
// NOLINTBEGIN(performance-no-int-to-ptr)
struct PageContainer::Font {
  TTF_Font* ttf = nullptr;
  unsigned decoration = 0;
  // Starts the keys of this font's cached texts; unlike the pointer, it does not come back when
  // memory is reused.
  int id = 0;
};

namespace {

// A page may ask for many words; past this many distinct runs the cache starts over.
constexpr size_t kMaxCachedTexts = 4000;
// Pictures tile at most this often (a 1-pixel background tiled over a long page).
constexpr int kMaxTiles = 4096;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Only the sans family has slanted files, so create_font ignores italics for serif and mono.
PageFontFiles defaultFontFiles() {
  PageFontFiles files;
  files.sans = kDejaVu + "DejaVuSans.ttf";
  files.sansBold = kDejaVu + "DejaVuSans-Bold.ttf";
  files.sansItalic = kDejaVu + "DejaVuSans-Oblique.ttf";
  files.sansBoldItalic = kDejaVu + "DejaVuSans-BoldOblique.ttf";
  files.serif = kDejaVu + "DejaVuSerif.ttf";
  files.serifBold = kDejaVu + "DejaVuSerif-Bold.ttf";
  files.mono = kDejaVu + "DejaVuSansMono.ttf";
  files.monoBold = kDejaVu + "DejaVuSansMono-Bold.ttf";
  return files;
}

std::string lower(std::string text) {
  // Bytes go through unsigned char because std::tolower is undefined for negative values, which
  // UTF-8 bytes can be in a plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The first family of a CSS font-family list that we can serve.
enum class Family { Sans, Serif, Mono };
// Tries the names from left to right and stops at the first that matches, with Sans when none
// does. For "Foo, 'Courier New', serif", "foo" matches nothing and "couriernew" contains
// "courier", so the answer is Mono and "serif" is not reached.
Family pickFamily(const char* faceName) {
  const std::string names = lower(faceName ? faceName : "");
  size_t start = 0;
  // An empty list still gets one pass with an empty name; start then becomes 1, past the size of
  // 0, and the loop ends.
  while (start <= names.size()) {
    size_t end = names.find(',', start);
    if (end == std::string::npos) {
      end = names.size();
    }
    std::string name = names.substr(start, end - start);
    // Inner spaces go as well as outer ones, so any name added to the tests below has to be
    // written without spaces.
    std::erase_if(
        name, [](char c) { return c == '"' || c == '\'' || std::isspace(static_cast<unsigned char>(c)); });
    // Mono is tested before sans because a name such as "DejaVu Sans Mono" contains both words.
    if (name == "monospace" || name.find("mono") != std::string::npos ||
        name.find("courier") != std::string::npos) {
      return Family::Mono;
    }
    // "serif" has to match whole: a search inside the name would also catch "sans-serif".
    if (name == "serif" || name.find("times") != std::string::npos ||
        name.find("georgia") != std::string::npos) {
      return Family::Serif;
    }
    if (name == "sans-serif" || name.find("sans") != std::string::npos ||
        name.find("arial") != std::string::npos || name.find("helvetica") != std::string::npos) {
      return Family::Sans;
    }
    start = end + 1;
  }
  return Family::Sans;
}

bool fileExists(const std::string& path) {
  // The error_code overload reports an unreadable path as false where the other one would throw.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

Color4B toColor(const litehtml::web_color& c, uint8_t opacity) {
  // Both alphas multiply as fractions of 255, rounded down: 128 with an opacity of 128 gives 16384
  // / 255 = 64. The product is an int, so it does not overflow a byte before the division.
  return Color4B{c.red, c.green, c.blue, static_cast<uint8_t>((c.alpha * opacity) / 255)};
}

}  // namespace

PageContainer::PageContainer() : _fontFiles(defaultFontFiles()) {}

// Closes no fonts: litehtml hands each back through delete_font, which uses _textCache, so the
// document has to be gone before its container.
PageContainer::~PageContainer() = default;

// Resets the base too, so call it before parsing; a later call discards a base the page has set
// for itself.
void PageContainer::setPageAddress(const std::string& address) {
  _page = address;
  _base = address;
}

void PageContainer::setClientSize(int width, int height) {
  _clientWidth = width;
  _clientHeight = height;
}

void PageContainer::putStylesheet(const std::string& address, std::string text) {
  _css[address] = std::move(text);
  // An address is either present or missing, so an arrival leaves the missing set.
  _missingCss.erase(address);
}

// Null, when no pictures are set or the address is unknown, means the caller draws without the
// picture.
RefPtr<Texture> PageContainer::picture(const std::string& address) const {
  if (_pictures == nullptr) {
    return nullptr;
  }
  const auto found = _pictures->find(address);
  return found == _pictures->end() ? nullptr : found->second;
}

// Resolves in two steps: a given baseurl may itself be relative, so it is first made whole against
// the page's base, and src is then resolved against the result. A null src counts as an empty one.
std::string PageContainer::resolve(const char* src, const char* baseurl) const {
  const std::string base = baseurl && *baseurl ? resolveAddress(_base, baseurl) : _base;
  return resolveAddress(base, src ? src : "");
}

// --- fonts and text ------------------------------------------------------------

litehtml::uint_ptr PageContainer::create_font(const char* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
  if (!startFontLibrary()) {
    // Static, so the failure is logged once per process and not for every font of every page;
    // atomic because fonts are created on the layout thread as well.
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
      logError("web view: SDL_ttf does not start: %s", TTF_GetError());
    }
    // Zero is the "no font" handle: text_width then answers 0, and draw_text and delete_font do
    // nothing.
    return 0;
  }
  // There are only two weights to choose from: 500 still gets the regular file, 600 the bold one.
  const bool bold = weight >= 600;
  const bool slanted = italic == litehtml::fontStyleItalic;
  std::string file;
  switch (pickFamily(faceName)) {
    case Family::Mono:
      file = bold ? _fontFiles.monoBold : _fontFiles.mono;
      break;
    case Family::Serif:
      file = bold ? _fontFiles.serifBold : _fontFiles.serif;
      break;
    case Family::Sans:
      file = bold ? (slanted ? _fontFiles.sansBoldItalic : _fontFiles.sansBold)
                  : (slanted ? _fontFiles.sansItalic : _fontFiles.sans);
      break;
  }
  // A missing file falls back to the regular sans, whatever the family, weight or slant asked for.
  if (!fileExists(file)) {
    file = _fontFiles.sans;
  }
  // SDL_ttf opens fonts at 72 dots per inch by default, so a point here equals a page pixel and
  // the size passes through unconverted. The clamp keeps sizes of zero or less, and huge ones,
  // away from the font library.
  const int points = std::clamp(size, 1, 400);
  TTF_Font* ttf = nullptr;
  {
    // Opening and closing fonts changes state that all SDL_ttf fonts share, so delete_font takes
    // the same lock; measuring and drawing do not.
    const std::lock_guard lock(fontOpenMutex());
    ttf = TTF_OpenFont(file.c_str(), points);
  }
  if (!ttf) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
      logError("web view: cannot open font '%s': %s", file.c_str(), TTF_GetError());
    }
    return 0;
  }
  TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
  // SDL_ttf draws these lines into the text's own picture, so draw_text has no line of its own to
  // add.
  int style = TTF_STYLE_NORMAL;
  if (decoration & litehtml::font_decoration_underline) {
    style |= TTF_STYLE_UNDERLINE;
  }
  if (decoration & litehtml::font_decoration_linethrough) {
    style |= TTF_STYLE_STRIKETHROUGH;
  }
  TTF_SetFontStyle(ttf, style);
  // One counter serves every container, and a number is not given out again when its font is
  // deleted.
  static std::atomic<int> nextId{0};
  auto* font = new Font{ttf, decoration, ++nextId};
  if (fm) {
    fm->ascent = TTF_FontAscent(ttf);
    // SDL_ttf gives the descent as a negative offset from the baseline and litehtml wants a
    // positive depth: -4 becomes 4.
    fm->descent = -TTF_FontDescent(ttf);
    fm->height = TTF_FontHeight(ttf);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // The x-height is the top of the letter x above the baseline, or half the size if the font has
    // no such glyph.
    fm->x_height = TTF_GlyphMetrics(ttf, 'x', &minx, &maxx, &miny, &maxy, &advance) == 0 ? maxy : points / 2;
    // Asks litehtml to pass spaces on only when they carry a line; draw_text skips plain ones by
    // the same test.
    fm->draw_spaces = (decoration != 0);
  }
  // The handle owns the Font from here on; delete_font is what frees it.
  return reinterpret_cast<litehtml::uint_ptr>(font);
}

void PageContainer::delete_font(litehtml::uint_ptr hFont) {
  auto* font = reinterpret_cast<Font*>(hFont);
  if (!font) {
    return;
  }
  // The bar closes the number, so deleting font 1 leaves the texts of font 12 alone. Paints
  // already recorded hold their own textures and can still be replayed.
  const std::string prefix = std::to_string(font->id) + "|";
  std::erase_if(_textCache,
                [&](const auto& entry) { return entry.first.compare(0, prefix.size(), prefix) == 0; });
  {
    // After SDL_ttf has ended, its fonts are gone with it.
    const std::lock_guard lock(fontOpenMutex());
    if (TTF_WasInit()) {
      TTF_CloseFont(font->ttf);
    }
  }
  delete font;
}

// Measures the whole run in one call; a missing font, an empty text or a failed measurement counts
// as no width.
int PageContainer::text_width(const char* text, litehtml::uint_ptr hFont) {
  auto* font = reinterpret_cast<Font*>(hFont);
  int width = 0;
  int height = 0;
  if (!font || !text || !*text || TTF_SizeUTF8(font->ttf, text, &width, &height) != 0) {
    return 0;
  }
  return width;
}

// Returns a borrowed pointer, good only until the cache is cleared or the font deleted; the
// callers pass it on at once to drawTexture, whose paint holds it. It may be null.
Texture* PageContainer::textTexture(Font& font, const char* text, const litehtml::web_color& color) {
  // A key looks like "7|255,0,0,255|Hello". The text comes last, so a bar inside it cannot be
  // confused with the separators, and decoration needs no place because each font id has just one.
  const std::string key = std::to_string(font.id) + "|" + std::to_string(color.red) + "," +
                          std::to_string(color.green) + "," + std::to_string(color.blue) + "," +
                          std::to_string(color.alpha) + "|" + text;
  if (auto it = _textCache.find(key); it != _textCache.end()) {
    return it->second.get();
  }
  // Clearing comes before the new entry is added, otherwise the pointer returned below would be
  // left dangling.
  if (_textCache.size() >= kMaxCachedTexts) {
    _textCache.clear();
  }
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended(font.ttf, text, SDL_Color{color.red, color.green, color.blue, color.alpha});
  RefPtr<Texture> texture = Texture::createWithSurface(surface);
  Texture* raw = texture.get();
  _textCache.emplace(key, std::move(texture));
  return raw;
}

void PageContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
  auto* canvas = reinterpret_cast<PageCanvas*>(hdc);
  auto* font = reinterpret_cast<Font*>(hFont);
  if (!canvas || !font || !text || !*text) {
    return;
  }
  // A run of spaces draws nothing unless it carries a line (an underlined gap).
  if (font->decoration == 0 && std::all_of(text, text + std::strlen(text), [](char c) { return c == ' '; })) {
    return;
  }
  Texture* texture = textTexture(*font, text, color);
  if (!texture) {
    return;
  }
  // Drawn at the texture's own size so the text is not stretched; its colour is already in the
  // pixels.
  drawTexture(texture, static_cast<float>(pos.x), static_cast<float>(pos.y),
              static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}

// Multiplies before dividing to keep the fraction until the end: 10 pt gives 960 / 72 = 13 px,
// while 96 / 72 alone would round to 1.
int PageContainer::pt_to_px(int pt) const { return pt * 96 / 72; }

int PageContainer::get_default_font_size() const { return 16; }

const char* PageContainer::get_default_font_name() const { return "sans-serif"; }

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  // Only ASCII letters change case: the pages are ours and mostly Latin.
  bool wordStart = true;
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (tt == litehtml::text_transform_uppercase) {
      c = static_cast<char>(std::toupper(u));
    } else if (tt == litehtml::text_transform_lowercase) {
      c = static_cast<char>(std::tolower(u));
    } else if (tt == litehtml::text_transform_capitalize) {
      if (wordStart) {
        c = static_cast<char>(std::toupper(u));
      }
      // Only white space ends a word, so "well-known" becomes "Well-known". Each call starts a new
      // word.
      wordStart = std::isspace(u) != 0;
    }
  }
}

// --- drawing -------------------------------------------------------------------

Vec2 PageContainer::toWorld(const PageCanvas& canvas, float x, float y) const {
  // Page y runs down from the top and world y runs up, hence the flip. With a scale of 2 and a
  // view 800 high, the page point (10, 100) becomes (20, 600) before the world transform.
  return canvas.world.apply(Vec2{x * canvas.scale, canvas.viewHeight - y * canvas.scale});
}

// The flip puts the page's lower corner at the smaller y, so the corners are sorted here. With the
// same scale and view, a box from y 100 to 150 maps to 600 and 500, giving an origin at 500 and a
// height of 100.
Rect PageContainer::toWorldRect(const PageCanvas& canvas, const litehtml::position& pos) const {
  const Vec2 a = toWorld(canvas, static_cast<float>(pos.x), static_cast<float>(pos.y));
  const Vec2 b =
      toWorld(canvas, static_cast<float>(pos.x + pos.width), static_cast<float>(pos.y + pos.height));
  return Rect{Vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, Size{std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

void PageContainer::fillRect(float x, float y, float w, float h, const litehtml::web_color& color) {
  // Outside a recording nothing is kept, so drawing the document without beginRecording leaves the
  // last list as it was.
  if (!_recording || w <= 0 || h <= 0 || color.alpha == 0) {
    return;
  }
  _paints.push_back(PagePaint{PagePaint::Kind::Fill, x, y, w, h, color, nullptr});
}

void PageContainer::drawTexture(Texture* texture, float x, float y, float w, float h) {
  if (!_recording || !texture || w <= 0 || h <= 0) {
    return;
  }
  _paints.push_back(PagePaint{PagePaint::Kind::Picture, x, y, w, h, {}, texture});
}

void PageContainer::pushClip(const litehtml::position& pos) {
  // An empty clip is recorded too, unlike an empty fill: skipping it would leave its popClip
  // without a partner.
  if (_recording) {
    _paints.push_back(PagePaint{PagePaint::Kind::PushClip,
                                static_cast<float>(pos.x),
                                static_cast<float>(pos.y),
                                static_cast<float>(pos.width),
                                static_cast<float>(pos.height),
                                {},
                                nullptr});
  }
}

void PageContainer::popClip() {
  if (_recording) {
    _paints.push_back(PagePaint{PagePaint::Kind::PopClip, 0, 0, 0, 0, {}, nullptr});
  }
}

void PageContainer::beginRecording() {
  _paints.clear();
  _recording = true;
}

void PageContainer::endRecording() { _recording = false; }

// Paints go out in recorded order, later ones on top, and the list stays unchanged for the next
// frame. The canvas must come in with clipDepth 0, because the closing loop pops as many clips as
// that counter says.
void PageContainer::replay(PageCanvas& canvas) const {
  for (const PagePaint& paint : _paints) {
    switch (paint.kind) {
      case PagePaint::Kind::Fill:
      case PagePaint::Kind::Picture: {
        // Pictures are tinted white so that their own colours come through and only the view's
        // opacity applies.
        const Color4B tint = paint.kind == PagePaint::Kind::Fill ? toColor(paint.color, canvas.opacity)
                                                                 : Color4B{255, 255, 255, canvas.opacity};
        Vertex quad[4];
        // The corners go bottom left, bottom right, top left, top right as seen on the page, with
        // texture v at 1 along the bottom edge.
        quad[0] = {toWorld(canvas, paint.x, paint.y + paint.h), Vec2{0, 1}, tint};
        quad[1] = {toWorld(canvas, paint.x + paint.w, paint.y + paint.h), Vec2{1, 1}, tint};
        quad[2] = {toWorld(canvas, paint.x, paint.y), Vec2{0, 0}, tint};
        quad[3] = {toWorld(canvas, paint.x + paint.w, paint.y), Vec2{1, 0}, tint};
        canvas.renderer->drawQuad(paint.texture.get(), quad, BlendMode::Alpha);
        break;
      }
      case PagePaint::Kind::PushClip: {
        // The values began as ints in pushClip, and a float holds whole numbers exactly up to
        // 16,777,216, so the casts lose nothing within that range.
        const litehtml::position pos(static_cast<int>(paint.x), static_cast<int>(paint.y),
                                     static_cast<int>(paint.w), static_cast<int>(paint.h));
        canvas.renderer->pushClip(toWorldRect(canvas, pos));
        ++canvas.clipDepth;
        break;
      }
      case PagePaint::Kind::PopClip:
        // A pop without a push of this replay is ignored; it would otherwise remove a clip set by
        // whoever drew before the page.
        if (canvas.clipDepth > 0) {
          canvas.renderer->popClip();
          --canvas.clipDepth;
        }
        break;
    }
  }
  while (canvas.clipDepth > 0) {
    canvas.renderer->popClip();
    --canvas.clipDepth;
  }
}

void PageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  auto* canvas = reinterpret_cast<PageCanvas*>(hdc);
  if (!canvas) {
    return;
  }
  if (!marker.image.empty()) {
    const std::string address = resolve(marker.image.c_str(), marker.baseurl);
    // While the picture is not there, control falls through to the plain marker below.
    if (const RefPtr<Texture> texture = picture(address)) {
      drawTexture(texture.get(), static_cast<float>(marker.pos.x), static_cast<float>(marker.pos.y),
                  static_cast<float>(marker.pos.width), static_cast<float>(marker.pos.height));
      return;
    }
  }
  const auto x = static_cast<float>(marker.pos.x);
  const auto y = static_cast<float>(marker.pos.y);
  const auto w = static_cast<float>(marker.pos.width);
  const auto h = static_cast<float>(marker.pos.height);
  switch (marker.marker_type) {
    case litehtml::list_style_type_none:
      return;
    case litehtml::list_style_type_circle: {
      // The ring is made of four straight strips, a fifth of the width thick but at least one
      // pixel: 2 for a marker 10 wide, 1 for one 4 wide.
      const float t = std::max(1.0f, w / 5);
      fillRect(x, y, w, t, marker.color);
      fillRect(x, y + h - t, w, t, marker.color);
      fillRect(x, y, t, h, marker.color);
      fillRect(x + w - t, y, t, h, marker.color);
      return;
    }
    case litehtml::list_style_type_disc:
    case litehtml::list_style_type_square:
      fillRect(x, y, w, h, marker.color);
      return;
    default: {
      // Counted lists: the number and a dot, right-aligned to the marker box.
      auto* font = reinterpret_cast<Font*>(marker.font);
      if (!font) {
        return;
      }
      // Every type not named above lands here, so lists counted in letters or Roman numerals show
      // decimal numbers too.
      const std::string number = std::to_string(marker.index) + ".";
      Texture* texture = textTexture(*font, number.c_str(), marker.color);
      if (!texture) {
        return;
      }
      const auto tw = static_cast<float>(texture->getPixelsWide());
      const auto th = static_cast<float>(texture->getPixelsHigh());
      // A number wider than its box grows to the left, away from the item's text: 26 pixels in a
      // box 20 wide start 6 pixels before it.
      drawTexture(texture, x + w - tw, y + h - th, tw, th);
      return;
    }
  }
}

// Records the colour first and the picture over it, so the colour shows through clear pixels and
// stands alone while the picture is unavailable.
void PageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  auto* canvas = reinterpret_cast<PageCanvas*>(hdc);
  if (!canvas) {
    return;
  }
  const litehtml::position& clip = bg.clip_box;
  fillRect(static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.width),
           static_cast<float>(clip.height), bg.color);
  if (bg.image.empty()) {
    return;
  }
  const RefPtr<Texture> held = picture(resolve(bg.image.c_str(), bg.baseurl.c_str()));
  // The size test also protects the divisions by w and h and the loop steps below, which need at
  // least 1.
  if (!held || bg.image_size.width <= 0 || bg.image_size.height <= 0) {
    return;
  }
  Texture* texture = held.get();
  const int w = bg.image_size.width;
  const int h = bg.image_size.height;
  const bool repeatX =
      bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  const bool repeatY =
      bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  int startX = bg.position_x;
  int startY = bg.position_y;
  if (repeatX) {
    // Moves the start back by whole tiles to a point left of the clip box, keeping the pattern in
    // phase. With the position at 230, the box at 100 and tiles 50 wide, (130 / 50 + 1) * 50 = 150
    // is taken off and tiling starts at 80.
    startX -= ((startX - clip.x) / w + 1) * w;
  }
  if (repeatY) {
    startY -= ((startY - clip.y) / h + 1) * h;
  }
  // An end one pixel past the start gives exactly one pass in a direction that does not repeat.
  const int endX = repeatX ? clip.x + clip.width : startX + 1;
  const int endY = repeatY ? clip.y + clip.height : startY + 1;
  // Tiles at the edges are recorded whole, so the clip is what cuts them to the box.
  pushClip(clip);
  int tiles = 0;
  for (int y = startY; y < endY && tiles < kMaxTiles; y += h) {
    for (int x = startX; x < endX && tiles < kMaxTiles; x += w, ++tiles) {
      // Tiles wholly left of or above the box are not recorded, though they still count towards
      // kMaxTiles.
      if (x + w <= clip.x || y + h <= clip.y) {
        continue;
      }
      drawTexture(texture, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                  static_cast<float>(h));
    }
  }
  popClip();
}

// Each visible side is a solid strip inside the box, whatever its line style, and corner radii are
// not used. Left and right come last and cover the corners. A bottom border 4 wide on a box at y
// 10 and 50 high starts at 56.
void PageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
  auto* canvas = reinterpret_cast<PageCanvas*>(hdc);
  if (!canvas) {
    return;
  }
  const auto shown = [](const litehtml::border& b) {
    return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
  };
  const auto x = static_cast<float>(draw_pos.x);
  const auto y = static_cast<float>(draw_pos.y);
  const auto w = static_cast<float>(draw_pos.width);
  const auto h = static_cast<float>(draw_pos.height);
  if (shown(borders.top)) {
    fillRect(x, y, w, static_cast<float>(borders.top.width), borders.top.color);
  }
  if (shown(borders.bottom)) {
    fillRect(x, y + h - static_cast<float>(borders.bottom.width), w, static_cast<float>(borders.bottom.width),
             borders.bottom.color);
  }
  if (shown(borders.left)) {
    fillRect(x, y, static_cast<float>(borders.left.width), h, borders.left.color);
  }
  if (shown(borders.right)) {
    fillRect(x + w - static_cast<float>(borders.right.width), y, static_cast<float>(borders.right.width), h,
             borders.right.color);
  }
}

// litehtml names no canvas when it clips (overflow: hidden): the one being recorded is meant.
void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
  pushClip(pos);
}

void PageContainer::del_clip() { popClip(); }

// --- resources -----------------------------------------------------------------

void PageContainer::load_image(const char* src, const char* baseurl, bool) {
  if (!src || !*src) {
    return;
  }
  const std::string address = resolve(src, baseurl);
  // A picture that failed has a known size of 0 x 0, so it is not asked for again. The list is
  // searched in order, not kept as a set, to preserve the order of first use.
  if (_pictureSizes.contains(address) ||
      std::find(_wantedPictures.begin(), _wantedPictures.end(), address) != _wantedPictures.end()) {
    return;
  }
  _wantedPictures.push_back(address);
}

void PageContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
  // An unknown picture takes no room in this layout; setPictureSizes must supply its size before a
  // layout that is to leave space for it.
  sz.width = 0;
  sz.height = 0;
  if (!src) {
    return;
  }
  const auto found = _pictureSizes.find(resolve(src, baseurl));
  if (found != _pictureSizes.end()) {
    sz = found->second;
  }
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                               litehtml::tstring& baseurl) {
  const std::string address = resolve(url.c_str(), baseurl.c_str());
  // A sheet that failed is stored with an empty text and counts as found, which keeps it out of
  // the missing set.
  if (const auto found = _css.find(address); found != _css.end()) {
    text = found->second;
    // Addresses inside the sheet are relative to the sheet and not to the page, so litehtml gets
    // the sheet's own address as their base.
    baseurl = address;
    return;
  }
  text.clear();
  if (isWebAddress(address)) {
    _missingCss.insert(address);
  }
}

void PageContainer::set_caption(const char* caption) { _caption = caption ? caption : ""; }

void PageContainer::set_base_url(const char* base_url) {
  if (!base_url || !*base_url) {
    return;
  }
  // Resolved against the page's address and not the current base, so repeated calls replace one
  // another and do not add up.
  const std::string base = resolveAddress(_page, base_url);
  // A page may move its own base, but only to another web address.
  if (isWebAddress(base)) {
    _base = base;
  }
}

void PageContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void PageContainer::on_anchor_click(const char* url, const litehtml::element::ptr&) {
  if (!url || !*url || !onLinkTapped) {
    return;
  }
  const std::string raw(url);
  // Tested on the raw text, because a resolved address no longer starts with the hash sign.
  if (raw[0] == '#') {
    return;  // a place on the same page
  }
  onLinkTapped(resolveAddress(_base, raw));
}

void PageContainer::set_cursor(const char*) {}

void PageContainer::get_client_rect(litehtml::position& client) const {
  client.x = 0;
  client.y = 0;
  client.width = _clientWidth;
  client.height = _clientHeight;
}

std::shared_ptr<litehtml::element> PageContainer::create_element(
    const char* tag_name, const litehtml::string_map&, const std::shared_ptr<litehtml::document>& doc) {
  // The elements ask this container's own budget through the pointer, so the container has to
  // outlive them.
  return createBudgetedElement(tag_name, doc, &_budget);
}

// Uses the same size as get_client_rect, so media queries agree with the width the page is laid
// out at; the resolution of 96 matches the factor in pt_to_px.
void PageContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = _clientWidth;
  media.height = _clientHeight;
  media.device_width = _clientWidth;
  media.device_height = _clientHeight;
  media.color = 8;
  media.color_index = 0;
  media.monochrome = 0;
  media.resolution = 96;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture.clear();
}

// NOLINTEND(performance-no-int-to-ptr)
}  // namespace pw
