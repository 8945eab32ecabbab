/*
 * Feeds literal property lists and geometry strings to the parsers and checks both the values read
 * and the refusals. A document becomes a tree of values that is walked with find, which gives null
 * for an unknown key, and read with typed getters. Malformed input must give an empty result as a
 * whole, not a partly filled one.
 */
#include "engine/render/plist.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Plist, ReadsNestedValuesEntitiesAndComments) {
  const auto root = pw::parsePlist(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
  <!-- a comment with <tags> inside -->
  <dict>
    <key>frames</key>
    <dict>
      <key>A&amp;B.png</key>
      <dict><key>frame</key><string>{{1,2},{3,4}}</string><key>rotated</key><true/></dict>
    </dict>
    <key>list</key><array><integer>-7</integer><real>2.5</real><false/><string/></array>
    <key>empty</key><dict/>
  </dict>
</plist>)");
  ASSERT_TRUE(root);
  // The key is looked up by its decoded name, with the entity already turned into an ampersand.
  const pw::PlistValue* frame = root->find("frames")->find("A&B.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->find("frame")->getString(), "{{1,2},{3,4}}");
  EXPECT_TRUE(frame->find("rotated")->getBool());
  const auto& list = root->find("list")->getArray();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].getNumber(), -7);
  EXPECT_EQ(list[1].getNumber(), 2.5);
  // The argument is the fallback, chosen to differ from the stored value, so the check fails if
  // the getter merely returned it. The empty string below is tested the same way.
  EXPECT_FALSE(list[2].getBool(true));
  EXPECT_EQ(list[3].getString("x"), "");
  EXPECT_TRUE(root->find("empty")->isDict());
  EXPECT_EQ(root->find("missing"), nullptr);
}

TEST(Plist, RejectsBrokenDocuments) {
  // In order: empty input, a key without a value, an unclosed string, a number that is not one, a
  // dictionary value without a key, an unknown entity and an unknown element.
  for (const char* broken :
       {"", "<plist><dict><key>a</key></dict></plist>", "<plist><dict><key>a</key><string>x</dict>",
        "<plist><array><integer>zz</integer></array></plist>", "<plist><dict><string>x</string>",
        "<plist><string>&bogus;</string></plist>", "<plist><unknown/></plist>"}) {
    EXPECT_FALSE(pw::parsePlist(broken)) << broken;
  }
  std::string deep;
  for (int i = 0; i < 200; ++i) {
    deep += "<array>";
  }
  EXPECT_FALSE(pw::parsePlist("<plist>" + deep)) << "deep nesting is refused, not a stack overflow";
}

TEST(Plist, ReadsGeometryStrings) {
  EXPECT_EQ(pw::parsePlistPair("{2,-2}"), (std::pair{2.0f, -2.0f}));
  EXPECT_EQ(pw::parsePlistPair(" { 1.5 , 3 } "), (std::pair{1.5f, 3.0f}));
  // The nested pairs come back flattened in the order written.
  EXPECT_EQ(pw::parsePlistRect("{{4,5},{28,26}}"), (std::array{4.0f, 5.0f, 28.0f, 26.0f}));
  EXPECT_FALSE(pw::parsePlistPair("{1}"));
  EXPECT_FALSE(pw::parsePlistRect("{{1,2},{3}}"));
  EXPECT_FALSE(pw::parsePlistRect("{{a,2},{3,4}}"));
}

}  // namespace
