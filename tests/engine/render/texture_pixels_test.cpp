#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/atlas_fixture.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/opacity_mask.hpp"
#include "engine/render/texture.hpp"

namespace {

// A picture with a hole: opaque except a transparent 10 x 10 square at (30, 20)
// and one half-transparent pixel at (70, 50).
SDL_Surface* pictureWithHoles() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 80, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const bool hole = x >= 30 && x < 40 && y >= 20 && y < 30;
      const Uint32 alpha = hole ? 0u : (x == 70 && y == 50 ? 128u : 255u);
      row[x] = alpha << 24 | static_cast<Uint32>(x * 2) << 16 | static_cast<Uint32>(y * 3) << 8 | 90u;
    }
  }
  return surface;
}

struct KeepPixelsAgain {
  ~KeepPixelsAgain() { pw::Texture::holdPixelsOnlyIn(nullptr); }
};

// The same regions answered from the pixels and, once they are dropped, from the mask.
TEST(TexturePixels, AfterUploadOnlyTheOpacityMaskIsLeftAndAnswersTheSame) {
  KeepPixelsAgain restore;
  pw::OffscreenTarget target(64, 64);
  ASSERT_TRUE(target.isValid());
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(pictureWithHoles());
  const struct {
    int x, y, w, h;
  } regions[] = {{0, 0, 100, 80},  {0, 0, 30, 80}, {0, 0, 31, 21},   {40, 0, 60, 80}, {39, 29, 1, 1},
                 {40, 30, 30, 20}, {70, 50, 1, 1}, {71, 51, 29, 29}, {-1, 0, 5, 5},   {90, 70, 11, 10}};
  bool before[std::size(regions)];
  for (size_t i = 0; i < std::size(regions); ++i) {
    before[i] = texture->isRegionOpaque(regions[i].x, regions[i].y, regions[i].w, regions[i].h);
  }
  EXPECT_TRUE(before[1]);
  EXPECT_FALSE(before[2]);

  pw::Texture::holdPixelsOnlyIn(target.getRenderer().getSdlRenderer());
  ASSERT_NE(texture->getDeviceTexture(target.getRenderer().getSdlRenderer()), nullptr);
  EXPECT_EQ(texture->getSurface(), nullptr) << "the renderer's copy is the only one";
  for (size_t i = 0; i < std::size(regions); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texture->isRegionOpaque(regions[i].x, regions[i].y, regions[i].w, regions[i].h), before[i]);
  }
  EXPECT_NE(texture->getDeviceTexture(target.getRenderer().getSdlRenderer()), nullptr) << "still drawable";
}

TEST(TexturePixels, TheMaskIsAThirtySecondOfThePicture) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2048, 2048, 32, SDL_PIXELFORMAT_ARGB8888);
  const pw::OpacityMask mask(surface);
  EXPECT_EQ(mask.getByteSize() * 32, static_cast<size_t>(2048) * 2048 * 4);
  SDL_FreeSurface(surface);
}

TEST(TexturePixels, ANewPictureGoesStraightToTheRendererThatHoldsIt) {
  KeepPixelsAgain restore;
  pw::OffscreenTarget target(16, 16);
  pw::Texture::holdPixelsOnlyIn(target.getRenderer().getSdlRenderer());
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(pictureWithHoles());
  EXPECT_EQ(texture->getSurface(), nullptr) << "uploaded when made, not on first drawing";
  EXPECT_FALSE(texture->isRegionOpaque(30, 20, 1, 1));
  texture->setSurface(pictureWithHoles());
  EXPECT_EQ(texture->getSurface(), nullptr) << "new pixels (a label's text) are held once too";
  EXPECT_TRUE(texture->isRegionOpaque(0, 0, 30, 80));
}

// Another renderer (the window remade) gets the picture again: from its file, or not at all.
TEST(TexturePixels, ASecondRendererReadsThePictureAgainFromItsFile) {
  KeepPixelsAgain restore;
  const std::string file = pw::test::makeTempFolder("texture-pixels") + "/holes.png";
  SDL_Surface* original = pictureWithHoles();
  ASSERT_EQ(IMG_SavePNG(original, file.c_str()), 0);
  pw::RefPtr<pw::Texture> fromFile = pw::Texture::createWithFile(file);
  pw::RefPtr<pw::Texture> generated = pw::Texture::createWithSurface(pictureWithHoles());
  ASSERT_TRUE(fromFile && generated);

  pw::OffscreenTarget first(16, 16);
  pw::Texture::holdPixelsOnlyIn(first.getRenderer().getSdlRenderer());
  ASSERT_NE(fromFile->getDeviceTexture(first.getRenderer().getSdlRenderer()), nullptr);
  ASSERT_NE(generated->getDeviceTexture(first.getRenderer().getSdlRenderer()), nullptr);

  pw::Texture::holdPixelsOnlyIn(nullptr);
  pw::OffscreenTarget second(16, 16);
  ASSERT_NE(fromFile->getDeviceTexture(second.getRenderer().getSdlRenderer()), nullptr);
  SDL_Surface* again = fromFile->getSurface();
  ASSERT_NE(again, nullptr);
  for (int y = 0; y < original->h; ++y) {
    ASSERT_EQ(std::memcmp(static_cast<Uint8*>(again->pixels) + y * again->pitch,
                          static_cast<Uint8*>(original->pixels) + y * original->pitch,
                          static_cast<size_t>(original->w) * 4),
              0)
        << "row " << y;
  }
  EXPECT_EQ(generated->getDeviceTexture(second.getRenderer().getSdlRenderer()), nullptr)
      << "generated pixels that were dropped cannot come back";
  SDL_FreeSurface(original);
}

}  // namespace
