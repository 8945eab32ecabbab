// Every built texture pack, loaded through the engine's sprite-frame cache the way the splash screen
// loads it: each frame has the name, size and offset of its picture and shows it pixel for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "assets/picture_list.hpp"
#include "atlas_packer/image.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"

namespace {

using kavrolin_test::BuiltPicture;

// Each name does three jobs: it is the manifest destination that SetUp matches, the key into
// byPack_, and the base name of the .plist to load. Pictures with any other destination are left
// out of both tests.
constexpr const char* kPacks[] = {"QuorviKavrolin-0", "QuorviKavrolin-1", "QuorviKavrolin-2",
                                  "QuorviKavrolin-3", "QuorviKavrolin-4", "SceneMore"};

// Reads one pixel of a texture's surface as straight RGBA.
std::array<std::uint8_t, 4> readPixel(SDL_Surface* surface, int x, int y) {
  // The pitch is the length of a row in bytes and may include padding, so the row is found through
  // it and not through the width.
  const auto* row =
      static_cast<const std::uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
  // Four bytes are copied whatever BytesPerPixel says, so the surface must have 32-bit pixels.
  // Copying with memcpy avoids reading through a pointer that may not be aligned for Uint32.
  Uint32 value = 0;
  std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * surface->format->BytesPerPixel, sizeof value);
  std::array<std::uint8_t, 4> rgba{};
  SDL_GetRGBA(value, surface->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  return rgba;
}

// Gives each test an emptied frame cache and the built pictures grouped by pack.
class TexturePackTest : public testing::Test {
 protected:
  void SetUp() override {
    // The cache is a singleton; frames left from elsewhere would upset the exact frame count
    // below.
    pw::SpriteFrameCache::getInstance().removeSpriteFrames();
    for (const BuiltPicture& p : kavrolin_test::readBuiltPictures()) {
      for (const char* pack : kPacks) {
        if (p.destination == pack)
          byPack_[pack].push_back(p);
      }
    }
    // A fatal failure here keeps the test body from running. With an empty map the loops over
    // byPack_ would pass without checking a single picture.
    ASSERT_FALSE(byPack_.empty()) << "no picture list; build the target kavrolin_assets first";
  }
  void TearDown() override {
    pw::SpriteFrameCache::getInstance().removeSpriteFrames();
    pw::TextureCache::getInstance().removeAllTextures();
  }

  std::map<std::string, std::vector<BuiltPicture>> byPack_;
};

TEST_F(TexturePackTest, EveryFrameShowsItsPicturePixelForPixel) {
  pw::SpriteFrameCache& cache = pw::SpriteFrameCache::getInstance();
  size_t expectedFrames = 0;
  for (const char* pack : kPacks) {
    // The splash screen's path: "tpack/<pack>.plist" under the asset root, texture named inside.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(std::string("tpack/") + pack + ".plist")) << pack;
    // For a pack without pictures, operator[] adds an empty list, which counts as 0 frames.
    expectedFrames += byPack_[pack].size();
  }
  EXPECT_EQ(cache.getSpriteFrameCount(), expectedFrames) << "a pack holds frames no manifest names";

  for (const auto& [pack, pictures] : byPack_) {
    for (const BuiltPicture& picture : pictures) {
      SCOPED_TRACE(pack + " frame " + picture.name);
      const pw::SpriteFrame* frame = cache.getSpriteFrameByName(picture.name);
      ASSERT_NE(frame, nullptr);
      const auto source = atlas::loadPng(picture.source);
      ASSERT_TRUE(source);
      // The mapping below pairs picture columns with atlas columns, which holds only for a frame
      // stored upright.
      ASSERT_FALSE(frame->isRotated());
      EXPECT_EQ(frame->getOriginalSize().width, static_cast<float>(source->width));
      EXPECT_EQ(frame->getOriginalSize().height, static_cast<float>(source->height));

      // Where the stored pixels sit in the picture (y down), from the offset of the trimmed centre (y up).
      const pw::Rect& rect = frame->getRect();
      // For a picture 100 wide with 40 stored columns and an offset of -10, left is 50 - 10 - 20 =
      // 20, so columns 20 to 59 are stored.
      const float left = source->width / 2.0f + frame->getOffset().x - rect.size.width / 2.0f;
      const float top = source->height / 2.0f - frame->getOffset().y - rect.size.height / 2.0f;
      // Odd sizes give half-pixel centres that the offset must cancel. Without this check the
      // casts below would silently drop a leftover half.
      ASSERT_EQ(left, std::floor(left));
      ASSERT_EQ(top, std::floor(top));
      const int x0 = static_cast<int>(left);
      const int y0 = static_cast<int>(top);
      const int w = static_cast<int>(rect.size.width);
      const int h = static_cast<int>(rect.size.height);
      const int tx = static_cast<int>(rect.origin.x);
      const int ty = static_cast<int>(rect.origin.y);
      SDL_Surface* surface = frame->getTexture()->getSurface();
      ASSERT_NE(surface, nullptr);
      ASSERT_LE(tx + w, surface->w);
      ASSERT_LE(ty + h, surface->h);
      // SDL requires some surfaces to be locked before their pixels are read. Nothing between here
      // and the unlock returns early: failures in the loop are added with ADD_FAILURE, not ASSERT.
      ASSERT_EQ(SDL_LockSurface(surface), 0);
      int mismatches = 0;
      // The first mismatch ends both loops, so a wrong picture gives one message instead of
      // thousands.
      for (int y = 0; y < source->height && mismatches == 0; ++y) {
        for (int x = 0; x < source->width; ++x) {
          const std::uint8_t* want = source->pixelAt(x, y);
          const bool stored = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
          if (!stored) {
            // Trimming may only remove fully transparent pixels.
            if (want[3] != 0) {
              ADD_FAILURE() << "visible pixel " << x << "," << y << " was trimmed away";
              ++mismatches;
              break;
            }
            continue;
          }
          // With x0 = 20 and tx = 300, picture column 25 is read from atlas column 305.
          const auto got = readPixel(surface, tx + x - x0, ty + y - y0);
          // Fully transparent pixels may differ in colour; nothing of them is drawn.
          const bool same = want[3] == 0 ? got[3] == 0 : std::equal(want, want + 4, got.begin());
          if (!same) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got[0]) << "," << int(got[1]) << ","
                          << int(got[2]) << "," << int(got[3]) << " instead of " << int(want[0]) << ","
                          << int(want[1]) << "," << int(want[2]) << "," << int(want[3]);
            ++mismatches;
            break;
          }
        }
      }
      SDL_UnlockSurface(surface);
    }
  }
}

TEST_F(TexturePackTest, FrameNamesAreUniqueAcrossPacksAndSceneMoreKeepsItsPrefix) {
  std::set<std::string> names;
  for (const auto& [pack, pictures] : byPack_) {
    for (const BuiltPicture& p : pictures) {
      EXPECT_TRUE(names.insert(p.name).second) << p.name << " is in two packs";
      // This works both ways: a SceneMore frame must have the prefix, and a frame of another pack
      // must not.
      EXPECT_EQ(p.name.starts_with("SceneMore/"), pack == "SceneMore") << p.name;
      EXPECT_TRUE(p.name.ends_with(".png")) << p.name;
    }
  }
}

}  // namespace
