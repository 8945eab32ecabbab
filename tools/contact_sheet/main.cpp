// contact_sheet: one review picture showing every built picture with its name and size, grouped by the
// pack or folder it goes to.
//
//   contact_sheet PICTURES.tsv OUT.png [ASSET_ROOT [FONT.ttf]]
//
// PICTURES.tsv is the asset build's list "<frame name>\t<destination>\t<rasterised png>". With the asset
// root, each texture pack's header also tells its texture size and how much of it the frames fill.

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "atlas_packer/image.hpp"

namespace {

// Layout in pixels. A 184 wide thumbnail leaves 8 on each side of its 200 wide cell, and the 42
// rows below it (170 - 4 - 124) hold the two text lines, whose baselines are at 146 and 163 from
// the top of the cell. Change these sizes together with the offsets used in main.
constexpr int kColumns = 8;
constexpr int kCellW = 200;
constexpr int kCellH = 170;
constexpr int kThumbW = 184;
constexpr int kThumbH = 124;
constexpr int kHeaderH = 44;

struct Entry {
  std::string name;
  std::string destination;
  std::string path;
};

// Draws text with a TrueType font read into memory once. font_ points into data_, so data_ must
// stay unchanged for as long as the object is used, and a copied object would still point to the
// first one's bytes. Call isReady before measuring or drawing.
class TextDrawer {
 public:
  explicit TextDrawer(const std::string& fontPath) {
    std::ifstream in(fontPath, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is its size. A file that cannot be opened
    // gives -1, which leaves data_ empty and ready_ false.
    const std::streamsize size = in.tellg();
    if (size > 0) {
      data_.resize(static_cast<std::size_t>(size));
      in.seekg(0);
      in.read(reinterpret_cast<char*>(data_.data()), size);
    }
    ready_ = !data_.empty() && stbtt_InitFont(&font_, data_.data(), 0) != 0;
  }

  [[nodiscard]] bool isReady() const { return ready_; }

  // The width of ASCII text at pixelHeight.
  [[nodiscard]] int measureText(const std::string& text, float pixelHeight) const {
    const float scale = stbtt_ScaleForPixelHeight(&font_, pixelHeight);
    // Adds up the advances in font units and scales once at the end. Like drawText it applies no
    // kerning, so the two agree on how far a text reaches.
    int width = 0;
    for (const char c : text) {
      int advance = 0;
      int bearing = 0;
      stbtt_GetCodepointHMetrics(&font_, c, &advance, &bearing);
      width += advance;
    }
    return static_cast<int>(static_cast<float>(width) * scale);
  }

  // Draws ASCII text with its baseline at y, clipped to maxWidth; returns the width drawn.
  int drawText(atlas::Image& image, const std::string& text, int x, int y, float pixelHeight, int maxWidth,
               const std::uint8_t rgb[3]) {
    const float scale = stbtt_ScaleForPixelHeight(&font_, pixelHeight);
    float pen = 0;
    for (const char c : text) {
      int advance = 0;
      int bearing = 0;
      stbtt_GetCodepointHMetrics(&font_, c, &advance, &bearing);
      int w = 0;
      int h = 0;
      int xoff = 0;
      int yoff = 0;
      // stb allocates this bitmap, so both ways out of the loop body free it. xoff and yoff lead
      // from the pen position on the baseline to the bitmap's top-left corner.
      unsigned char* glyph = stbtt_GetCodepointBitmap(&font_, 0, scale, c, &w, &h, &xoff, &yoff);
      // The pen keeps its fraction and is rounded for each glyph separately, so rounding errors do
      // not add up along the text.
      const int gx = x + static_cast<int>(std::lround(pen)) + xoff;
      // Clipping drops whole glyphs: the first one that would cross the limit ends the text.
      if (gx + w > x + maxWidth) {
        stbtt_FreeBitmap(glyph, nullptr);
        break;
      }
      for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
          const int px = gx + col;
          const int py = y + yoff + row;
          if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
            continue;
          }
          const int a = glyph[row * w + col];
          std::uint8_t* p = image.pixelAt(px, py);
          for (int k = 0; k < 3; ++k) {
            // Mixes by glyph coverage: black ink at a = 128 over white gives 255 * 127 / 255 =
            // 127. The alpha byte is left alone, so the image under the text should already be
            // opaque.
            p[k] = static_cast<std::uint8_t>((rgb[k] * a + p[k] * (255 - a)) / 255);
          }
        }
      }
      stbtt_FreeBitmap(glyph, nullptr);
      pen += static_cast<float>(advance) * scale;
    }
    return static_cast<int>(pen);
  }

 private:
  std::vector<unsigned char> data_;
  stbtt_fontinfo font_{};
  bool ready_ = false;
};

void fillRect(atlas::Image& image, int x0, int y0, int w, int h, std::uint8_t r, std::uint8_t g,
              std::uint8_t b) {
  // The loop limits are cut to the image, so a rectangle that sticks out is drawn in part.
  for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y) {
    for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x) {
      std::uint8_t* p = image.pixelAt(x, y);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = 255;
    }
  }
}

// Draws the picture scaled to fit w x h (never more than twice its size) over a checkerboard, so that
// transparent parts and white shapes both show.
void drawThumbnail(atlas::Image& sheet, const atlas::Image& picture, int x0, int y0, int w, int h) {
  // A 368x100 picture in a 184x124 box gets min(0.5, 1.24, 2) = 0.5 and becomes 184x50, while a
  // 32x32 icon stops at 2 and becomes 64x64.
  const double scale =
      std::min({static_cast<double>(w) / picture.width, static_cast<double>(h) / picture.height, 2.0});
  // A very thin picture would round down to nothing: 2000x4 scales by 0.092, which makes its
  // height 0.368, so one row is kept.
  const int tw = std::max(1, static_cast<int>(picture.width * scale));
  const int th = std::max(1, static_cast<int>(picture.height * scale));
  // Centres the result in the box. The box must lie inside the sheet, because the pixel writes
  // below are not checked against its edges.
  const int ox = x0 + (w - tw) / 2;
  const int oy = y0 + (h - th) / 2;
  for (int ty = 0; ty < th; ++ty) {
    // Each thumbnail pixel averages the source pixels it covers. At scale 0.5, row 3 takes source
    // rows 6 and 7; at scale 2, rows 6 and 7 both take source row 3. The range holds at least one
    // row, so count is never 0.
    const int sy0 = static_cast<int>(ty / scale);
    const int sy1 = std::max(sy0 + 1, std::min(picture.height, static_cast<int>((ty + 1) / scale)));
    for (int tx = 0; tx < tw; ++tx) {
      const int sx0 = static_cast<int>(tx / scale);
      const int sx1 = std::max(sx0 + 1, std::min(picture.width, static_cast<int>((tx + 1) / scale)));
      double sum[4] = {0, 0, 0, 0};
      int count = 0;
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          const std::uint8_t* p = picture.pixelAt(sx, sy);
          // Colours are weighted by alpha, so the colour stored in a fully transparent pixel does
          // not tint the edges of a shape.
          const double a = p[3] / 255.0;
          sum[0] += p[0] * a;
          sum[1] += p[1] * a;
          sum[2] += p[2] * a;
          sum[3] += a;
          ++count;
        }
      }
      const double alpha = sum[3] / count;
      const bool dark = ((tx / 8) + (ty / 8)) % 2 == 0;
      const double back = dark ? 200.0 : 235.0;
      std::uint8_t* out = sheet.pixelAt(ox + tx, oy + ty);
      for (int k = 0; k < 3; ++k) {
        // sum is already weighted by alpha, so only the backdrop needs its share. One opaque white
        // and one transparent source pixel over the darker square give 127.5 + 200 * 0.5 = 227.5,
        // stored as 228.
        out[k] = static_cast<std::uint8_t>(std::lround(sum[k] / count + back * (1.0 - alpha)));
      }
      out[3] = 255;
    }
  }
}

// "  2048 x 1024, 78 % filled" for a texture pack whose texture is in the asset root, else nothing.
std::string describePack(const std::string& root, const std::string& destination,
                         const std::vector<Entry>& entries) {
  // A destination with a slash is taken as a folder and not a pack, so no texture is looked up for
  // it.
  if (root.empty() || destination.find('/') != std::string::npos || destination == "internal") {
    return "";
  }
  const auto texture = atlas::loadPng(root + "/tpack/" + destination + ".png");
  if (!texture) {
    return "";
  }
  long filled = 0;
  for (const Entry& e : entries) {
    if (const auto picture = atlas::loadPng(e.path)) {
      const atlas::Rect r = atlas::findOpaqueBounds(*picture);
      // The 2 adds a border of one pixel on each side, as wide as the packer's default extrude: a
      // 30x10 shape counts as 32 * 12 = 384. The packer's own report leaves borders out, so its
      // percentage is lower for the same frames.
      filled += static_cast<long>(r.w + 2) * (r.h + 2);
    }
  }
  const double share =
      100.0 * static_cast<double>(filled) / (static_cast<double>(texture->width) * texture->height);
  char text[96];
  std::snprintf(text, sizeof text, "  -  %d x %d, %.0f %% filled", texture->width, texture->height, share);
  return text;
}

std::vector<Entry> readEntries(const std::string& path) {
  std::vector<Entry> entries;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Entry e;
    // A line with fewer than three fields, or with nothing after the second tab, is skipped
    // without a message. A list that cannot be opened gives no entries.
    if (std::getline(fields, e.name, '\t') && std::getline(fields, e.destination, '\t') &&
        std::getline(fields, e.path)) {
      entries.push_back(e);
    }
  }
  return entries;
}

}  // namespace

// Works in two passes over the groups: the first sorts them and adds up the sheet height, the
// second draws. Both must advance by the same header and row heights, or the cells would run past
// the sheet. Returns 2 for missing arguments and 1 for any failure, including a single unreadable
// picture.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: contact_sheet PICTURES.tsv OUT.png [ASSET_ROOT [FONT.ttf]]\n");
    return 2;
  }
  const std::string root = argc > 3 ? argv[3] : "";
  const std::string fontPath = argc > 4 ? argv[4] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  TextDrawer text(fontPath);
  if (!text.isReady()) {
    std::fprintf(stderr, "contact_sheet: cannot read the font %s\n", fontPath.c_str());
    return 1;
  }
  // A map keeps the destinations in sorted order, so the groups appear in the same order whatever
  // the order of the list.
  std::map<std::string, std::vector<Entry>> groups;
  for (const Entry& e : readEntries(argv[1])) {
    groups[e.destination].push_back(e);
  }
  int height = 8;
  for (auto& [destination, entries] : groups) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    // Rounds up to whole rows: 17 entries in 8 columns give (17 + 7) / 8 = 3.
    const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    height += kHeaderH + rows * kCellH;
  }
  atlas::Image sheet;
  sheet.width = kColumns * kCellW + 16;
  // The minimum leaves a valid picture to write even when the list is empty.
  sheet.height = std::max(height, 64);
  // 255 in all four bytes makes the sheet opaque white, which the text blending builds on.
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4,
                      255);

  const std::uint8_t ink[3] = {0x3B, 0x2A, 0x20};
  const std::uint8_t grey[3] = {0x60, 0x60, 0x60};
  int y = 8;
  int failures = 0;
  for (const auto& [destination, entries] : groups) {
    fillRect(sheet, 8, y + 6, sheet.width - 16, kHeaderH - 12, 0x1D, 0x35, 0x57);
    const std::uint8_t white[3] = {255, 255, 255};
    // The baseline at y + 30 lies inside the bar, which spans y + 6 to y + 38.
    text.drawText(
        sheet,
        destination + "  (" + std::to_string(entries.size()) + ")" + describePack(root, destination, entries),
        16, y + 30, 22.0f, sheet.width - 32, white);
    y += kHeaderH;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Entry 10 lands in column 2 of row 1, so cx is 8 + 2 * 200 = 408 and cy is y + 170.
      const int cx = 8 + static_cast<int>(i % kColumns) * kCellW;
      const int cy = y + static_cast<int>(i / kColumns) * kCellH;
      const auto picture = atlas::loadPng(entries[i].path);
      if (!picture) {
        std::fprintf(stderr, "contact_sheet: cannot read %s\n", entries[i].path.c_str());
        ++failures;
        // The position comes from i, so an unreadable picture leaves its cell blank and the others
        // stay where they are.
        continue;
      }
      drawThumbnail(sheet, *picture, cx + (kCellW - kThumbW) / 2, cy + 4, kThumbW, kThumbH);
      // Long names get a smaller type rather than losing their end.
      float nameSize = 14.0f;
      // Shrinks in half steps from 14 to 8 at the least; a name still too wide at 8 is clipped by
      // drawText.
      while (nameSize > 8.0f && text.measureText(entries[i].name, nameSize) > kCellW - 10) {
        nameSize -= 0.5f;
      }
      text.drawText(sheet, entries[i].name, cx + 6, cy + kThumbH + 22, nameSize, kCellW - 10, ink);
      text.drawText(sheet, std::to_string(picture->width) + " x " + std::to_string(picture->height), cx + 6,
                    cy + kThumbH + 39, 12.0f, kCellW - 10, grey);
    }
    y += ((static_cast<int>(entries.size()) + kColumns - 1) / kColumns) * kCellH;
  }
  if (!atlas::savePng(argv[2], sheet)) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[2]);
    return 1;
  }
  // The sheet is saved even if some pictures failed, but the exit code still tells the calling
  // script.
  return failures == 0 ? 0 : 1;
}
