#pragma once
// Shared helpers of the skeleton tests: reading the log and writing fixture files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.hpp"

namespace pw::spine::test {

/// Collects every log line while alive, keeping them off stderr.
class LogCapture {
 public:
  LogCapture() {
    setLogSink([this](LogLevel level, const std::string& line) { lines.push_back({level, line}); }, true);
  }
  ~LogCapture() { setLogSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;
};

/// Writes text to a file in the test's private data folder and returns its absolute path.
inline std::string writeFixtureFile(const std::string& name, const std::string& text) {
  const char* home = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path folder =
      std::filesystem::path(home != nullptr ? home : "/tmp") / "spine-fixtures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path.string();
}

}  // namespace pw::spine::test
