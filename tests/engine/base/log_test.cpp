#include "engine/base/log.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct CapturedLog {
  std::vector<std::pair<pw::LogLevel, std::string>> lines;
  CapturedLog() {
    pw::setLogSink([this](pw::LogLevel level, const std::string& line) { lines.emplace_back(level, line); }, true);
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

TEST(Log, DropsLinesBelowTheLevel) {
  CapturedLog log;
  pw::setLogLevel(pw::LogLevel::Warning);
  pw::logDebug("hidden");
  pw::logWarning("shown");
  pw::setLogLevel(pw::LogLevel::Debug);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, "shown");
}

TEST(Log, ManyThreadsWriteWholeLines) {
  CapturedLog log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) pw::logInfo("thread %d line %d", t, i);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(log.lines.size(), 800u);
}

}  // namespace
