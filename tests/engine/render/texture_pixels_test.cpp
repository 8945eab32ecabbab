/*
 * Checks where a texture's pixels live: in a surface, only in a renderer, or nowhere until they
 * are read from the file again. One generated picture with a known hole serves the tests that
 * compare pixels or opacity, so answers can be compared before and after the pixels are dropped.
 * Which renderer holds the only copy is a setting shared by all textures, so tests that change it
 * put it back through a guard object. The order of calls matters: the setting comes first, and
 * then making the texture or asking for its device texture moves the pixels.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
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
  // The colour depends on the position, red on x and green on y, so a shifted or swapped row shows
  // in a comparison. The largest values, 99 * 2 = 198 and 79 * 3 = 237, still fit in a byte.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 80, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < surface->h; ++y) {
    // Rows are found through the pitch, which counts bytes and may be larger than width * 4.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const bool hole = x >= 30 && x < 40 && y >= 20 && y < 30;
      const Uint32 alpha = hole ? 0u : (x == 70 && y == 50 ? 128u : 255u);
      row[x] = alpha << 24 | static_cast<Uint32>(x * 2) << 16 | static_cast<Uint32>(y * 3) << 8 | 90u;
    }
  }
  return surface;
}

// Resets the shared setting even when a failed ASSERT leaves the test early. It is declared first
// in a test so that it is destroyed last, after the textures and targets declared below it.
struct KeepPixelsAgain {
  ~KeepPixelsAgain() { pw::Texture::holdPixelsOnlyIn(nullptr); }
};

// The same regions answered from the pixels and, once they are dropped, from the mask.
TEST(TexturePixels, AfterUploadOnlyTheOpacityMaskIsLeftAndAnswersTheSame) {
  KeepPixelsAgain restore;
  pw::OffscreenTarget target(64, 64);
  ASSERT_TRUE(target.isValid());
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(pictureWithHoles());
  // Regions around the hole, which covers x 30..39 and y 20..29. {0, 0, 30, 80} ends at column 29
  // and misses it, while {0, 0, 31, 21} takes in its corner pixel (30, 20). {40, 30, 30, 20} stops
  // at (69, 49), just short of the half-transparent pixel, and {71, 51, 29, 29} begins just past
  // it. The last two reach outside the picture, at x = -1 and at x = 100.
  const struct {
    int x, y, w, h;
  } regions[] = {{0, 0, 100, 80},  {0, 0, 30, 80}, {0, 0, 31, 21},   {40, 0, 60, 80}, {39, 29, 1, 1},
                 {40, 30, 30, 20}, {70, 50, 1, 1}, {71, 51, 29, 29}, {-1, 0, 5, 5},   {90, 70, 11, 10}};
  // The answers given while the pixels are still there are the reference for those of the mask.
  bool before[std::size(regions)];
  for (size_t i = 0; i < std::size(regions); ++i) {
    before[i] = texture->isRegionOpaque(regions[i].x, regions[i].y, regions[i].w, regions[i].h);
  }
  // One sure yes and one sure no, so that the comparison below cannot pass on answers that are all
  // alike.
  EXPECT_TRUE(before[1]);
  EXPECT_FALSE(before[2]);

  // The setting alone is not enough for a texture that already exists: asking for its device
  // texture uploads it, and the surface is let go after that.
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
  // Four bytes a pixel against one bit: 2048 * 2048 * 4 = 16777216 bytes of picture, 524288 bytes
  // of mask.
  EXPECT_EQ(mask.getByteSize() * 32, static_cast<size_t>(2048) * 2048 * 4);
  SDL_FreeSurface(surface);
}

TEST(TexturePixels, ANewPictureGoesStraightToTheRendererThatHoldsIt) {
  KeepPixelsAgain restore;
  pw::OffscreenTarget target(16, 16);
  // Set before the texture is made, unlike in the test above, so the upload has to happen during
  // creation.
  pw::Texture::holdPixelsOnlyIn(target.getRenderer().getSdlRenderer());
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(pictureWithHoles());
  EXPECT_EQ(texture->getSurface(), nullptr) << "uploaded when made, not on first drawing";
  EXPECT_FALSE(texture->isRegionOpaque(30, 20, 1, 1));
  texture->setSurface(pictureWithHoles());
  EXPECT_EQ(texture->getSurface(), nullptr) << "new pixels (a label's text) are held once too";
  // The mask must follow the new pixels, since there is no surface left to ask.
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
  // Uploading drops the pixels of both textures. From here on one can be had again from its file,
  // the other only from the first renderer.
  ASSERT_NE(generated->getDeviceTexture(first.getRenderer().getSdlRenderer()), nullptr);

  // With no renderer named as the only holder, the picture read for the second one also stays in a
  // surface, which the comparison below needs.
  pw::Texture::holdPixelsOnlyIn(nullptr);
  pw::OffscreenTarget second(16, 16);
  ASSERT_NE(fromFile->getDeviceTexture(second.getRenderer().getSdlRenderer()), nullptr);
  SDL_Surface* again = fromFile->getSurface();
  ASSERT_NE(again, nullptr);
  // Compared row by row, because the two surfaces may have different pitches and the bytes after a
  // row's last pixel mean nothing.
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

// Compares the sizes first, then the bytes of each row without its padding. It takes four bytes a
// pixel for granted and does not look at the format, so both surfaces must be 32-bit. A null
// surface is equal to nothing, not even to another null.
bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h) {
    return false;
  }
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<size_t>(a->w) * 4) != 0) {
      return false;
    }
  }
  return true;
}

// A pack no screen shows lets go of its picture and reads it back before it is shown, with the same
// pixels and the same opacity answers meanwhile; a picture made in memory has no file to come back from.
TEST(TexturePixels, APictureFromAFileIsLetGoOfAndReadBackTheSame) {
  KeepPixelsAgain restore;
  const std::string file = pw::test::makeTempFolder("texture-release") + "/holes.png";
  SDL_Surface* original = pictureWithHoles();
  ASSERT_EQ(IMG_SavePNG(original, file.c_str()), 0);
  pw::RefPtr<pw::Texture> fromFile = pw::Texture::createWithFile(file);
  pw::RefPtr<pw::Texture> generated = pw::Texture::createWithSurface(pictureWithHoles());
  ASSERT_TRUE(fromFile && generated);
  // Taken once before both rounds, so the number has to survive two releases and two reads.
  const uint64_t pixelsId = fromFile->getPixelsId();

  for (const bool onlyInRenderer : {false, true}) {
    SCOPED_TRACE(onlyInRenderer ? "held only in the renderer" : "pixels kept");
    pw::OffscreenTarget target(16, 16);
    SDL_Renderer* renderer = target.getRenderer().getSdlRenderer();
    pw::Texture::holdPixelsOnlyIn(onlyInRenderer ? renderer : nullptr);
    // Puts a device texture in place first, so that the release has something to let go of in the
    // renderer too.
    ASSERT_NE(fromFile->getDeviceTexture(renderer), nullptr);

    EXPECT_TRUE(fromFile->releasePixels());
    EXPECT_FALSE(fromFile->hasPixels());
    EXPECT_EQ(fromFile->getSurface(), nullptr);
    EXPECT_EQ(fromFile->getPixelsWide(), 100);
    EXPECT_TRUE(fromFile->isRegionOpaque(0, 0, 30, 80)) << "the mask answers while released";
    EXPECT_FALSE(fromFile->isRegionOpaque(30, 20, 1, 1));
    // Refused rather than carried out: without a file the pixels would be lost, so they must still
    // be there afterwards.
    EXPECT_FALSE(generated->releasePixels());
    EXPECT_TRUE(generated->hasPixels());

    EXPECT_TRUE(fromFile->holdPixels());
    EXPECT_TRUE(fromFile->hasPixels());
    EXPECT_EQ(fromFile->getPixelsId(), pixelsId) << "the same pixels, so turned copies stay good";
    if (onlyInRenderer) {
      EXPECT_EQ(fromFile->getSurface(), nullptr) << "read straight into the renderer";
    } else {
      EXPECT_TRUE(samePixels(fromFile->getSurface(), original));
    }
    ASSERT_NE(fromFile->getDeviceTexture(renderer), nullptr);
    // The target and its renderer end with this round while the textures live on, so what they
    // hold in that renderer is given up before it goes.
    pw::Texture::releaseDeviceTextures(renderer);
  }
  SDL_FreeSurface(original);
}

// An atlas no screen shows yet is known by its PNG header only; the first hold reads it and learns
// which parts are opaque, and until then it claims to cover nothing.
TEST(TexturePixels, APictureKnownByItsHeaderIsReadWhenFirstHeld) {
  const std::string folder = pw::test::makeTempFolder("texture-unread");
  SDL_Surface* original = pictureWithHoles();
  ASSERT_EQ(IMG_SavePNG(original, (folder + "/holes.png").c_str()), 0);
  pw::RefPtr<pw::Texture> unread = pw::Texture::createUnread(folder + "/holes.png");
  ASSERT_TRUE(unread);
  EXPECT_EQ(unread->getPixelsWide(), 100);
  EXPECT_EQ(unread->getPixelsHigh(), 80);
  EXPECT_FALSE(unread->hasPixels());
  // The same region is opaque once the file has been read. Saying no until then is the careful
  // answer, as a yes could hide what lies behind the picture.
  EXPECT_FALSE(unread->isRegionOpaque(0, 0, 30, 80));
  ASSERT_TRUE(unread->holdPixels());
  EXPECT_TRUE(samePixels(unread->getSurface(), original));
  EXPECT_TRUE(unread->isRegionOpaque(0, 0, 30, 80));
  EXPECT_FALSE(unread->isRegionOpaque(30, 20, 1, 1));

  {
    // Long enough that the file is refused for its content and not for being short. It is closed
    // before it is read, so the text has left the stdio buffer.
    std::FILE* text = std::fopen((folder + "/not.png").c_str(), "w");
    ASSERT_NE(text, nullptr);
    std::fputs("not a picture at all, but long enough to have a header", text);
    std::fclose(text);
  }
  EXPECT_FALSE(pw::Texture::createUnread(folder + "/not.png"));
  EXPECT_FALSE(pw::Texture::createUnread(folder + "/absent.png"));
  SDL_FreeSurface(original);
}

}  // namespace
