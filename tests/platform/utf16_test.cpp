/*
 * Checks the two conversions between UTF-8 and UTF-16 against each other and against fixed values,
 * including surrogate pairs and malformed input.
 */
#include "platform/utf16.hpp"

#include <gtest/gtest.h>

namespace kavrolin {
namespace {

TEST(Utf16, RoundTripsEveryPlane) {
  const std::string texts[] = {"", "abc", "Jalan aman ü", "€ ✓", "😀 Kavrolin 🚌"};
  for (const std::string& text : texts) {
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
  }
  EXPECT_EQ(utf8ToUtf16("😀"), (std::u16string{0xD83D, 0xDE00}));
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
  // The literal is split because "\xFFb" would be read as one longer hex escape, swallowing the b.
  EXPECT_EQ(utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
  EXPECT_EQ(utf8ToUtf16("\xE2\x82"), u"\uFFFD");                   // cut short
  EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD");                   // overlong
  EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");               // encoded surrogate
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D}), "\xEF\xBF\xBD");  // unpaired surrogate
}

}  // namespace
}  // namespace kavrolin
