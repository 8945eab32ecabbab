// The feed reader on its own: every rule for missing, wrongly typed and
// unsafe fields, and the bounds on what it reads.

#include "platform/promo_feed.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kavrolin {
namespace {

// Wraps JSON text in a feed, hands it to parsePromoFeed and checks what comes back. A table covers
// the fields of a single unit, while the plain tests cover the titles, the shape of the list, text
// that is refused outright and the limit on units. Two kinds of failure are kept apart: a bad unit
// is dropped and counted in droppedUnits while the feed still parses, whereas text that is no feed
// object gives no result and fills the error string.
struct UnitCase {
  const char* name;
  const char* element;  // one element of "ads"
  bool kept;
  int id;
  int kind;
  const char* nameUnit;
  const char* urlImage;
  bool clickable;
};

class PromoFeedUnitTest : public testing::TestWithParam<UnitCase> {};

TEST_P(PromoFeedUnitTest, EachFieldFollowsItsRule) {
  const UnitCase& c = GetParam();
  std::string error;
  // The element becomes the sole entry of "ads", so a refused one must leave an empty list and a
  // dropped count of exactly 1.
  const auto feed = parsePromoFeed(std::string(R"({"ads": [)") + c.element + "]}", error);
  ASSERT_TRUE(feed) << error;
  if (!c.kept) {
    EXPECT_TRUE(feed->units.empty());
    EXPECT_EQ(feed->droppedUnits, 1);
    // A dropped unit leaves nothing at index 0, so the field checks below must not run. The other
    // expected values in such a row go unread.
    return;
  }
  ASSERT_EQ(feed->units.size(), 1u);
  const AdsStruct& unit = feed->units[0];
  EXPECT_EQ(unit.idUnit, c.id);
  EXPECT_EQ(unit.unitKind, c.kind);
  EXPECT_EQ(unit.nameUnit, c.nameUnit);
  EXPECT_EQ(unit.urlImage, c.urlImage);
  EXPECT_EQ(unit.clickable, c.clickable);
}

// Fields of the wrong type fall back to their default instead of costing the unit. The text "0"
// therefore leaves clickable at true, while the number 0.5 counts as zero and gives false. The id
// has no default: text, 1.5 and 9999999999, which is too large for 32 bits, drop the whole unit,
// yet -3 is kept.
INSTANTIATE_TEST_SUITE_P(
    Fields, PromoFeedUnitTest,
    testing::Values(
        UnitCase{"Full",
                 R"({"id_unit":5,"name_unit":"exit_id","url_image":"https://p.example/a.png","clickable":1})",
                 true, 5, kUnitExit, "exit_id", "https://p.example/a.png", true},
        UnitCase{"IconName", R"({"id_unit":1,"name_unit":"icon_x"})", true, 1, kUnitIcon, "icon_x", "", true},
        UnitCase{"TwoLetterName", R"({"id_unit":2,"name_unit":"ex"})", true, 2, kUnitIcon, "ex", "", true},
        UnitCase{"OtherStart", R"({"id_unit":2,"name_unit":"banner"})", true, 2, kUnitIcon, "banner", "",
                 true},
        UnitCase{"ClickableZero", R"({"id_unit":3,"clickable":0})", true, 3, kUnitIcon, "", "", false},
        UnitCase{"ClickableSeven", R"({"id_unit":3,"clickable":7})", true, 3, kUnitIcon, "", "", true},
        UnitCase{"ClickableFalse", R"({"id_unit":3,"clickable":false})", true, 3, kUnitIcon, "", "", false},
        UnitCase{"ClickableText", R"({"id_unit":3,"clickable":"0"})", true, 3, kUnitIcon, "", "", true},
        UnitCase{"ClickableHalfIsZero", R"({"id_unit":3,"clickable":0.5})", true, 3, kUnitIcon, "", "",
                 false},
        UnitCase{"NameNotText", R"({"id_unit":4,"name_unit":12})", true, 4, kUnitIcon, "", "", true},
        UnitCase{"PictureNotText", R"({"id_unit":4,"url_image":["x"]})", true, 4, kUnitIcon, "", "", true},
        UnitCase{"PictureFileScheme", R"({"id_unit":4,"url_image":"file:///etc/passwd"})", true, 4, kUnitIcon,
                 "", "", true},
        UnitCase{"PictureWithSpace", R"({"id_unit":4,"url_image":"http://a b/x.png"})", true, 4, kUnitIcon,
                 "", "", true},
        UnitCase{"NegativeId", R"({"id_unit":-3})", true, -3, kUnitIcon, "", "", true},
        UnitCase{"NoId", R"({"name_unit":"icon"})", false, 0, 0, "", "", true},
        UnitCase{"PathId", R"({"id_unit":"../../settings","name_unit":"icon"})", false, 0, 0, "", "", true},
        UnitCase{"FractionId", R"({"id_unit":1.5})", false, 0, 0, "", "", true},
        UnitCase{"HugeId", R"({"id_unit":9999999999})", false, 0, 0, "", "", true},
        UnitCase{"NotAnObject", R"("icon")", false, 0, 0, "", "", true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PromoFeed, TitlesAreTakenWhenTheyAreText) {
  std::string error;
  const auto feed = parsePromoFeed(R"({"title_id":"Judul","title_en":"Title","desc_id":5,"ads":[]})", error);
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->titleID, "Judul");
  EXPECT_EQ(feed->titleEN, "Title");
  // A number under desc_id and an absent desc_en end the same way, with no value held, and neither
  // makes the parse fail.
  EXPECT_FALSE(feed->descriptionID);
  EXPECT_FALSE(feed->descriptionEN);
}

TEST(PromoFeed, AMissingOrWronglyTypedListIsEmpty) {
  std::string error;
  // An object under "ads" is not taken as a list of one, even though it looks like a unit.
  for (const char* text : {R"({})", R"({"ads": {"id_unit": 1}})", R"({"ads": 3})"}) {
    const auto feed = parsePromoFeed(text, error);
    ASSERT_TRUE(feed) << text;
    EXPECT_TRUE(feed->units.empty()) << text;
  }
}

TEST(PromoFeed, TextThatIsNoFeedObjectIsRefusedWithAReason) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The ten characters of a valid empty feed are followed by kMaxFeedBytes spaces. The text is
  // thus ten bytes over the limit, and its size is the one thing wrong with it.
  const std::string large = R"({"ads":[]})" + std::string(kMaxFeedBytes, ' ');
  for (const std::string& text : {std::string(), std::string("not json"), std::string("[1,2]"),
                                  std::string("\"text\""), std::string(R"({"ads":[)"), deep, large}) {
    // Declared inside the loop so that a reason left by the previous text cannot satisfy the check
    // for this one.
    std::string error;
    EXPECT_FALSE(parsePromoFeed(text, error)) << text.substr(0, 20);
    EXPECT_FALSE(error.empty());
  }
}

TEST(PromoFeed, UnitsPastTheLimitAreDropped) {
  std::string text = R"({"ads":[)";
  for (size_t i = 0; i < kMaxFeedUnits + 3; ++i) {
    // The comma goes before each unit but the first, which keeps the list valid JSON: a trailing
    // comma would get the text refused before the limit was reached.
    text += (i ? "," : "") + std::string(R"({"id_unit":)") + std::to_string(i) + "}";
  }
  text += "]}";
  std::string error;
  const auto feed = parsePromoFeed(text, error);
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->units.size(), kMaxFeedUnits);
  EXPECT_EQ(feed->droppedUnits, 3);
}

}  // namespace
}  // namespace kavrolin
