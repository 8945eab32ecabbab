/*
 * Feeds small atlas texts to Atlas::parse and checks the pages, regions and texture coordinates
 * that come out, or the reason given when a text is refused. A page may state its size in the text
 * or receive it later through setPageSize; the coordinates of its regions depend on that size, so
 * both routes are tested, together with the bounds check they share. Refusals are matched by a
 * fragment of the error string, which leaves the rest of the wording free to change. The last test
 * goes through loadFile, where a failure shows up as an empty result and a log line instead of an
 * error string.
 */
#include "engine/spine/atlas.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/spine/spine_test_support.hpp"

namespace pw::spine {
namespace {

// Two pages; the first names its size, the second learns it from its picture.
constexpr const char* kTwoPages = R"(
first.png
size: 64,32
format: RGBA8888
filter: Linear,Linear
repeat: none
plain
  rotate: false
  xy: 2, 4
  size: 10, 6
  orig: 14, 8
  offset: 1, 2
  index: -1
turned
  rotate: true
  xy: 20, 0
  size: 8, 12
  orig: 8, 12
  offset: 0, 0
  index: -1

second.png
format: RGBA8888
filter: Nearest,Nearest
repeat: none
nine
  rotate: false
  xy: 0, 0
  size: 4, 4
  split: 1, 1, 1, 1
  pad: 0, 0, 0, 0
  orig: 4, 4
  offset: 0, 0
  index: 3
)";

TEST(AtlasTest, ReadsPagesRegionsAndTheirCoordinates) {
  std::string error;
  const std::optional<Atlas> atlas = Atlas::parse(kTwoPages, error);
  // ASSERT and not EXPECT: going on with an empty optional would dereference nothing in the lines
  // below.
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->getPages().size(), 2u);
  EXPECT_EQ(atlas->getPages()[0].name, "first.png");
  EXPECT_EQ(atlas->getPages()[0].width, 64);
  EXPECT_EQ(atlas->getPages()[0].height, 32);
  EXPECT_EQ(atlas->getPages()[1].name, "second.png");
  ASSERT_EQ(atlas->getRegions().size(), 3u);

  const AtlasRegion* plain = atlas->findRegion("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->page, 0);
  EXPECT_FALSE(plain->rotate);
  EXPECT_EQ(plain->x, 2);
  EXPECT_EQ(plain->y, 4);
  EXPECT_EQ(plain->width, 10);
  EXPECT_EQ(plain->height, 6);
  EXPECT_EQ(plain->originalWidth, 14);
  EXPECT_EQ(plain->originalHeight, 8);
  EXPECT_EQ(plain->offsetX, 1);
  EXPECT_EQ(plain->offsetY, 2);
  // Coordinates are pixel edges divided by the page size: the right edge is (2 + 10) / 64 and the
  // lower edge (4 + 6) / 32. The packed size counts here, not the 14x8 original.
  EXPECT_FLOAT_EQ(plain->u, 2.0f / 64.0f);
  EXPECT_FLOAT_EQ(plain->v, 4.0f / 32.0f);
  EXPECT_FLOAT_EQ(plain->u2, 12.0f / 64.0f);
  EXPECT_FLOAT_EQ(plain->v2, 10.0f / 32.0f);

  // A turned region covers height x width pixels of its page.
  const AtlasRegion* turned = atlas->findRegion("turned");
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(turned->rotate);
  // Width and height stay those of the upright picture, 8x12. Only the page rectangle swaps them,
  // so u2 is (20 + 12) / 64 and v2 is (0 + 8) / 32.
  EXPECT_EQ(turned->width, 8);
  EXPECT_EQ(turned->height, 12);
  EXPECT_FLOAT_EQ(turned->u, 20.0f / 64.0f);
  EXPECT_FLOAT_EQ(turned->v, 0.0f);
  EXPECT_FLOAT_EQ(turned->u2, 32.0f / 64.0f);
  EXPECT_FLOAT_EQ(turned->v2, 8.0f / 32.0f);

  // This region also carries split and pad lines, so parsing it shows that those keys are
  // accepted. Its page is the position in getPages(), while index is the number written in the
  // file.
  const AtlasRegion* nine = atlas->findRegion("nine");
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->page, 1);
  EXPECT_EQ(nine->index, 3);
  EXPECT_EQ(atlas->findRegion("absent"), nullptr);
}

// The order matters: coordinates are read before any size is known, then after a refused size,
// then after an accepted one.
TEST(AtlasTest, APageSizeFromItsPictureGivesItsRegionsCoordinates) {
  std::string error;
  std::optional<Atlas> atlas = Atlas::parse(kTwoPages, error);
  ASSERT_TRUE(atlas) << error;
  EXPECT_FLOAT_EQ(atlas->findRegion("nine")->u2, 0.0f);  // Unknown until the size is known.

  EXPECT_FALSE(atlas->setPageSize(1, 3, 3, error)) << "a 4x4 region does not fit a 3x3 page";
  EXPECT_NE(error.find("nine"), std::string::npos) << error;
  // A refused size must leave the page as it was, with width 0, so that the caller can still try
  // another size, as the next step does.
  EXPECT_EQ(atlas->getPages()[1].width, 0);

  ASSERT_TRUE(atlas->setPageSize(1, 16, 8, error)) << error;
  // Region "nine" is 4x4 at (0, 0), so on a 16x8 page its far corner lies at 4/16 and 4/8.
  EXPECT_FLOAT_EQ(atlas->findRegion("nine")->u2, 4.0f / 16.0f);
  EXPECT_FLOAT_EQ(atlas->findRegion("nine")->v2, 4.0f / 8.0f);
  EXPECT_FLOAT_EQ(atlas->findRegion("plain")->u2, 12.0f / 64.0f) << "other pages keep theirs";
}

// With no orig line the packed size serves as the original size and the offset is zero, which
// means that no border was stripped.
TEST(AtlasTest, RegionWithoutOrigIsItsOwnOriginal) {
  std::string error;
  const std::optional<Atlas> atlas = Atlas::parse("p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 3, 5\n", error);
  ASSERT_TRUE(atlas) << error;
  EXPECT_EQ(atlas->findRegion("r")->originalWidth, 3);
  EXPECT_EQ(atlas->findRegion("r")->originalHeight, 5);
  EXPECT_EQ(atlas->findRegion("r")->offsetX, 0);
}

TEST(AtlasTest, MalformedAtlasesAreRefusedWithTheReason) {
  // Apart from the texts without a page, a row holds one mistake in an otherwise acceptable atlas,
  // so the expected reason can only come from the check it is meant for.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "no page"},
      {"\n\n", "no page"},
      {"size: 8,8\n", "picture's name"},
      {"p.png\nsize: 8\n", "bad page size"},
      {"p.png\nsize: 0,8\n", "bad page size"},
      {"p.png\ncolour: red\n", "unknown page key"},
      {"p.png\nsize: 8,8\nr\n  size: 2, 2\n", "lacks xy or size"},
      {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n", "lacks xy or size"},
      {"p.png\nsize: 8,8\nr\n  xy: a, 0\n  size: 2, 2\n", "bad xy"},
      {"p.png\nsize: 8,8\nr\n  xy: 1, 2, 3\n  size: 2, 2\n", "bad xy"},
      {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 2, -2\n", "bad size"},
      {"p.png\nsize: 8,8\nr\n  rotate: 90\n  xy: 0, 0\n  size: 2, 2\n", "rotate must be"},
      {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 1, 0\n",
       "larger than its orig"},
      {"p.png\nsize: 8,8\nr\n  xy: 6, 0\n  size: 4, 4\n", "outside its page"},
      {"p.png\nsize: 8,8\nr\n  rotate: true\n  xy: 4, 0\n  size: 2, 6\n", "outside its page"},  // Covers 6x2.
      {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 2, 2\n  flavour: 1\n", "unknown region key"},
      {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 2, 2\nr\n  xy: 2, 2\n  size: 2, 2\n", "appears twice"},
  };
  for (const auto& c : cases) {
    // A fresh string for each row keeps the message of an earlier row from satisfying the search
    // below.
    std::string error;
    EXPECT_FALSE(Atlas::parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "atlas:\n" << c.text << "\nerror: " << error;
  }
}

// Sums of numbers near INT_MAX once wrapped round below the page size, and the
// farewell mascot silently lost an arm instead of the error below.
TEST(AtlasTest, NumbersNearIntMaxCannotWrapPastTheBoundsChecks) {
  // In 32-bit arithmetic 2147483647 + 2 would wrap to -2147483647, which passes a "not greater
  // than 8" test; 2147483000 + 2147483000 would wrap to -1296. Where a huge size is used, orig
  // repeats it so that the orig check passes and the page check has to object. The last row is one
  // above INT_MAX, so it already fails as a number and gives "bad xy".
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"p.png\nsize: 8,8\nr\n  xy: 2147483647, 0\n  size: 2, 2\n", "outside its page"},
      {"p.png\nsize: 8,8\nr\n  xy: 0, 2147483000\n  size: 2, 2147483000\n  orig: 2, 2147483000\n",
       "outside its page"},
      {"p.png\nsize: 8,8\nr\n  xy: 4, 0\n  size: 2147483647, 2\n  orig: 2147483647, 2\n", "outside its page"},
      {"p.png\nsize: 8,8\nr\n  rotate: true\n  xy: 0, 1\n  size: 2, 2147483647\n  orig: 2, 2147483647\n",
       "outside its page"},
      {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 2, 2\n  orig: 2, 2\n  offset: 2147483647, 0\n",
       "larger than its orig"},
      {"p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 2, 2\n  orig: 2, 2\n  offset: 0, 2147483647\n",
       "larger than its orig"},
      {"p.png\nsize: 8,8\nr\n  xy: 2147483648, 0\n  size: 2, 2\n", "bad xy"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Atlas::parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "atlas:\n" << c.text << "\nerror: " << error;
  }
  // Without a size in the file the page's picture gives it later: the same check.
  std::string error;
  // Parsing succeeds because there is no page size to compare with yet; the refusal has to come
  // from setPageSize.
  std::optional<Atlas> atlas = Atlas::parse("p.png\nr\n  xy: 2147483647, 0\n  size: 2, 2\n", error);
  ASSERT_TRUE(atlas) << error;
  EXPECT_FALSE(atlas->setPageSize(0, 8, 8, error));
  EXPECT_NE(error.find("outside its page"), std::string::npos) << error;
}

TEST(AtlasTest, LoadingAMissingOrMalformedFileLogsOneLineNamingIt) {
  // The region has no size line, so this text fails to parse. The second path is never written,
  // which covers the file that can't be opened.
  const std::string broken = test::writeFixtureFile("broken.atlas", "p.png\nsize: 8,8\nr\n  xy: 9, 9\n");
  const std::string missing = broken + ".absent";
  for (const std::string& path : {broken, missing}) {
    // The capture lives for one pass only, so the count of one line belongs to one load.
    test::LogCapture log;
    EXPECT_FALSE(Atlas::loadFile(path));
    ASSERT_EQ(log.lines.size(), 1u) << path;
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].text.find(path), std::string::npos) << log.lines[0].text;
  }
}

}  // namespace
}  // namespace pw::spine
