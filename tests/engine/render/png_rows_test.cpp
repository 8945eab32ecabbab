// Pack pictures decoded row by row into memory the caller owns: the same
// pixels SDL_image gives for each kind of PNG, and a clear no for damaged
// files; read into a software renderer, a pack's picture needs no copy beside it.
#include "engine/render/png_rows.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/atlas_fixture.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/texture.hpp"

namespace {

// Binary mode keeps the PNG bytes unchanged on every platform. A file that can't be opened gives
// an empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A picture with every alpha level along x and colours changing along y, in the given format.
SDL_Surface* gradient(Uint32 format) {
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 67, 23, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < argb->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      // Each channel stays within its byte, so the parts never overlap: alpha runs from 0 at x = 0
      // to 255 at x = 66, red reaches 22 * 11 = 242, green 66 * 3 = 198, and blue falls from 200
      // to 90.
      row[x] = static_cast<Uint32>(x * 255 / 66) << 24 | static_cast<Uint32>(y * 11) << 16 |
               static_cast<Uint32>(x * 3) << 8 | static_cast<Uint32>(200 - y * 5);
    }
  }
  if (format == SDL_PIXELFORMAT_ARGB8888) {
    return argb;
  }
  // RGB24 has no alpha, so this picture is saved as a PNG without transparency. The caller owns
  // whichever surface comes back.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(argb, format, 0);
  SDL_FreeSurface(argb);
  return converted;
}

// What SDL_image reads from the file, in the engine's format.
std::vector<Uint32> pixelsThroughSdlImage(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  // A file that fails to load leaves argb null, so the loop is skipped and the result is empty.
  SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  std::vector<Uint32> pixels;
  for (int y = 0; argb != nullptr && y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    // Takes w pixels from each row and leaves out any padding, so pixel (x, y) ends up at y * w +
    // x.
    pixels.insert(pixels.end(), row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  SDL_FreeSurface(loaded);
  return pixels;
}

TEST(PngRows, GivesThePixelsSdlImageGivesForEachKindOfPng) {
  const std::string folder = pw::test::makeTempFolder("png-rows");
  const struct {
    const char* name;
    Uint32 format;
  } kinds[] = {{"rgba", SDL_PIXELFORMAT_ARGB8888}, {"rgb", SDL_PIXELFORMAT_RGB24}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = folder + "/" + kind.name + ".png";
    SDL_Surface* picture = gradient(kind.format);
    ASSERT_EQ(IMG_SavePNG(picture, path.c_str()), 0);
    SDL_FreeSurface(picture);
    const std::vector<Uint32> expected = pixelsThroughSdlImage(path);
    ASSERT_EQ(expected.size(), 67u * 23u);

    // Rows wider than the picture, as a locked texture may have them.
    const int pitch = 67 * 4 + 12;
    // Each row is 268 bytes of pixels plus 12 of padding, 280 in all. The fill exposes a pixel
    // left unwritten: 0xEE is 238, while red is always a multiple of 11.
    std::vector<Uint8> memory(static_cast<size_t>(pitch) * 23, 0xEE);
    std::string error;
    ASSERT_TRUE(pw::decodePngRows(readFile(path), memory.data(), pitch, 67, 23, error)) << error;
    for (int y = 0; y < 23; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(memory.data() + static_cast<size_t>(y) * pitch);
      for (int x = 0; x < 67; ++x) {
        ASSERT_EQ(row[x], expected[static_cast<size_t>(y * 67 + x)]) << x << ", " << y;
      }
    }
  }
}

TEST(PngRows, SaysNoToDamagedFilesAndToAnotherSize) {
  const std::string folder = pw::test::makeTempFolder("png-rows-bad");
  SDL_Surface* picture = gradient(SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(IMG_SavePNG(picture, (folder + "/good.png").c_str()), 0);
  SDL_FreeSurface(picture);
  const std::string good = readFile(folder + "/good.png");
  std::string broken = good;
  // XOR with a nonzero value is sure to change the byte, while the length and the PNG signature
  // stay right.
  broken[broken.size() / 2] ^= 0x55;
  std::vector<Uint8> memory(67u * 4u * 23u);
  const struct {
    const char* what;
    std::string data;
    int width, height;
  } cases[] = {{"cut short", good.substr(0, good.size() / 2), 67, 23},
               {"a damaged byte", broken, 67, 23},
               {"not a PNG", "GIF89a and some more bytes", 67, 23},
               {"another size", good, 60, 23},
               {"empty", "", 67, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // All cases share one buffer, as what a refused decode leaves in it does not matter here.
    EXPECT_FALSE(pw::decodePngRows(c.data, memory.data(), 67 * 4, c.width, c.height, error));
    EXPECT_FALSE(error.empty());
  }
}

struct KeepPixelsAgain {
  // The setting is static and would outlast the test; a destructor resets it even when a failed
  // ASSERT returns early.
  ~KeepPixelsAgain() { pw::Texture::holdPixelsOnlyIn(nullptr); }
};

TEST(PngRows, APackReadIntoASoftwareRendererKeepsNoCopyAndTheSamePixels) {
  KeepPixelsAgain restore;
  const std::string path = pw::test::makeTempFolder("png-rows-texture") + "/pack.png";
  SDL_Surface* picture = gradient(SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(IMG_SavePNG(picture, path.c_str()), 0);
  SDL_FreeSurface(picture);
  const std::vector<Uint32> expected = pixelsThroughSdlImage(path);

  pw::OffscreenTarget target(16, 16);
  SDL_Renderer* renderer = target.getRenderer().getSdlRenderer();
  // Set before the texture is created and read, so that holdPixels puts the pixels where this
  // renderer draws from and getSurface has nothing to return.
  pw::Texture::holdPixelsOnlyIn(renderer);
  pw::RefPtr<pw::Texture> pack = pw::Texture::createUnread(path);
  ASSERT_TRUE(pack);
  ASSERT_TRUE(pack->holdPixels());
  EXPECT_EQ(pack->getSurface(), nullptr);
  SDL_Texture* device = pack->getDeviceTexture(renderer);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(pack->isOpaque());
  // Column 66 has alpha 255 in every row, while column 65 has 65 * 255 / 66 = 251, so being one
  // column off would show.
  EXPECT_TRUE(pack->isRegionOpaque(66, 0, 1, 23)) << "the last column is fully opaque";
  EXPECT_FALSE(pack->isRegionOpaque(65, 0, 1, 1));

  void* pixels = nullptr;
  int pitch = 0;
  // SDL locks only streaming textures. With the software renderer the lock gives the texture's own
  // memory, so the decoded pixels can be read back.
  ASSERT_EQ(SDL_LockTexture(device, nullptr, &pixels, &pitch), 0) << SDL_GetError();
  for (int y = 0; y < 23; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + y * pitch);
    for (int x = 0; x < 67; ++x) {
      ASSERT_EQ(row[x], expected[static_cast<size_t>(y * 67 + x)]) << x << ", " << y;
    }
  }
  SDL_UnlockTexture(device);
  // Done while target, and with it the renderer, still exists.
  pw::Texture::releaseDeviceTextures(renderer);
}

}  // namespace
