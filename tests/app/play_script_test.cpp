#include "app/play_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kavrolin::parsePlayScript;
using kavrolin::PlayInput;
using Kind = PlayInput::Kind;

TEST(PlayScript, TapDragAndBackBecomeTouchAndKeyEventsOnWholeTicks) {
  const kavrolin::PlayScript script = parsePlayScript(
      "# the first round\n"
      "1.0 tap 100 200\n"
      "\n"
      "  2.5\tdrag 0 0 60 -30 0.05   # a short drag\n"
      "3 back\n");
  ASSERT_TRUE(script.ok) << script.error;
  const std::vector<PlayInput> expected = {
      {60, Kind::TouchBegan, 2, {100, 200}}, {61, Kind::TouchEnded, 2, {100, 200}},
      {150, Kind::TouchBegan, 4, {0, 0}},    {151, Kind::TouchMoved, 4, {20, -10}},
      {152, Kind::TouchMoved, 4, {40, -20}}, {153, Kind::TouchMoved, 4, {60, -30}},
      {153, Kind::TouchEnded, 4, {60, -30}}, {180, Kind::BackPressed, 0, {}},
      {181, Kind::BackReleased, 0, {}},
  };
  ASSERT_EQ(script.inputs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(script.inputs[i].tick, expected[i].tick);
    EXPECT_EQ(script.inputs[i].kind, expected[i].kind);
    EXPECT_EQ(script.inputs[i].touchId, expected[i].touchId);
    EXPECT_NEAR(script.inputs[i].at.x, expected[i].at.x, 1e-4f);
    EXPECT_NEAR(script.inputs[i].at.y, expected[i].at.y, 1e-4f);
  }
}

TEST(PlayScript, LinesOutOfTimeOrderAreSortedAndEmptyScriptsAreFine) {
  const kavrolin::PlayScript script = parsePlayScript("2 back\n1 tap 5 5\n");
  ASSERT_TRUE(script.ok);
  ASSERT_EQ(script.inputs.size(), 4u);
  EXPECT_EQ(script.inputs[0].kind, Kind::TouchBegan);
  EXPECT_EQ(script.inputs[0].tick, 60u);
  EXPECT_EQ(script.inputs[2].kind, Kind::BackPressed);
  EXPECT_TRUE(parsePlayScript("").ok);
  EXPECT_TRUE(parsePlayScript("# nothing\n\n   \n").inputs.empty());
}

TEST(PlayScript, AMalformedLineIsReportedWithItsNumberAndNothingElseIsKept) {
  const struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"1 tap 1 2\nsoon tap 1 2\n", 2, "time 'soon' is not a number"},
      {"1 tap 1\n", 1, "tap takes X Y"},
      {"1 tap 1 2 3\n", 1, "tap takes X Y"},
      {"# ok\n1 tap x 2\n", 2, "x 'x' is not a number"},
      {"\n\n3 jump 1 2\n", 3, "unknown command 'jump'"},
      {"1 drag 0 0 10 10\n", 1, "drag takes X1 Y1 X2 Y2 DURATION"},
      {"1 drag 0 0 10 10 0\n", 1, "duration must be above 0"},
      {"1 drag 0 0 10 10 -1\n", 1, "duration '-1' is out of range"},
      {"1 back now\n", 1, "back takes nothing"},
      {"-1 back\n", 1, "time '-1' is out of range"},
      {"1e9 back\n", 1, "time '1e9' is out of range"},
      {"nan back\n", 1, "is not a number"},
      {"1 tap 1e30 2\n", 1, "out of range"},
      {"2\n", 1, "a command (tap, drag or back) must follow the time"},
      {"1.5.2 back\n", 1, "is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const kavrolin::PlayScript script = parsePlayScript(c.text);
    EXPECT_FALSE(script.ok);
    EXPECT_EQ(script.errorLine, c.line);
    EXPECT_NE(script.error.find(c.says), std::string::npos) << script.error;
    EXPECT_TRUE(script.inputs.empty());
  }
}

}  // namespace
