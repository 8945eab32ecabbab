/*
 * Packs pictures in two passes. The first trims each picture to its opaque bounds and assigns it a
 * spot in left-to-right rows, which fixes the atlas size. The second copies the pixels into one
 * ARGB surface and builds the matching plist entries as text. The PNG is saved before the plist is
 * written, and a failure at any of these stages returns an empty path.
 */
#include "surface_atlas.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pw::atlas {
namespace {

Uint32 pixelAt(SDL_Surface* s, int x, int y) {
  Uint32 value = 0;
  // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond w * 4.
  SDL_memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  return value;
}

void setPixel(SDL_Surface* s, int x, int y, Uint32 value) {
  SDL_memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &value, 4);
}

// Default stream formatting drops trailing zeros, so pair(-1, 0.5) gives {-1,0.5}.
std::string pair(double a, double b) {
  std::ostringstream out;
  out << '{' << a << ',' << b << '}';
  return out.str();
}

struct Placed {
  SDL_Rect trim;  // colour rect in the picture, y down
  int x;          // top-left corner in the atlas, y down
  int y;
};

}  // namespace

SDL_Rect opaqueBounds(SDL_Surface* s) {
  int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      // In ARGB8888 the top byte of the value is alpha.
      if ((pixelAt(s, x, y) >> 24) != 0) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
      }
    }
  }
  // maxX is still -1 only if no pixel had alpha; the 1 x 1 result keeps later sizes above zero.
  if (maxX < 0) {
    return SDL_Rect{0, 0, 1, 1};
  }
  // Both bounds are inclusive, hence the + 1: columns 2 to 5 are 4 wide.
  return SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

std::string writeSurfaceAtlas(const std::string& folder, const std::string& name,
                              const std::vector<SurfacePicture>& pictures, const SurfaceAtlasLayout& layout) {
  const int gap = layout.gap;
  // Runs parallel to pictures; the copy pass pairs them by index.
  std::vector<Placed> placed;
  int x = gap, y = gap, rowHeight = 0, atlasWidth = gap;
  for (const SurfacePicture& p : pictures) {
    const SDL_Rect trim = opaqueBounds(p.picture);
    // A turned picture takes up its trimmed height across and its width down.
    const int w = p.rotated ? trim.h : trim.w;
    const int h = p.rotated ? trim.w : trim.h;
    // With the default layout and x at 4000, a width of 95 still fits (4096) and 96 wraps. The x >
    // gap test keeps an overwide picture from wrapping out of an empty row, so the atlas can
    // exceed maxWidth.
    if (x > gap && x + w + gap > layout.maxWidth) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    placed.push_back({trim, x, y});
    x += w + gap;
    rowHeight = std::max(rowHeight, h);
    // x already includes the gap after the picture, which becomes the right border.
    atlasWidth = std::max(atlasWidth, x);
  }
  // y is the top of the last row, whose height has not been added yet.
  const int atlasHeight = y + rowHeight + gap;
  SDL_Surface* atlas =
      SDL_CreateRGBSurfaceWithFormat(0, atlasWidth, atlasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (atlas == nullptr) {
    return {};
  }
  SDL_FillRect(atlas, nullptr, 0);
  std::ostringstream frames;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const SurfacePicture& p = pictures[i];
    const SDL_Rect t = placed[i].trim;
    const int ax = placed[i].x;
    const int ay = placed[i].y;
    for (int py = 0; py < t.h; ++py) {
      for (int px = 0; px < t.w; ++px) {
        const Uint32 value = pixelAt(p.picture, t.x + px, t.y + py);
        // Turned 90 degrees clockwise: picture (px, py) lands at (h-1-py, px) in the stored block.
        if (p.rotated) {
          // For a 3 x 2 trim, (0,0) lands at (1,0) and (2,1) at (0,2), filling a block 2 wide and
          // 3 high.
          setPixel(atlas, ax + (t.h - 1 - py), ay + px, value);
        } else {
          setPixel(atlas, ax + px, ay + py, value);
        }
      }
    }
    const double W = p.picture->w, H = p.picture->h;
    // Offset from the picture's centre to the trim's centre, with y up. A 10 x 10 picture trimmed
    // to x 2, y 1, 4 x 6 gives (-1, 1).
    const double ox = t.x + t.w / 2.0 - W / 2.0;
    const double oy = H / 2.0 - (t.y + t.h / 2.0);
    // The size stays unturned even for a rotated picture; the rotated flag tells the reader to
    // swap it.
    const std::string rect = "{" + pair(ax, ay) + "," + pair(t.w, t.h) + "}";
    const std::string rotated = p.rotated ? "<true/>" : "<false/>";
    frames << "<key>" << p.name << "</key><dict>\n";
    if (layout.format == 3) {
      frames << "<key>aliases</key><array/>\n"
             << "<key>spriteOffset</key><string>" << pair(ox, oy) << "</string>\n"
             << "<key>spriteSize</key><string>" << pair(t.w, t.h) << "</string>\n"
             << "<key>spriteSourceSize</key><string>" << pair(W, H) << "</string>\n"
             << "<key>textureRect</key><string>" << rect << "</string>\n"
             << "<key>textureRotated</key>" << rotated << "\n";
    } else {
      frames << "<key>frame</key><string>" << rect << "</string>\n"
             << "<key>offset</key><string>" << pair(ox, oy) << "</string>\n"
             << "<key>rotated</key>" << rotated << "\n"
             << "<key>sourceColorRect</key><string>{" << pair(t.x, t.y) << "," << pair(t.w, t.h)
             << "}</string>\n"
             << "<key>sourceSize</key><string>" << pair(W, H) << "</string>\n";
    }
    frames << "</dict>\n";
  }
  const std::string png = folder + "/" + name + ".png";
  const bool saved = IMG_SavePNG(atlas, png.c_str()) == 0;
  // Freed before the result is tested, so both outcomes release the surface.
  SDL_FreeSurface(atlas);
  if (!saved) {
    return {};
  }
  const std::string plist = folder + "/" + name + ".plist";
  std::ofstream out(plist);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n"
      << frames.str() << "</dict>\n<key>metadata</key><dict>\n"
      << "<key>format</key><integer>" << layout.format << "</integer>\n"
      << "<key>size</key><string>" << pair(atlasWidth, atlasHeight) << "</string>\n"
      << "<key>textureFileName</key><string>" << name << ".png</string>\n"
      << "</dict>\n</dict></plist>\n";
  // Closing flushes the buffer, so a late write error shows in the stream state tested next.
  out.close();
  return out ? plist : std::string();
}

}  // namespace pw::atlas
