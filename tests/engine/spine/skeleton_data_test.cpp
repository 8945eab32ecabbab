/*
 * Feeds hand-written JSON to the skeleton parser and checks either the values that come out or the
 * reason given for refusing it. One small skeleton, kept as two constants in two layouts, runs
 * through a single set of expectations, so both layouts must give the same data. The refusal tests
 * are tables pairing a broken document with a fragment of the expected error text. The last test
 * goes through real files instead, where a failure shows up as a null result and one captured log
 * line.
 */
#include "engine/spine/skeleton_data.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/spine/spine_test_support.hpp"

namespace pw::spine {
namespace {

// The same small skeleton as the 3.8 editor writes it and as 3.6 wrote it.
constexpr const char* kSkeleton38 = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "length": 40, "x": 10, "y": 20, "rotation": 30,
     "scaleX": 2, "scaleY": 0.5, "shearX": 5, "shearY": -5}
  ],
  "slots": [
    {"name": "back", "bone": "root", "attachment": "plate", "color": "ff800040"},
    {"name": "hand", "bone": "arm", "attachment": "hand", "blend": "additive"}
  ],
  "skins": [{"name": "default", "attachments": {
    "back": {"plate": {"x": 1, "y": 2, "rotation": 90, "width": 30, "height": 20, "color": "00ff00ff"}},
    "hand": {"hand": {"path": "parts/hand", "scaleX": -1}, "fist": {"name": "hand_fist", "width": 8, "height": 8}}
  }}],
  "animations": {"wave": {
    "bones": {"arm": {
      "rotate": [{"angle": 10, "curve": 0.25, "c2": 0.1, "c3": 0.75}, {"time": 0.5, "angle": -10}],
      "scale": [{"time": 0.25, "y": 2, "curve": "stepped"}, {"time": 1}]
    }},
    "slots": {"hand": {"attachment": [{"time": 0.5, "name": "fist"}, {"time": 0.75, "name": null}]}},
    "drawOrder": [{"time": 0.5, "offsets": [{"slot": "hand", "offset": -1}]}, {"time": 0.9}]
  }}
})";

// Keep this in step with the constant above, since both are held to the same expectations. Here
// the skins are an object keyed by name, a curve is one array of four numbers, and the draw order
// key is all lower case. Times, x and y are also written out where the other form leaves them to
// defaults.
constexpr const char* kSkeleton36 = R"({
  "skeleton": {"spine": "3.6.53"},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "length": 40, "x": 10, "y": 20, "rotation": 30,
     "scaleX": 2, "scaleY": 0.5, "shearX": 5, "shearY": -5}
  ],
  "slots": [
    {"name": "back", "bone": "root", "attachment": "plate", "color": "ff800040"},
    {"name": "hand", "bone": "arm", "attachment": "hand", "blend": "additive"}
  ],
  "skins": {"default": {
    "back": {"plate": {"x": 1, "y": 2, "rotation": 90, "width": 30, "height": 20, "color": "00ff00ff"}},
    "hand": {"hand": {"path": "parts/hand", "scaleX": -1}, "fist": {"name": "hand_fist", "width": 8, "height": 8}}
  }},
  "animations": {"wave": {
    "bones": {"arm": {
      "rotate": [{"time": 0, "angle": 10, "curve": [0.25, 0.1, 0.75, 1]}, {"time": 0.5, "angle": -10}],
      "scale": [{"time": 0.25, "x": 1, "y": 2, "curve": "stepped"}, {"time": 1, "x": 1, "y": 1}]
    }},
    "slots": {"hand": {"attachment": [{"time": 0.5, "name": "fist"}, {"time": 0.75, "name": null}]}},
    "draworder": [{"time": 0.5, "offsets": [{"slot": "hand", "offset": -1}]}, {"time": 0.9}]
  }}
})";

// The ASSERT macros need a void function and leave only this one, so the caller carries on after a
// failure here. Each vector's size is asserted before its elements are read, except for the keys
// of the vec2 and attachment timelines.
void expectSmallSkeleton(const SkeletonData& data) {
  ASSERT_EQ(data.bones.size(), 2u);
  // Bones keep their file order and refer to their parent by index, so "arm" is bone 1 and its
  // parent "root" is bone 0.
  const BoneData& arm = data.bones[1];
  EXPECT_EQ(arm.parent, 0);
  EXPECT_FLOAT_EQ(arm.length, 40.0f);
  EXPECT_FLOAT_EQ(arm.x, 10.0f);
  EXPECT_FLOAT_EQ(arm.y, 20.0f);
  EXPECT_FLOAT_EQ(arm.rotation, 30.0f);
  EXPECT_FLOAT_EQ(arm.scaleX, 2.0f);
  EXPECT_FLOAT_EQ(arm.scaleY, 0.5f);
  EXPECT_FLOAT_EQ(arm.shearX, 5.0f);
  EXPECT_FLOAT_EQ(arm.shearY, -5.0f);
  // A bone without a "parent" entry gets -1, which cannot be confused with index 0.
  EXPECT_EQ(data.bones[0].parent, -1);
  // The root writes no scale at all, so this checks that the default is 1 and not 0.
  EXPECT_FLOAT_EQ(data.bones[0].scaleX, 1.0f);

  ASSERT_EQ(data.slots.size(), 2u);
  EXPECT_EQ(data.slots[0].bone, 0);
  EXPECT_FLOAT_EQ(data.slots[0].color.r, 1.0f);
  // Colours are pairs of hex digits divided by 255: "ff800040" gives 255, 128, 0 and 64, so green
  // is about 0.502 and alpha about 0.251.
  EXPECT_NEAR(data.slots[0].color.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(data.slots[0].color.b, 0.0f);
  EXPECT_NEAR(data.slots[0].color.a, 64.0f / 255.0f, 1e-6f);
  // The "back" slot has no "blend" entry, which reads as Alpha.
  EXPECT_EQ(data.slots[0].blend, BlendMode::Alpha);
  EXPECT_EQ(data.slots[1].blend, BlendMode::Additive);
  EXPECT_EQ(data.slots[1].attachment, "hand");

  const Skin* skin = data.getDefaultSkin();
  ASSERT_NE(skin, nullptr);
  // An attachment is looked up by slot index and by its key in the skin, not by the name of its
  // region.
  const RegionAttachment* plate = skin->findAttachment(0, "plate");
  ASSERT_NE(plate, nullptr);
  // With neither "path" nor "name" inside the attachment, the key itself becomes the path.
  EXPECT_EQ(plate->path, "plate");
  EXPECT_FLOAT_EQ(plate->rotation, 90.0f);
  EXPECT_FLOAT_EQ(plate->width, 30.0f);
  EXPECT_FLOAT_EQ(plate->color.g, 1.0f);
  EXPECT_FLOAT_EQ(plate->color.r, 0.0f);
  const RegionAttachment* hand = skin->findAttachment(1, "hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->path, "parts/hand");
  EXPECT_FLOAT_EQ(hand->scaleX, -1.0f);
  EXPECT_FLOAT_EQ(hand->width, 32.0f) << "the default size";
  const RegionAttachment* fist = skin->findAttachment(1, "fist");
  ASSERT_NE(fist, nullptr);
  EXPECT_EQ(fist->path, "hand_fist") << "a name inside the attachment names its region";
  EXPECT_EQ(skin->findAttachment(0, "hand"), nullptr) << "attachments belong to their slot";

  const Animation* wave = data.findAnimation("wave");
  ASSERT_NE(wave, nullptr);
  // The duration is the latest key time over all the timelines. Rotation ends at 0.5, attachments
  // at 0.75 and the draw order at 0.9, so the scale key at 1 decides it.
  EXPECT_FLOAT_EQ(wave->duration, 1.0f);
  ASSERT_EQ(wave->rotates.size(), 1u);
  ASSERT_EQ(wave->rotates[0].keys.size(), 2u);
  // The 3.8 text gives no time for this key, and a missing time reads as 0.
  EXPECT_FLOAT_EQ(wave->rotates[0].keys[0].time, 0.0f);
  EXPECT_TRUE(wave->rotates[0].keys[0].curve.isBezier());
  // The 3.8 form spells the curve as "curve", "c2" and "c3" and leaves out the fourth number,
  // which must then default to 1. Sampling both curves at 0.5 compares their effect without
  // relying on how a curve is stored.
  EXPECT_NEAR(wave->rotates[0].keys[0].curve.apply(0.5f), Curve::bezier(0.25f, 0.1f, 0.75f, 1.0f).apply(0.5f),
              1e-6f);
  // Scale timelines share this list with translate and shear ones, and the kind tells them apart.
  ASSERT_EQ(wave->vec2s.size(), 1u);
  EXPECT_EQ(wave->vec2s[0].kind, BoneVec2Timeline::Kind::Scale);
  // The 3.8 text omits x here and relies on its default of 1, while the 3.6 text has to write the
  // 1 out.
  EXPECT_FLOAT_EQ(wave->vec2s[0].keys[0].x, 1.0f);
  EXPECT_TRUE(wave->vec2s[0].keys[0].curve.isStepped());
  ASSERT_EQ(wave->attachments.size(), 1u);
  EXPECT_EQ(wave->attachments[0].keys[0].name, "fist");
  // A null name in the file comes through as an empty string.
  EXPECT_EQ(wave->attachments[0].keys[1].name, "");
  ASSERT_EQ(wave->drawOrder.size(), 2u);
  // "hand" is slot 1 and moves by -1 to place 0. "back" is not mentioned and takes the place left
  // over, which is 1.
  EXPECT_EQ(wave->drawOrder[0].order, (std::vector<int>{1, 0}));
  EXPECT_TRUE(wave->drawOrder[1].order.empty()) << "a key without offsets is the setup order";
}

TEST(SkeletonDataTest, Reads38And36FormsAlike) {
  for (const char* json : {kSkeleton38, kSkeleton36}) {
    std::string error;
    const std::optional<SkeletonData> data = SkeletonData::parseJson(json, 1.0f, error);
    // Stops before the dereference below if parsing failed, and prints the parser's own reason.
    ASSERT_TRUE(data) << error;
    expectSmallSkeleton(*data);
  }
}

// Parses with a factor of 0.5 and uses values other than 0 and 1 for most fields, so a factor
// applied in the wrong place changes a number. A bone x of 10 must become 5, while a scaleX of 3
// and a rotation of 45 must stay as written.
TEST(SkeletonDataTest, ScaleAppliesToLengthsPositionsSizesAndTranslationsOnly) {
  constexpr const char* json = R"({"bones": [{"name": "root", "x": 10, "y": -4, "length": 8, "scaleX": 3,
    "rotation": 45}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
    "skins": [{"name": "default", "attachments": {"s": {"a": {"x": 2, "y": 6, "width": 20, "height": 10,
    "scaleX": 2}}}}], "animations": {"move": {"bones": {"root": {
      "translate": [{"x": 5, "y": -5}], "scale": [{"x": 2, "y": 3}], "shear": [{"x": 4}]}}}}})";
  std::string error;
  const std::optional<SkeletonData> data = SkeletonData::parseJson(json, 0.5f, error);
  ASSERT_TRUE(data) << error;
  EXPECT_FLOAT_EQ(data->bones[0].x, 5.0f);
  EXPECT_FLOAT_EQ(data->bones[0].y, -2.0f);
  EXPECT_FLOAT_EQ(data->bones[0].length, 4.0f);
  EXPECT_FLOAT_EQ(data->bones[0].scaleX, 3.0f);
  EXPECT_FLOAT_EQ(data->bones[0].rotation, 45.0f);
  const RegionAttachment* a = data->getDefaultSkin()->findAttachment(0, "a");
  EXPECT_FLOAT_EQ(a->x, 1.0f);
  EXPECT_FLOAT_EQ(a->y, 3.0f);
  EXPECT_FLOAT_EQ(a->width, 10.0f);
  EXPECT_FLOAT_EQ(a->height, 5.0f);
  EXPECT_FLOAT_EQ(a->scaleX, 2.0f);
  const Animation& move = data->animations[0];
  // One timeline of each kind is expected, but their order in the list is left open, which is why
  // the loop below switches on the kind.
  ASSERT_EQ(move.vec2s.size(), 3u);
  for (const BoneVec2Timeline& timeline : move.vec2s) {
    const Vec2Key& key = timeline.keys[0];
    switch (timeline.kind) {
      case BoneVec2Timeline::Kind::Translate:
        EXPECT_FLOAT_EQ(key.x, 2.5f);
        EXPECT_FLOAT_EQ(key.y, -2.5f);
        break;
      case BoneVec2Timeline::Kind::Scale:
        EXPECT_FLOAT_EQ(key.x, 2.0f);
        EXPECT_FLOAT_EQ(key.y, 3.0f);
        break;
      // Shear values are angles, so the factor must leave the 4 alone. The missing y reads as 0,
      // unlike the missing scale values tested below.
      case BoneVec2Timeline::Kind::Shear:
        EXPECT_FLOAT_EQ(key.x, 4.0f);
        EXPECT_FLOAT_EQ(key.y, 0.0f);
        break;
    }
  }
}

TEST(SkeletonDataTest, AScaleKeyWithoutXOrYMeansOneFrom38OnAndZeroBefore) {
  // The two 3.8 entries show that the last number of the version plays no part. 3.7.94 must still
  // take the old default although 94 is greater than 75.
  const struct {
    const char* version;
    float missing;
  } cases[] = {{"3.8.99", 1.0f}, {"3.8.75", 1.0f}, {"3.7.94", 0.0f}, {"3.6.53", 0.0f}};
  for (const auto& c : cases) {
    // The version is spliced in between the quotes of two raw strings, so the documents differ in
    // nothing else.
    const std::string json = std::string(R"({"skeleton": {"spine": ")") + c.version +
                             R"("}, "bones": [{"name": "b"}], "animations": {"a": {"bones": {"b": {
                             "scale": [{"time": 0, "x": 2}]}}}}})";
    std::string error;
    const std::optional<SkeletonData> data = SkeletonData::parseJson(json, 1.0f, error);
    ASSERT_TRUE(data) << error;
    // Only x is written in the key, so y shows which default the version selected.
    const Vec2Key& key = data->animations[0].vec2s[0].keys[0];
    EXPECT_FLOAT_EQ(key.x, 2.0f) << c.version;
    EXPECT_FLOAT_EQ(key.y, c.missing) << c.version;
  }
}

TEST(SkeletonDataTest, MalformedOrUnsupportedFilesAreRefusedWithTheReason) {
  // These three fragments form a valid base: slot "s" on "arm" shows attachment "a", slot "t"
  // shows nothing, and the skin holds "a" for "s" alone. A case built on them is wrong in one
  // place, so the error must come from that place.
  const std::string bones = R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root"}])";
  const std::string slots =
      R"("slots": [{"name": "s", "bone": "arm", "attachment": "a"}, {"name": "t", "bone": "root"}])";
  const std::string skins = R"("skins": [{"name": "default", "attachments": {"s": {"a": {}}}}])";
  // Wraps an animation body in the valid base under the name "go", which leaves the body as the
  // one thing that can be refused.
  const auto withAnimation = [&](const std::string& animation) {
    return "{" + bones + "," + slots + "," + skins + R"(, "animations": {"go": )" + animation + "}}";
  };
  // Some cases depend on numbers. 1e300 is valid JSON but does not fit a float. With two slots,
  // "s" at index 0 moved by 2 lands on place 2, past the end. With "s" moved by 1 and "t" by 0,
  // both land on place 1.
  const struct {
    // Owns its text, because many cases are concatenated from temporaries that a plain pointer
    // would outlive.
    std::string json;
    // A fragment, not the whole message, so the parser may add context around it without breaking
    // the case.
    const char* reason;
  } cases[] = {
      {"", "JSON error at byte 0"},
      {"{\"bones\": [", "JSON error"},
      {"[]", "top level is not an object"},
      {"{}", "no \"bones\""},
      {R"({"bones": []})", "no bones"},
      {R"({"skeleton": {"spine": "4.1.17"}, "bones": [{"name": "r"}]})", "not a 3.x file"},
      {R"({"skeleton": {"spine": "new"}, "bones": [{"name": "r"}]})", "unreadable version"},
      {R"({"bones": [{"name": "r"}, {"name": "r"}]})", "appears twice"},
      {R"({"bones": [{"name": "c", "parent": "p"}, {"name": "p"}]})", "not an earlier bone"},
      {R"({"bones": [{"name": "r", "x": "3"}]})", "\"x\" is not a number"},
      {R"({"bones": [{"x": 3}]})", "has no name"},
      {R"({"bones": [{"name": "r", "y": 1e300}]})", "\"y\" is out of range"},
      {R"({"bones": [{"name": "r", "transform": "noScale"}]})", "transform mode \"noScale\""},
      {R"({"bones": [{"name": "r"}], "ik": [{"name": "k"}]})", "constraints are not supported"},
      {"{" + bones + R"(, "slots": [{"name": "s", "bone": "leg"}]})", "bone \"leg\" does not exist"},
      {"{" + bones + R"(, "slots": [{"name": "s", "bone": "arm", "color": "12345"}]})", "RRGGBBAA"},
      {"{" + bones + R"(, "slots": [{"name": "s", "bone": "arm", "color": "1234567g"}]})", "RRGGBBAA"},
      {"{" + bones + R"(, "slots": [{"name": "s", "bone": "arm", "blend": "multiply"}]})", "blend mode"},
      {"{" + bones + R"(, "slots": [{"name": "s", "bone": "arm", "dark": "000000"}]})", "two-colour"},
      {"{" + bones + "," + slots + "}", "attachment \"a\" is not in the default skin"},
      {"{" + bones + "," + slots +
           R"(, "skins": [{"name": "default", "attachments": {"s": {"a": {"type": "mesh"}}}}]})",
       "attachment type \"mesh\""},
      {"{" + bones + "," + slots + R"(, "skins": [{"name": "default", "attachments": {"u": {"a": {}}}}]})",
       "slot \"u\" does not exist"},
      {"{" + bones + "," + slots +
           R"(, "skins": [{"name": "default", "attachments": {"s": {"a": {"width": 0}}}}]})",
       "must be positive"},
      {"{" + bones + "," + slots + R"(, "skins": 3})", "neither an array nor an object"},
      {withAnimation(R"({"bones": {"leg": {"rotate": [{}]}}})"), "bone \"leg\" does not exist"},
      {withAnimation(R"({"bones": {"arm": {"twist": [{}]}}})"), "twist: this bone timeline is not supported"},
      {withAnimation(R"({"bones": {"arm": {"rotate": [{"time": 1}, {"time": 0.5}]}}})"),
       "key times go backwards"},
      {withAnimation(R"({"bones": {"arm": {"rotate": [{"time": -1}]}}})"), "negative key time"},
      {withAnimation(R"({"bones": {"arm": {"rotate": [{"curve": "smooth"}]}}})"), "unknown curve"},
      {withAnimation(R"({"bones": {"arm": {"rotate": [{"curve": [0.1, 0.2]}]}}})"), "four numbers"},
      {withAnimation(R"({"bones": {"arm": {"rotate": [{"curve": 1.5}]}}})"), "outside [0, 1]"},
      {withAnimation(R"({"bones": {"arm": {"rotate": [{"curve": 0.5, "c3": -0.5}]}}})"), "outside [0, 1]"},
      {withAnimation(R"({"bones": {"arm": {"rotate": 3}}})"), "is not an array"},
      {withAnimation(R"({"slots": {"s": {"attachment": [{"name": "b"}]}}})"), "attachment \"b\" is not in"},
      {withAnimation(R"({"slots": {"s": {"twoColor": [{}]}}})"), "this slot timeline is not supported"},
      {withAnimation(R"({"deform": {"default": {}}, "slots": {}})"), "\"deform\" timelines"},
      {withAnimation(R"({"drawOrder": [{"offsets": [{"slot": "s", "offset": 2}]}]})"), "moves out of range"},
      {withAnimation(
           R"({"drawOrder": [{"offsets": [{"slot": "s", "offset": 1}, {"slot": "t", "offset": 0}]}]})"),
       "two slots claim one place"},
      {withAnimation(R"({"drawOrder": [{"offsets": [{"slot": "s", "offset": 0.5}]}]})"), "whole number"},
      {withAnimation(R"({"drawOrder": [{"offsets": [{"slot": "x", "offset": 0}]}]})"),
       "slot \"x\" does not exist"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a message left by an earlier case cannot satisfy a later
    // one.
    std::string error;
    // EXPECT and not ASSERT, so one failing case does not hide the ones after it.
    EXPECT_FALSE(SkeletonData::parseJson(c.json, 1.0f, error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "json: " << c.json << "\nerror: " << error;
  }
}

// 300,000 "[" once overflowed the stack (a crash at the farewell); a drawOrder
// offset near INT_MAX wrapped round past the range check.
TEST(SkeletonDataTest, HostileNestingSizeAndOffsetsAreRefusedWithTheReason) {
  const std::string bones = R"("bones": [{"name": "root"}])";
  // Neither slot names an attachment, so the document is valid without any skins.
  const std::string slots = R"("slots": [{"name": "s", "bone": "root"}, {"name": "t", "bone": "root"}])";
  // Takes the offset as text, so that a number too large for an int can be written as well.
  const auto withOffset = [&](const std::string& offset) {
    return "{" + bones + "," + slots +
           R"(, "animations": {"go": {"drawOrder": [{"offsets": [{"slot": "t", "offset": )" + offset +
           "}]}]}}}";
  };
  // Depth counts even under a key such as "x". The case with brackets inside a string, ended by an
  // escaped quote, must fail for its unclosed outer brace and not for depth. The padding alone is
  // 8 x 1,048,576 = 8,388,608 bytes, so the text around it passes the limit. Slot "t" is at index
  // 1, so 1 + 2147483647 does not fit a 32-bit int, and 2147483648 is already refused as a number.
  const struct {
    std::string json;
    const char* reason;
  } cases[] = {
      {std::string(300000, '['), "nested deeper than 64 levels"},
      {"{" + bones + R"(, "x": )" + std::string(300000, '{') + "}", "nested deeper than 64 levels"},
      {R"({"bones": [{"name": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\""}], "x": 1)",
       "JSON error"},
      {"{" + bones + R"(, "pad": ")" + std::string(8u << 20, ' ') + "\"}", "larger than 8388608 bytes"},
      {withOffset("2147483647"), "moves out of range"},
      {withOffset("-2147483648"), "moves out of range"},
      {withOffset("2147483648"), "whole number"},
  };
  for (const auto& c : cases) {
    std::string error;
    // Some inputs are megabytes long, so only the first 80 characters go into a failure message.
    EXPECT_FALSE(SkeletonData::parseJson(c.json, 1.0f, error)) << c.json.substr(0, 80);
    EXPECT_NE(error.find(c.reason), std::string::npos)
        << "json: " << c.json.substr(0, 80) << "\nerror: " << error;
  }
  // Brackets inside strings are text, not nesting: the name below is read.
  std::string error;
  // One hundred brackets is well past the limit of 64, so counting quoted ones would refuse this
  // document.
  const auto data =
      SkeletonData::parseJson(R"({"bones": [{"name": ")" + std::string(100, '[') + R"("}]})", 1.0f, error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->bones[0].name, std::string(100, '['));
}

TEST(SkeletonDataTest, LoadingAMissingOrMalformedFileLogsOneLineNamingIt) {
  // This is well-formed JSON with a number where the name should be, so the file opens and parses
  // before its content is refused.
  const std::string broken = test::writeFixtureFile("broken.json", R"({"bones": [{"name": 7}]})");
  // Extends the path of the file just written, and the test never creates a file by that name.
  const std::string missing = broken + ".absent";
  for (const std::string& path : {broken, missing}) {
    // A new capture for each path starts with no lines, and it must exist before the load that it
    // listens to.
    test::LogCapture log;
    EXPECT_EQ(SkeletonData::loadFile(path, 1.0f), nullptr);
    // Exactly one line is allowed, and the check also guards the reads of the first line below.
    ASSERT_EQ(log.lines.size(), 1u) << path;
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].text.find(path), std::string::npos) << log.lines[0].text;
  }
  const std::string good = test::writeFixtureFile("good.json", kSkeleton38);
  // The captures in the loop are gone by now. That matters because a capture's destructor resets
  // the log sink, which would cut off another one still alive.
  test::LogCapture log;
  EXPECT_NE(SkeletonData::loadFile(good, 1.0f), nullptr);
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace pw::spine
