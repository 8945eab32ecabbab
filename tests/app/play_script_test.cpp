/*
 * Checks that a text script of timed taps, drags and back presses turns into the right input
 * events on the right ticks. `parsePlayScript` makes commands from text, `loadPlayScript` does so
 * from a file, and `PlayInputQueue` expands the commands into events while it is being drained.
 * Time runs at 60 ticks a second, and `next` hands out events only up to the tick it is given. A
 * script that fails carries an error and, where a line is at fault, that line's number.
 */
#include "app/play_script.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kavrolin::parsePlayScript;
using kavrolin::PlayInput;
using Kind = PlayInput::Kind;

// Every event of the script, in the order a run dispatches them.
std::vector<PlayInput> allInputs(const kavrolin::PlayScript& script) {
  kavrolin::PlayInputQueue queue(script.commands);
  std::vector<PlayInput> inputs;
  // With the largest possible tick as the limit every event is due, so `next` comes back empty
  // only when the script is used up. This suits short scripts only, as each move of a drag becomes
  // an entry.
  while (const auto input = queue.next(UINT64_MAX)) {
    inputs.push_back(*input);
  }
  return inputs;
}

TEST(PlayScript, TapDragAndBackBecomeTouchAndKeyEventsOnWholeTicks) {
  const kavrolin::PlayScript script = parsePlayScript(
      "# the first round\n"
      "1.0 tap 100 200\n"
      "\n"
      "  2.5\tdrag 0 0 60 -30 0.05   # a short drag\n"
      "3 back\n");
  ASSERT_TRUE(script.ok) << script.error;
  const std::vector<PlayInput> inputs = allInputs(script);
  const std::vector<PlayInput> expected = {
      {60, Kind::TouchBegan, 2, {100, 200}}, {61, Kind::TouchEnded, 2, {100, 200}},
      {150, Kind::TouchBegan, 4, {0, 0}},    {151, Kind::TouchMoved, 4, {20, -10}},
      {152, Kind::TouchMoved, 4, {40, -20}}, {153, Kind::TouchMoved, 4, {60, -30}},
      {153, Kind::TouchEnded, 4, {60, -30}}, {180, Kind::BackPressed, 0, {}},
      {181, Kind::BackReleased, 0, {}},
  };
  ASSERT_EQ(inputs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(inputs[i].tick, expected[i].tick);
    EXPECT_EQ(inputs[i].kind, expected[i].kind);
    EXPECT_EQ(inputs[i].touchId, expected[i].touchId);
    // Drag positions are worked out in floating point, so they are compared with a small
    // tolerance.
    EXPECT_NEAR(inputs[i].at.x, expected[i].at.x, 1e-4f);
    EXPECT_NEAR(inputs[i].at.y, expected[i].at.y, 1e-4f);
  }
}

TEST(PlayScript, LinesOutOfTimeOrderAreSortedAndEmptyScriptsAreFine) {
  const kavrolin::PlayScript script = parsePlayScript("2 back\n1 tap 5 5\n");
  ASSERT_TRUE(script.ok);
  const std::vector<PlayInput> inputs = allInputs(script);
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_EQ(inputs[0].kind, Kind::TouchBegan);
  EXPECT_EQ(inputs[0].tick, 60u);
  EXPECT_EQ(inputs[2].kind, Kind::BackPressed);
  EXPECT_TRUE(parsePlayScript("").ok);
  EXPECT_TRUE(parsePlayScript("# nothing\n\n   \n").commands.empty());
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
      {"2\n", 1, "a command (tap, drag, back, key or pad) must follow the time"},
      {"1.5.2 back\n", 1, "is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const kavrolin::PlayScript script = parsePlayScript(c.text);
    EXPECT_FALSE(script.ok);
    EXPECT_EQ(script.errorLine, c.line);
    EXPECT_NE(script.error.find(c.says), std::string::npos) << script.error;
    EXPECT_TRUE(script.commands.empty());
  }
}

TEST(PlayScript, OverlappingDragsInterleaveByTickAndKeepLineOrderWithinATick) {
  const kavrolin::PlayScript script = parsePlayScript(
      "1 drag 0 0 30 0 0.05\n"
      "1 drag 0 100 0 130 0.05\n"
      "1.02 tap 5 5\n");
  ASSERT_TRUE(script.ok) << script.error;
  const std::vector<PlayInput> expected = {
      {60, Kind::TouchBegan, 1, {0, 0}},   {60, Kind::TouchBegan, 2, {0, 100}},
      {61, Kind::TouchMoved, 1, {10, 0}},  {61, Kind::TouchMoved, 2, {0, 110}},
      {61, Kind::TouchBegan, 3, {5, 5}},   {62, Kind::TouchMoved, 1, {20, 0}},
      {62, Kind::TouchMoved, 2, {0, 120}}, {62, Kind::TouchEnded, 3, {5, 5}},
      {63, Kind::TouchMoved, 1, {30, 0}},  {63, Kind::TouchEnded, 1, {30, 0}},
      {63, Kind::TouchMoved, 2, {0, 130}}, {63, Kind::TouchEnded, 2, {0, 130}},
  };
  const std::vector<PlayInput> inputs = allInputs(script);
  ASSERT_EQ(inputs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(inputs[i].tick, expected[i].tick);
    EXPECT_EQ(inputs[i].kind, expected[i].kind);
    EXPECT_EQ(inputs[i].touchId, expected[i].touchId);
    EXPECT_NEAR(inputs[i].at.x, expected[i].at.x, 1e-4f);
    EXPECT_NEAR(inputs[i].at.y, expected[i].at.y, 1e-4f);
  }
}

// One 21-byte line is a day-long drag: 5.2 million moves. They are made one
// tick at a time as the run plays, never all up front.
TEST(PlayScript, DayLongDragsAreExpandedAsTheyPlay) {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "0 drag 0 0 1 1 86400\n";
  }
  const kavrolin::PlayScript script = parsePlayScript(text);
  ASSERT_TRUE(script.ok) << script.error;
  ASSERT_EQ(script.commands.size(), 40u);
  kavrolin::PlayInputQueue queue(script.commands);
  size_t due = 0;
  // Stops at the first event later than tick 600, which must stay in the queue for the next call.
  while (const auto input = queue.next(600)) {
    EXPECT_LE(input->tick, 600u);
    ++due;
  }
  // Each drag gives its begin on tick 0 and one move on each of ticks 1 to 600, so 601 events, and
  // 40 of them give 24040.
  EXPECT_EQ(due, 40u * 601u) << "a begin and 600 moves for each finger by tick 600";
  EXPECT_FALSE(queue.isDone());
  const auto last = queue.next(86400u * 60u);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->tick, 601u);
  // The drag covers 1 unit in 5184000 ticks, about 1.9e-7 a tick, so the tolerance of 1e-7 still
  // catches a position that is one tick off.
  EXPECT_NEAR(last->at.x, 601.0f / (86400.0f * 60.0f), 1e-7f);
}

// A script is a small text file; anything else is named as such and never read.
TEST(PlayScript, OnlyARegularFileOfBoundedSizeIsRead) {
  const char* base = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path folder = std::filesystem::path(base ? base : "/tmp") / "play-script-files";
  // `mkfifo` fails if its path already exists, so what an earlier run left must go first.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string big = (folder / "big.txt").string();
  {
    std::ofstream out(big);
    // Each line is 11 bytes. With a limit of 1048576 the loop writes 95326 of them, 1048586 bytes,
    // just 10 over. The enclosing block closes the stream, so the whole file is on disk before it
    // is loaded.
    for (size_t written = 0; written <= kavrolin::kMaxPlayScriptBytes; written += 11) {
      out << "1 tap 5 5 \n";
    }
  }
  const std::string good = (folder / "good.txt").string();
  std::ofstream(good) << "1 tap 5 5\n";
  const std::string fifo = (folder / "fifo").string();
  // Opening a fifo to read normally blocks until a writer comes, and none ever does here, so the
  // loader has to find out the file's kind without waiting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {folder.string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {fifo, "not a regular file"},
      {big, "larger than 1048576 bytes"},
      {(folder / "missing.txt").string(), "No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const kavrolin::PlayScript script = kavrolin::loadPlayScript(c.path);
    EXPECT_FALSE(script.ok);
    EXPECT_EQ(script.errorLine, 0);
    EXPECT_NE(script.error.find(c.says), std::string::npos) << script.error;
  }
  // The text parser holds the same limit on its own. Blank lines alone are a valid script, so only
  // the size can make this one fail.
  EXPECT_FALSE(parsePlayScript(std::string(kavrolin::kMaxPlayScriptBytes + 1, '\n')).ok);
  const kavrolin::PlayScript loaded = kavrolin::loadPlayScript(good);
  EXPECT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(loaded.commands.size(), 1u);
  std::filesystem::remove_all(folder);
}

}  // namespace
