/*
 * Runs the sprite frame cache against atlases written to a temporary folder, from well-formed
 * packs to damaged and out-of-range ones. The fixture draws two patterned pictures, packs them as
 * a plist and a PNG, loads the plist through the cache and compares the frames, the count and the
 * log lines. The cache and the texture cache are process-wide singletons, so whatever one test
 * loads would be seen by the next if the fixture did not empty both after each test. Refusals are
 * judged by two things together: what the cache holds afterwards, and exactly one captured log
 * line.
 */
#include "engine/render/sprite_frame_cache.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/log.hpp"
#include "engine/render/atlas_fixture.hpp"
#include "engine/render/texture_cache.hpp"

namespace {

// Collects log lines for as long as it lives. The sink keeps a pointer to this object, so the
// object must stay where it was made, and the destructor has to take the sink away before the
// lines are gone.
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
  // The pictures belong to the fixture, which is why a test may put the same one into several
  // atlases. Frames are removed before the textures they were cut from.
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
  // Both formats must give the same numbers from the same pictures, so the expectations below are
  // written once.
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
    // The offset runs from the middle of the full picture to the middle of the trimmed part, y up.
    // Across: 3 + 12 - 16 = -1, one pixel left. Upwards: 12 - (3 + 8) = 1, one pixel above.
    EXPECT_EQ(plain->getOffset(), (pw::Vec2{3 + 12 - 16, 12 - (3 + 8)}));
    // Picture B: 20x30, pattern x 1..16, y 1..26; stored turned, 26 wide in the atlas.
    EXPECT_EQ(turned->getRect(), (pw::Rect{26, 1, 16, 26}));
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOriginalSize(), (pw::Size{20, 30}));
    EXPECT_EQ(plain->getTexture(), turned->getTexture());
    ASSERT_NE(plain->getTexture(), nullptr);
    // The pictures lie side by side with one pixel of space around them: 1 + 24 + 1 + 26 + 1 = 53.
    // The turned picture therefore starts at x = 26 and takes its height, 26, as width.
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 1 + 24 + 1 + 26 + 1);
    // The next round loads the same two names, and a loaded name keeps its first frame. Without
    // this removal the second format would be checked against the frames of the first.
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
  // A copy of the size, so the comparison at the end needs nothing from the first pack's frame,
  // which has been removed by then.
  const pw::Size firstSize = sharedFromFirst->getRect().size;
  ASSERT_TRUE(cache.addSpriteFramesWithFile(second, folder + "/second.png"));
  // Four entries in two packs, but "shared.png" counts once: a, b and shared.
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
  // The two pictures have patterns of different sizes, 24 x 16 and 16 x 26, so the size alone
  // tells which pack the frame came from.
  EXPECT_NE(cache.getSpriteFrameByName("shared.png")->getRect().size, firstSize)
      << "now the second pack's frame";
}

TEST_F(SpriteFrameCacheTest, AMissingOrBrokenPackLogsOneLineAndAddsNothing) {
  const std::string broken = folder + "/broken.plist";
  // The stream is a temporary, closed at the end of this statement, so the cut-off text is on disk
  // before the cache reads it.
  std::ofstream(broken) << "<plist><dict><key>frames</key>";
  const std::string noTexture = pw::test::writeAtlas(folder, "lonely", {{"lonely.png", pictureA}});
  // Leaves a readable plist whose picture is gone, so the failure comes from the texture and not
  // from the parsing.
  std::remove((folder + "/lonely.png").c_str());
  for (const std::string& plist : {folder + "/absent.plist", broken, noTexture}) {
    SCOPED_TRACE(plist);
    // A new capture for each plist, so the count of one line is per pack and not a running total.
    CapturedLog log;
    EXPECT_FALSE(cache.addSpriteFramesWithFile(plist));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
  }
}

// A frame is checked against the picture it is cut from: one beyond it would
// make drawing read and scale without bound (70000 x 70000 took 14.8 GB).
TEST_F(SpriteFrameCacheTest, FramesOutsideTheirPictureAreRefusedWithOneLine) {
  // The picture A alone packed into a small PNG; then a plist of our own over it.
  pw::test::writeAtlas(folder, "small", {{"plain.png", pictureA}});
  SDL_Surface* packed = IMG_Load((folder + "/small.png").c_str());
  ASSERT_NE(packed, nullptr);
  // The rectangles below are built from the real size of the packed picture, so they touch or pass
  // its edge by exactly one pixel however the fixture pads it.
  const int width = packed->w;
  const int height = packed->h;
  SDL_FreeSurface(packed);
  // Builds the plist entry of one frame. The rectangle goes in as raw text, which lets a test
  // write values such as nan that no rectangle type would print.
  const auto frame = [](const std::string& name, const std::string& rect, bool rotated) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><" +
           (rotated ? "true" : "false") + "/><key>sourceSize</key><string>{4,4}</string></dict>";
  };
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  const std::string plist = folder + "/hostile.plist";
  // One good frame and seven bad ones. "one-too-wide" starts at 1 and is w wide, so it ends at w +
  // 1. "turned-too-tall" is stored sideways, so its first number counts rows: height + 1 of them,
  // one too many. 50000 x 50000 is 2.5e9, more than a signed 32-bit integer holds, and 1e39 is
  // beyond the largest float.
  std::ofstream(plist) << "<plist><dict><key>frames</key><dict>"
                       << frame("fits.png", "{{0,0},{" + w + "," + h + "}}", false)
                       << frame("huge.png", "{{0,0},{70000,70000}}", false)
                       << frame("overflowing.png", "{{0,0},{50000,50000}}", false)
                       << frame("one-too-wide.png", "{{1,0},{" + w + ",1}}", false)
                       << frame("turned-too-tall.png", "{{0,0},{" + std::to_string(height + 1) + ",1}}", true)
                       << frame("negative.png", "{{-1,0},{2,2}}", false)
                       << frame("not-a-number.png", "{{nan,0},{2,2}}", false)
                       << frame("infinite.png", "{{0,0},{1e39,2}}", false)
                       << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                       << "<key>textureFileName</key><string>small.png</string></dict></dict></plist>";
  CapturedLog log;
  // Bad frames do not fail the whole pack: the call still succeeds, and the frames it left out are
  // summed up in a single line.
  ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
  EXPECT_TRUE(cache.hasSpriteFrame("fits.png"));
  EXPECT_EQ(cache.getSpriteFrameCount(), 1u) << "only the frame inside the picture";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("7 unreadable frames or frames outside its"), std::string::npos)
      << log.lines[0];
}

// A format that is not a whole number from 0 to 3 (nan, 1e300 and 3e9 have no
// int value at all) makes the atlas unreadable, said in one line.
TEST_F(SpriteFrameCacheTest, AFormatOutsideZeroToThreeRefusesTheAtlas) {
  pw::test::writeAtlas(folder, "small", {{"plain.png", pictureA}});
  // The values cover both ends just outside the range, a fraction, and numbers that are too large
  // or too small for an int. The frame and the picture are valid, so the format is the only reason
  // to refuse. Each round overwrites the same plist.
  for (const char* format : {"nan", "1e300", "3e9", "-1", "4", "2.5", "-3e9"}) {
    SCOPED_TRACE(format);
    const std::string plist = folder + "/format.plist";
    std::ofstream(plist) << "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
                         << "<string>{{0,0},{2,2}}</string></dict></dict><key>metadata</key><dict>"
                         << "<key>format</key><real>" << format << "</real>"
                         << "<key>textureFileName</key><string>small.png</string></dict></dict></plist>";
    CapturedLog log;
    EXPECT_FALSE(cache.addSpriteFramesWithFile(plist));
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("unknown format"), std::string::npos) << log.lines[0];
  }
}

// A 31 KB PNG may declare 16000 x 16000 pixels, 1 GB once decoded: its header
// is read first, and a picture beyond what the renderer takes is refused.
TEST_F(SpriteFrameCacheTest, APictureDeclaringMoreThanTheLargestSideIsNotDecoded) {
  const std::string huge =
      std::string(KAVROLIN_SOURCE_DIR_PATH) + "/tests/engine/render/fixtures/declares-16000x16000.png";
  CapturedLog log;
  EXPECT_EQ(pw::TextureCache::getInstance().addImage(huge), nullptr);
  // Counted before the next call, which reads the same file again and may log as well.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("16000 x 16000 pixels is larger than 8192 x 8192"), std::string::npos)
      << log.lines[0];
  EXPECT_EQ(pw::Texture::createWithFile(huge), nullptr);
  // One pixel high, so the surface costs little memory while its width is one past the limit: the
  // limit holds for each side, not for the area.
  SDL_Surface* wide =
      SDL_CreateRGBSurfaceWithFormat(0, pw::Texture::kMaxSide + 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(pw::Texture::createWithSurface(wide), nullptr) << "decoded pictures are held to the same size";
}

}  // namespace
