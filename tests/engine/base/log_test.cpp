/*
 * Checks the logger's formatting, escaping, level filter and use from several threads by catching
 * its lines in memory. The sink and the level are shared by the whole process, so a CapturedLog
 * holds the sink for the length of one test, and the test that raises the level lowers it again
 * itself.
 */
#include "engine/base/log.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The sink keeps a pointer to this object, so the object must stay where it is while installed.
// The destructor replaces the sink before the vector goes away.
struct CapturedLog {
  std::vector<std::pair<pw::LogLevel, std::string>> lines;
  CapturedLog() {
    pw::setLogSink([this](pw::LogLevel level, const std::string& line) { lines.emplace_back(level, line); },
                   true);
  }
  ~CapturedLog() { pw::setLogSink({}); }
};

TEST(Log, FormatsLinesAndKeepsLevels) {
  CapturedLog log;
  pw::logError("Volume = %f", 0.5);
  pw::logInfo("%s", std::string(3000, 'x').c_str());  // longer than the stack buffer
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].first, pw::LogLevel::Error);
  EXPECT_EQ(log.lines[0].second, "Volume = 0.500000");
  EXPECT_EQ(log.lines[1].second.size(), 3000u);
}

// Addresses, settings and server texts reach the log: none may start a line
// of its own or steer the terminal, and readable text stays as it is.
TEST(Log, ControlCharactersAreEscaped) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"https://a.example/\n[error] forged line", "https://a.example/\\n[error] forged line"},
      {"carriage\rreturn", "carriage\\rreturn"},
      {"tab\there", "tab\\there"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"nul\x01 and del\x7f", "nul\\x01 and del\\x7f"},
      {"next line \xc2\x85 and csi \xc2\x9b", "next line \\u0085 and csi \\u009b"},
      {"line \xe2\x80\xa8 paragraph \xe2\x80\xa9", "line \\u2028 paragraph \\u2029"},
      {"Jalan raya \xc3\xa9 \xe2\x9c\x93 back\\slash", "Jalan raya \xc3\xa9 \xe2\x9c\x93 back\\slash"},
      {"cut short \xe2\x80", "cut short \xe2\x80"},
  };
  CapturedLog log;
  for (const auto& c : cases) {
    pw::logWarning("opened %s", c.in);
  }
  ASSERT_EQ(log.lines.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(log.lines[i].second, std::string("opened ") + cases[i].out);
  }
}

TEST(Log, DropsLinesBelowTheLevel) {
  CapturedLog log;
  pw::setLogLevel(pw::LogLevel::Warning);
  pw::logDebug("hidden");
  pw::logWarning("shown");
  // Lowered before the assertions, since a failing ASSERT returns at once and would leave the
  // level raised for later tests.
  pw::setLogLevel(pw::LogLevel::Debug);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, "shown");
}

TEST(Log, ManyThreadsWriteWholeLines) {
  CapturedLog log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        pw::logInfo("thread %d line %d", t, i);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // 4 threads x 200 lines. The sink appends to a plain vector without a lock, so the logger has to
  // call it from one thread at a time.
  EXPECT_EQ(log.lines.size(), 800u);
}

}  // namespace
