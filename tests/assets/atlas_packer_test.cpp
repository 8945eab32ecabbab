// The atlas packer: trimming, offsets, extrusion, the 2048 limit and byte-identical output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "atlas_packer/atlas.hpp"
#include "atlas_packer/max_rects.hpp"

namespace {

namespace fs = std::filesystem;

// A folder of fixture pictures, removed at the end of the test.
class PictureFolder {
 public:
  // The process id keeps test processes running side by side out of each other's folder. Clearing
  // it first drops files left by a run that ended before its destructor. Two of these objects
  // alive in one process would share the folder.
  PictureFolder() : dir_(fs::temp_directory_path() / ("atlas_packer_test_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PictureFolder() { fs::remove_all(dir_); }

  // Saves a w x h picture, transparent except for an opaque rectangle whose pixels encode their position.
  atlas::Picture addPicture(const std::string& name, int w, int h, atlas::Rect opaque) {
    atlas::Image image;
    image.width = w;
    image.height = h;
    // All zero bytes means alpha 0 everywhere, so whatever the loops below don't touch is border
    // to be trimmed.
    image.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (int y = opaque.y; y < opaque.y + opaque.h; ++y) {
      for (int x = opaque.x; x < opaque.x + opaque.w; ++x) {
        std::uint8_t* p = image.pixelAt(x, y);
        // The cast wraps modulo 256, so x = 40 gives 280 and is stored as 24; what counts is that
        // neighbouring pixels differ, so a copy shifted by one pixel is noticed.
        p[0] = static_cast<std::uint8_t>(x * 7);
        p[1] = static_cast<std::uint8_t>(y * 5);
        p[2] = static_cast<std::uint8_t>(name.size() * 31);
        // Alpha runs from 128 to 255 and so is never 0, which makes the opaque rectangle exactly
        // what trimming has to find.
        p[3] = static_cast<std::uint8_t>(128 + (x + y) % 128);
      }
    }
    const std::string path = (dir_ / name).string();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't be
    // used in a function that returns one.
    EXPECT_TRUE(atlas::savePng(path, image));
    return {name, path};
  }

  [[nodiscard]] std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The result points into the atlas's own frame list, so it is valid only while that atlas lives;
// nullptr means no frame has the name.
const atlas::Frame* findFrame(const atlas::Atlas& a, const std::string& name) {
  for (const atlas::Frame& f : a.frames) {
    if (f.name == name) {
      return &f;
    }
  }
  return nullptr;
}

// The offset runs from the picture's centre to the centre of the trimmed rectangle. Across, 4 +
// 28/2 = 18 against 16 gives 2; down, 5 + 26/2 = 18 against 16 is 2 lower, which is -2 with y
// pointing up.
TEST(AtlasPackerTest, TrimsTransparentBordersAndWritesTheCentreOffsetYUp) {
  PictureFolder folder;
  // The example of the frame format: colour rect {{4,5},{28,26}} in a 32x32 picture has offset {2,-2}.
  auto built = atlas::buildAtlas({folder.addPicture("Star.png", 32, 32, {4, 5, 28, 26}),
                                  folder.addPicture("Full.png", 10, 6, {0, 0, 10, 6})},
                                 {"test", 2048, 1});
  // The variant holds either the atlas or an error text. The streamed std::get runs only when the
  // assertion fails; on success it would throw, as no string is held.
  ASSERT_TRUE(std::holds_alternative<atlas::Atlas>(built)) << std::get<std::string>(built);
  const atlas::Atlas& a = std::get<atlas::Atlas>(built);
  const atlas::Frame* star = findFrame(a, "Star.png");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->colorRect, (atlas::Rect{4, 5, 28, 26}));
  EXPECT_EQ(star->textureRect.w, 28);
  EXPECT_EQ(star->textureRect.h, 26);
  EXPECT_EQ(star->sourceWidth, 32);
  EXPECT_EQ(star->sourceHeight, 32);

  const std::string plist = atlas::writePlist(a, "test.png");
  // Cuts off everything before the Star entry so that an earlier frame can't satisfy the searches
  // below. A missing key would make substr throw, which also fails the test.
  const std::string starEntry = plist.substr(plist.find("<key>Star.png</key>"));
  EXPECT_NE(starEntry.find("<key>offset</key>\n                <string>{2,-2}</string>"), std::string::npos)
      << starEntry;
  EXPECT_NE(starEntry.find("<string>{{4,5},{28,26}}</string>"), std::string::npos);
  EXPECT_NE(starEntry.find("<string>{32,32}</string>"), std::string::npos);
  EXPECT_NE(plist.find("<key>format</key>\n            <integer>2</integer>"), std::string::npos);
  EXPECT_NE(plist.find("<key>textureFileName</key>\n            <string>test.png</string>"),
            std::string::npos);
}

TEST(AtlasPackerTest, CopiesTrimmedPixelsAndExtrudesTheirEdgesByOnePixel) {
  PictureFolder folder;
  const atlas::Picture picture = folder.addPicture("Box.png", 20, 12, {3, 2, 9, 7});
  auto built = atlas::buildAtlas({picture}, {"test", 2048, 1});
  ASSERT_TRUE(std::holds_alternative<atlas::Atlas>(built));
  const atlas::Atlas& a = std::get<atlas::Atlas>(built);
  const auto source = atlas::loadPng(picture.path);
  ASSERT_TRUE(source);
  const atlas::Frame& f = a.frames.front();
  // Runs from -1 up to and including the width and height, so the ring of extruded pixels is
  // checked along with the frame itself.
  for (int y = -1; y <= f.textureRect.h; ++y) {
    for (int x = -1; x <= f.textureRect.w; ++x) {
      // Clamping maps the ring onto the nearest edge pixel: with a rectangle at x = 3 and 9 wide,
      // x = -1 reads source column 3 and x = 9 reads column 11. Corners clamp in both directions.
      const int sx = f.colorRect.x + std::clamp(x, 0, f.colorRect.w - 1);
      const int sy = f.colorRect.y + std::clamp(y, 0, f.colorRect.h - 1);
      const std::uint8_t* want = source->pixelAt(sx, sy);
      const std::uint8_t* got = a.texture.pixelAt(f.textureRect.x + x, f.textureRect.y + y);
      ASSERT_TRUE(std::equal(want, want + 4, got)) << "at " << x << "," << y;
    }
  }
}

TEST(AtlasPackerTest, FramesNeverOverlapAndStayInsideTheTexture) {
  PictureFolder folder;
  // A fixed seed with the raw generator output gives the same sizes on every platform;
  // std::uniform_int_distribution could differ between standard libraries.
  std::mt19937 random(7);
  std::vector<atlas::Picture> pictures;
  for (int i = 0; i < 60; ++i) {
    // Sides range from 8 to 127, and the one-pixel clear border below leaves trimmed frames of 6
    // to 125.
    const int w = 8 + static_cast<int>(random() % 120);
    const int h = 8 + static_cast<int>(random() % 120);
    pictures.push_back(folder.addPicture("P" + std::to_string(i) + ".png", w, h, {1, 1, w - 2, h - 2}));
  }
  auto built = atlas::buildAtlas(pictures, {"test", 2048, 1});
  ASSERT_TRUE(std::holds_alternative<atlas::Atlas>(built));
  const atlas::Atlas& a = std::get<atlas::Atlas>(built);
  ASSERT_EQ(a.frames.size(), pictures.size());
  for (size_t i = 0; i < a.frames.size(); ++i) {
    const atlas::Rect r = a.frames[i].textureRect;
    // Position 0 would leave no room for the extruded pixel on the left or top; the + 1 below
    // keeps the same room on the right and bottom.
    EXPECT_GE(r.x, 1);
    EXPECT_GE(r.y, 1);
    EXPECT_LE(r.x + r.w + 1, a.texture.width);
    EXPECT_LE(r.y + r.h + 1, a.texture.height);
    // Starting at i + 1 tests each pair once and no frame against itself.
    for (size_t j = i + 1; j < a.frames.size(); ++j) {
      const atlas::Rect s = a.frames[j].textureRect;
      // Extruded boxes (one pixel around each frame) must not overlap either.
      const bool apart = r.x + r.w + 1 <= s.x - 1 || s.x + s.w + 1 <= r.x - 1 || r.y + r.h + 1 <= s.y - 1 ||
                         s.y + s.h + 1 <= r.y - 1;
      // One separated axis is enough. A frame at x = 1 and 10 wide has its box end at 12, so a
      // neighbour to its right must start at 13 or later.
      EXPECT_TRUE(apart) << a.frames[i].name << " and " << a.frames[j].name;
    }
  }
}

TEST(AtlasPackerTest, SameInputsInAnyOrderGiveByteIdenticalFiles) {
  PictureFolder folder;
  std::vector<atlas::Picture> pictures = {
      folder.addPicture("A.png", 40, 30, {2, 3, 30, 20}), folder.addPicture("B.png", 40, 30, {0, 0, 40, 30}),
      folder.addPicture("C.png", 17, 90, {5, 5, 7, 80}), folder.addPicture("D.png", 64, 64, {10, 0, 44, 64})};
  auto first = atlas::buildAtlas(pictures, {"test", 2048, 1});
  // Reversing the same list changes the input order and nothing else, so a difference in the
  // output can come only from that order.
  std::reverse(pictures.begin(), pictures.end());
  auto second = atlas::buildAtlas(pictures, {"test", 2048, 1});
  ASSERT_TRUE(std::holds_alternative<atlas::Atlas>(first));
  ASSERT_TRUE(std::holds_alternative<atlas::Atlas>(second));
  ASSERT_TRUE(atlas::savePng(folder.path("first.png"), std::get<atlas::Atlas>(first).texture));
  ASSERT_TRUE(atlas::savePng(folder.path("second.png"), std::get<atlas::Atlas>(second).texture));
  EXPECT_EQ(readBytes(folder.path("first.png")), readBytes(folder.path("second.png")));
  // Both lists are given the same texture name, so only the frames and the texture data could make
  // them differ.
  EXPECT_EQ(atlas::writePlist(std::get<atlas::Atlas>(first), "t.png"),
            atlas::writePlist(std::get<atlas::Atlas>(second), "t.png"));
}

TEST(AtlasPackerTest, RefusesWhatCannotBeAPack) {
  PictureFolder folder;
  struct Case {
    const char* what;
    std::vector<atlas::Picture> pictures;
    int maxSize;
    std::vector<std::string> messageParts;
  };
  const atlas::Picture big = folder.addPicture("Big.png", 300, 300, {0, 0, 300, 300});
  const atlas::Picture wide = folder.addPicture("Wide.png", 600, 10, {0, 0, 600, 10});
  // Two 300x300 pictures grow to 302x302 with extrusion, and 2 * 302 * 302 = 182408. That is below
  // the 262144 of a 512 square, yet 604 exceeds 512 both side by side and stacked. The repeated
  // name points at a different file, so the clash is one of names, not of content.
  const Case cases[] = {
      {"more area than the texture",
       {big, folder.addPicture("Big2.png", 300, 300, {0, 0, 300, 300})},
       512,
       {"pack Crowded", "does not fit into 512x512", "182408 px^2"}},
      {"a picture wider than the texture", {wide}, 512, {"pack Crowded", "does not fit"}},
      {"a name twice", {big, {"Big.png", wide.path}}, 2048, {"Big.png appears twice"}},
      {"an unreadable file", {{"Gone.png", folder.path("Gone.png")}}, 2048, {"cannot read", "Gone.png"}},
  };
  for (const Case& c : cases) {
    auto built = atlas::buildAtlas(c.pictures, {"Crowded", c.maxSize, 1});
    ASSERT_TRUE(std::holds_alternative<std::string>(built)) << c.what;
    // Only the telling parts of the message are compared, so the wording around them may change.
    for (const std::string& part : c.messageParts) {
      EXPECT_NE(std::get<std::string>(built).find(part), std::string::npos)
          << c.what << ": " << std::get<std::string>(built);
    }
  }
}

TEST(AtlasPackerTest, EmptyPicturesAndEmptyPacksStillGiveFrames) {
  PictureFolder folder;
  auto empty = atlas::buildAtlas({}, {"test", 2048, 1});
  ASSERT_TRUE(std::holds_alternative<atlas::Atlas>(empty));
  EXPECT_TRUE(std::get<atlas::Atlas>(empty).frames.empty());

  // An empty rectangle makes the drawing loops write nothing. The clear picture must still get a
  // frame, 1x1 in the texture, that keeps its source size of 30x20.
  auto clear = atlas::buildAtlas({folder.addPicture("Clear.png", 30, 20, {0, 0, 0, 0})}, {"test", 2048, 1});
  ASSERT_TRUE(std::holds_alternative<atlas::Atlas>(clear));
  const atlas::Frame& f = std::get<atlas::Atlas>(clear).frames.front();
  EXPECT_EQ(f.textureRect.w, 1);
  EXPECT_EQ(f.textureRect.h, 1);
  EXPECT_EQ(f.sourceWidth, 30);
  EXPECT_EQ(f.sourceHeight, 20);
}

TEST(AtlasPackerTest, SpineAtlasCountsOffsetsFromLeftAndBottom) {
  PictureFolder folder;
  auto built = atlas::buildAtlas({folder.addPicture("arm.png", 50, 40, {6, 4, 30, 20})}, {"spine", 2048, 1});
  ASSERT_TRUE(std::holds_alternative<atlas::Atlas>(built));
  const std::string text = atlas::writeSpineAtlas(std::get<atlas::Atlas>(built), "bye.png");
  const atlas::Frame& f = std::get<atlas::Atlas>(built).frames.front();
  // The lower offset is what remains beneath the trimmed part: 40 - 4 - 20 = 16. The region name
  // loses its .png, and xy comes from the frame because the packer chooses the place.
  const std::string expected =
      "bye.png\nsize: " + std::to_string(std::get<atlas::Atlas>(built).texture.width) + "," +
      std::to_string(std::get<atlas::Atlas>(built).texture.height) +
      "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\narm\n  rotate: false\n"
      "  xy: " +
      std::to_string(f.textureRect.x) + ", " + std::to_string(f.textureRect.y) +
      "\n  size: 30, 20\n  orig: 50, 40\n  offset: 6, 16\n  index: -1\n";
  EXPECT_EQ(text, expected);
}

TEST(MaxRectsTest, TextureSizesGrowFromSmallSquares) {
  const auto sizes = atlas::listTextureSizes(2048);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.front(), std::make_pair(64, 64));
  EXPECT_EQ(sizes.back(), std::make_pair(2048, 2048));
  // Compares each area with the one before it; equal areas are allowed, so two shapes of the same
  // area may follow each other.
  for (size_t i = 1; i < sizes.size(); ++i) {
    EXPECT_LE(static_cast<long>(sizes[i - 1].first) * sizes[i - 1].second,
              static_cast<long>(sizes[i].first) * sizes[i].second);
  }
}

}  // namespace
