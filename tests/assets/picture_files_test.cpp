// Pictures that are not atlas frames: the plain files of the splash and cross-promotion folders are the
// rasterised pictures themselves, and every region of a skeleton's Spine atlas shows exactly its picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "assets/picture_list.hpp"
#include "atlas_packer/image.hpp"

namespace {

using kavrolin_test::BuiltPicture;
namespace fs = std::filesystem;

// Binary mode keeps line-ending translation from altering the bytes being compared.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// x, y, w and h place the trimmed part on the page, while origW and origH give the picture's size
// before trimming.
struct Region {
  bool rotated = false;
  int x = 0, y = 0, w = 0, h = 0;
  int origW = 0, origH = 0;
  int offsetX = 0, offsetY = 0;
};

struct SpineAtlas {
  std::string image;
  int width = 0, height = 0;
  std::map<std::string, Region> regions;
};

// Reads the one-page text atlas the packer writes (the fields the game's reader uses).
std::optional<SpineAtlas> readSpineAtlas(const std::string& path) {
  std::ifstream in(path);
  if (!in)
    return std::nullopt;
  SpineAtlas atlas;
  std::string line;
  // Null while the page header is being read, then the region the following lines belong to.
  // Pointers to std::map values stay valid as more regions are inserted.
  Region* region = nullptr;
  while (std::getline(in, line)) {
    if (line.empty())
      continue;
    const size_t colon = line.find(':');
    // A line without a colon is a name: the first one is the page image, each later one opens a
    // region. A repeated region name would reopen the existing entry, which then shows up in the
    // region count.
    if (colon == std::string::npos) {
      if (atlas.image.empty()) {
        atlas.image = line;
      } else {
        region = &atlas.regions[line];
      }
      continue;
    }
    // Strips the indentation, so "  xy: 12, 34" gives the key "xy". The colon guarantees that
    // there is a non-space character to find.
    const std::string key = line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
    const std::string value = line.substr(colon + 1);
    int a = 0;
    int b = 0;
    // Accepts both "64,64" and "30, 20"; a single number such as "-1" converts only one value and
    // leaves pair false.
    const bool pair = std::sscanf(value.c_str(), " %d , %d", &a, &b) == 2;
    // The key "size" occurs twice: before any region it is the page size, after a name it is the
    // trimmed size.
    if (region == nullptr) {
      if (key == "size" && pair)
        atlas.width = a, atlas.height = b;
    } else if (key == "rotate") {
      region->rotated = value.find("true") != std::string::npos;
    } else if (key == "xy" && pair) {
      region->x = a, region->y = b;
    } else if (key == "size" && pair) {
      region->w = a, region->h = b;
    } else if (key == "orig" && pair) {
      region->origW = a, region->origH = b;
    } else if (key == "offset" && pair) {
      region->offsetX = a, region->offsetY = b;
    }
  }
  return atlas;
}

class PictureFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    pictures_ = kavrolin_test::readBuiltPictures();
    // A fatal failure in SetUp keeps the test body from running, so a missing asset build is
    // reported once with its cause.
    ASSERT_FALSE(pictures_.empty()) << "no picture list; build the target kavrolin_assets first";
  }
  std::vector<BuiltPicture> pictures_;
};

TEST_F(PictureFilesTest, PlainFilesAreTheirRasterisedPictures) {
  int count = 0;
  for (const BuiltPicture& p : pictures_) {
    if (p.destination != "splash/hd_gfx" && !p.destination.starts_with("internal"))
      continue;
    ++count;
    const std::string built = std::string(KAVROLIN_ASSET_ROOT_DIR) + "/" + p.destination + "/" + p.name;
    ASSERT_TRUE(fs::is_regular_file(built)) << built;
    EXPECT_EQ(readBytes(built), readBytes(p.source)) << built;
  }
  // Guards against passing with nothing compared, should no destination match the filter.
  EXPECT_GT(count, 0);
}

TEST_F(PictureFilesTest, EverySkeletonRegionShowsItsPicture) {
  // All parts of one skeleton share one page, so they are grouped to load that page once and to
  // count its regions.
  std::map<std::string, std::vector<BuiltPicture>> bySkeleton;
  for (const BuiltPicture& p : pictures_) {
    if (p.destination.starts_with("spine/"))
      bySkeleton[p.destination].push_back(p);
  }
  for (const auto& [skeleton, parts] : bySkeleton) {
    const std::string base = std::string(KAVROLIN_ASSET_ROOT_DIR) + "/" + skeleton;
    const auto atlas = readSpineAtlas(base + ".atlas");
    ASSERT_TRUE(atlas) << base << ".atlas";
    EXPECT_EQ(atlas->image, fs::path(base).filename().string() + ".png");
    const auto page = atlas::loadPng(base + ".png");
    ASSERT_TRUE(page) << base << ".png";
    EXPECT_EQ(page->width, atlas->width);
    EXPECT_EQ(page->height, atlas->height);
    // Together with the lookup of every part below, equal counts rule out regions that no listed
    // picture accounts for.
    EXPECT_EQ(atlas->regions.size(), parts.size()) << skeleton;
    for (const BuiltPicture& part : parts) {
      SCOPED_TRACE(skeleton + " region " + part.name);
      const auto it = atlas->regions.find(part.name);
      ASSERT_NE(it, atlas->regions.end());
      const Region& r = it->second;
      const auto source = atlas::loadPng(part.source);
      ASSERT_TRUE(source);
      EXPECT_FALSE(r.rotated);
      EXPECT_EQ(r.origW, source->width);
      EXPECT_EQ(r.origH, source->height);
      // The offset counts from the left and the bottom of the picture.
      const int top = r.origH - r.offsetY - r.h;
      // Walks the whole source picture, not just the region, so lost pixels are found too. With a
      // height of 40, an offset of 16 and a region 20 high, top is 40 - 16 - 20 = 4.
      for (int y = 0; y < source->height; ++y) {
        for (int x = 0; x < source->width; ++x) {
          const std::uint8_t* want = source->pixelAt(x, y);
          const bool inside = x >= r.offsetX && x < r.offsetX + r.w && y >= top && y < top + r.h;
          if (!inside) {
            // Trimming may drop only fully transparent pixels, so outside the region alpha must be
            // 0 and colour is ignored.
            ASSERT_EQ(want[3], 0) << "trimmed away a visible pixel at " << x << "," << y;
            continue;
          }
          // Subtracting the left offset and top turns picture coordinates into region coordinates,
          // so the region's first pixel lands on r.x, r.y. This mapping holds for unrotated
          // regions.
          const std::uint8_t* got = page->pixelAt(r.x + x - r.offsetX, r.y + y - top);
          ASSERT_TRUE(std::equal(want, want + 4, got)) << "pixel " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
