/*
 * Makes the pictures, files and folders that the drawing tests work on, and cleans up after the
 * whole test program. Pictures are built in memory as 32-bit ARGB surfaces, then written out as a
 * plain PNG or handed to the atlas writer. The caller frees the surfaces it gets, as the writers
 * here only read them through plain pointers.
 */
#include "engine/render/atlas_fixture.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/text_raster.hpp"
#include "engine/render/texture_cache.hpp"
#include "surface_atlas.hpp"

namespace pw::test {
namespace {

// Works for surfaces of 4 bytes a pixel only. Rows are stepped by pitch, which may be larger than
// width * 4.
void setPixel(SDL_Surface* s, int x, int y, Uint32 value) {
  SDL_memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &value, 4);
}

}  // namespace

std::string makeTempFolder(const std::string& name) {
  const char* home = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path folder = std::filesystem::path(home ? home : "/tmp") / "render-tests" / name;
  // Two tests using the same name at the same time would delete each other's files.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

SDL_Surface* makePatternPicture(int width, int height, int margin, Uint8 seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  // For 40 x 30 with margin 2, x runs from 2 to 35 and y from 2 to 25, leaving 2 clear pixels left
  // and top but 4 right and bottom. The uneven border shows up a trim offset taken from the wrong
  // side.
  for (int y = margin; y < height - margin - 2; ++y) {
    for (int x = margin; x < width - margin - 2; ++x) {
      const Uint32 r = static_cast<Uint32>(x * 7 + seed) & 0xFF;
      const Uint32 g = static_cast<Uint32>(y * 11 + seed) & 0xFF;
      const Uint32 b = static_cast<Uint32>((x * y) ^ seed) & 0xFF;
      // Alpha is full, so even a black pattern pixel counts as part of the picture and not as
      // border.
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
  std::vector<pw::atlas::SurfacePicture> surfaces;
  for (const AtlasPicture& p : pictures) {
    surfaces.push_back({p.name, p.picture, p.rotated});
  }
  return pw::atlas::writeSurfaceAtlas(folder, name, surfaces, {.format = format});
}

std::string writePicture(const std::string& folder, const std::string& name, SDL_Surface* picture) {
  const std::string path = folder + "/" + name;
  // Writes PNG data whatever the name ends in, so a name without an extension works too.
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
    // Fonts must be closed before TTF_Quit, and textures let go before SDL_Quit.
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

// Registered before main starts, so linking this file is enough; googletest owns and deletes the
// object.
[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new RenderTestEnvironment());

}  // namespace
