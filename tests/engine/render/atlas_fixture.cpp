#include "engine/render/atlas_fixture.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/text_raster.hpp"
#include "engine/render/texture_cache.hpp"

namespace pw::test {
namespace {

Uint32 pixelAt(SDL_Surface* s, int x, int y) {
  Uint32 value = 0;
  SDL_memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  return value;
}

void setPixel(SDL_Surface* s, int x, int y, Uint32 value) {
  SDL_memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &value, 4);
}

SDL_Rect opaqueBounds(SDL_Surface* s) {
  int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      if ((pixelAt(s, x, y) >> 24) != 0) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
      }
    }
  }
  if (maxX < 0) {
    return SDL_Rect{0, 0, 1, 1};
  }
  return SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

std::string pair(double a, double b) {
  std::ostringstream out;
  out << '{' << a << ',' << b << '}';
  return out.str();
}

}  // namespace

std::string makeTempFolder(const std::string& name) {
  const char* home = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path folder = std::filesystem::path(home ? home : "/tmp") / "render-tests" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

SDL_Surface* makePatternPicture(int width, int height, int margin, Uint8 seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  for (int y = margin; y < height - margin - 2; ++y) {
    for (int x = margin; x < width - margin - 2; ++x) {
      const Uint32 r = static_cast<Uint32>(x * 7 + seed) & 0xFF;
      const Uint32 g = static_cast<Uint32>(y * 11 + seed) & 0xFF;
      const Uint32 b = static_cast<Uint32>((x * y) ^ seed) & 0xFF;
      setPixel(s, x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
    }
  }
  return s;
}

SDL_Surface* makeSolidPicture(int width, int height, SDL_Color color) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
  return s;
}

std::string writeAtlas(const std::string& folder, const std::string& name,
                       const std::vector<AtlasPicture>& pictures, int format) {
  struct Placed {
    SDL_Rect trim;  // colour rect in the picture, y down
    int x;          // left edge in the atlas
  };
  std::vector<Placed> placed;
  int atlasWidth = 1;  // one gap pixel between pictures keeps them apart
  int atlasHeight = 1;
  for (const AtlasPicture& p : pictures) {
    const SDL_Rect trim = opaqueBounds(p.picture);
    placed.push_back({trim, atlasWidth});
    const int storedW = p.rotated ? trim.h : trim.w;
    const int storedH = p.rotated ? trim.w : trim.h;
    atlasWidth += storedW + 1;
    atlasHeight = std::max(atlasHeight, storedH + 2);
  }
  SDL_Surface* atlas =
      SDL_CreateRGBSurfaceWithFormat(0, atlasWidth, atlasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(atlas, nullptr, 0);
  std::ostringstream frames;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const AtlasPicture& p = pictures[i];
    const SDL_Rect t = placed[i].trim;
    const int ax = placed[i].x;
    const int ay = 1;
    for (int y = 0; y < t.h; ++y) {
      for (int x = 0; x < t.w; ++x) {
        const Uint32 value = pixelAt(p.picture, t.x + x, t.y + y);
        // Turned 90° clockwise: picture (x, y) lands at (h-1-y, x) in the stored block.
        if (p.rotated) {
          setPixel(atlas, ax + (t.h - 1 - y), ay + x, value);
        } else {
          setPixel(atlas, ax + x, ay + y, value);
        }
      }
    }
    const double W = p.picture->w, H = p.picture->h;
    const double ox = t.x + t.w / 2.0 - W / 2.0;
    const double oy = H / 2.0 - (t.y + t.h / 2.0);
    const std::string rect = "{" + pair(ax, ay) + "," + pair(t.w, t.h) + "}";
    const std::string rotated = p.rotated ? "<true/>" : "<false/>";
    frames << "<key>" << p.name << "</key><dict>\n";
    if (format == 3) {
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
  IMG_SavePNG(atlas, png.c_str());
  SDL_FreeSurface(atlas);
  const std::string plist = folder + "/" + name + ".plist";
  std::ofstream out(plist);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n"
      << frames.str() << "</dict>\n<key>metadata</key><dict>\n"
      << "<key>format</key><integer>" << format << "</integer>\n"
      << "<key>size</key><string>" << pair(atlasWidth, atlasHeight) << "</string>\n"
      << "<key>textureFileName</key><string>" << name << ".png</string>\n"
      << "</dict>\n</dict></plist>\n";
  return plist;
}

std::string writePicture(const std::string& folder, const std::string& name, SDL_Surface* picture) {
  const std::string path = folder + "/" + name;
  IMG_SavePNG(picture, path.c_str());
  return path;
}

}  // namespace pw::test

namespace {

// Closes what the drawing code keeps open for the life of the process (fonts,
// cached textures, SDL itself), so the leak checker sees only real leaks.
class RenderTestEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    pw::SpriteFrameCache::getInstance().removeSpriteFrames();
    pw::TextureCache::getInstance().removeAllTextures();
    pw::closeAllFonts();
    if (TTF_WasInit()) {
      TTF_Quit();
    }
    IMG_Quit();
    SDL_Quit();
  }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new RenderTestEnvironment());

}  // namespace
