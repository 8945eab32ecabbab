#include "engine/render/sprite_frame_cache.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/log.hpp"
#include "engine/render/atlas_fixture.hpp"
#include "engine/render/texture_cache.hpp"

namespace {

struct CapturedLog {
  std::vector<std::string> lines;
  CapturedLog() {
    pw::setLogSink([this](pw::LogLevel, const std::string& line) { lines.push_back(line); }, true);
  }
  ~CapturedLog() { pw::setLogSink({}); }
};

class SpriteFrameCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = pw::test::makeTempFolder("sprite-frame-cache");
    pictureA = pw::test::makePatternPicture(32, 24, 3, 10);
    pictureB = pw::test::makePatternPicture(20, 30, 1, 70);
  }
  void TearDown() override {
    SDL_FreeSurface(pictureA);
    SDL_FreeSurface(pictureB);
    cache.removeSpriteFrames();
    pw::TextureCache::getInstance().removeAllTextures();
  }

  pw::SpriteFrameCache& cache = pw::SpriteFrameCache::getInstance();
  std::string folder;
  SDL_Surface* pictureA = nullptr;
  SDL_Surface* pictureB = nullptr;
};

TEST_F(SpriteFrameCacheTest, ReadsTrimmedAndRotatedFramesInBothFormats) {
  for (const int format : {2, 3}) {
    SCOPED_TRACE(format);
    const std::string plist =
        pw::test::writeAtlas(folder, "pack" + std::to_string(format),
                             {{"plain.png", pictureA, false}, {"turned.png", pictureB, true}}, format);
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    const pw::SpriteFrame* plain = cache.getSpriteFrameByName("plain.png");
    const pw::SpriteFrame* turned = cache.getSpriteFrameByName("turned.png");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    // Picture A: 32x24 with the pattern at x 3..26, y 3..18 (y down).
    EXPECT_EQ(plain->getRect(), (pw::Rect{1, 1, 24, 16}));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getOriginalSize(), (pw::Size{32, 24}));
    EXPECT_EQ(plain->getOffset(), (pw::Vec2{3 + 12 - 16, 12 - (3 + 8)}));
    // Picture B: 20x30, pattern x 1..16, y 1..26; stored turned, 26 wide in the atlas.
    EXPECT_EQ(turned->getRect(), (pw::Rect{26, 1, 16, 26}));
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOriginalSize(), (pw::Size{20, 30}));
    EXPECT_EQ(plain->getTexture(), turned->getTexture());
    ASSERT_NE(plain->getTexture(), nullptr);
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 1 + 24 + 1 + 26 + 1);
    cache.removeSpriteFramesFromFile(plist);
  }
}

TEST_F(SpriteFrameCacheTest, AddingAndRemovingAPackTouchesOnlyItsOwnFrames) {
  const std::string first =
      pw::test::writeAtlas(folder, "first", {{"a.png", pictureA}, {"shared.png", pictureA}});
  const std::string second =
      pw::test::writeAtlas(folder, "second", {{"b.png", pictureB}, {"shared.png", pictureB}});
  ASSERT_TRUE(cache.addSpriteFramesWithFile(first));
  const pw::SpriteFrame* sharedFromFirst = cache.getSpriteFrameByName("shared.png");
  ASSERT_NE(sharedFromFirst, nullptr);
  const pw::Size firstSize = sharedFromFirst->getRect().size;
  ASSERT_TRUE(cache.addSpriteFramesWithFile(second, folder + "/second.png"));
  EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
  EXPECT_EQ(cache.getSpriteFrameByName("shared.png"), sharedFromFirst)
      << "a loaded name keeps its first frame";

  cache.removeSpriteFramesFromFile(second);
  EXPECT_FALSE(cache.hasSpriteFrame("b.png"));
  EXPECT_TRUE(cache.hasSpriteFrame("a.png"));
  EXPECT_EQ(cache.getSpriteFrameByName("shared.png"), sharedFromFirst) << "the other pack's frame stays";

  cache.removeSpriteFramesFromFile(first);
  EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
  ASSERT_TRUE(cache.addSpriteFramesWithFile(second));
  EXPECT_NE(cache.getSpriteFrameByName("shared.png")->getRect().size, firstSize)
      << "now the second pack's frame";
}

TEST_F(SpriteFrameCacheTest, AMissingOrBrokenPackLogsOneLineAndAddsNothing) {
  const std::string broken = folder + "/broken.plist";
  std::ofstream(broken) << "<plist><dict><key>frames</key>";
  const std::string noTexture = pw::test::writeAtlas(folder, "lonely", {{"lonely.png", pictureA}});
  std::remove((folder + "/lonely.png").c_str());
  for (const std::string& plist : {folder + "/absent.plist", broken, noTexture}) {
    SCOPED_TRACE(plist);
    CapturedLog log;
    EXPECT_FALSE(cache.addSpriteFramesWithFile(plist));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
  }
}

}  // namespace
