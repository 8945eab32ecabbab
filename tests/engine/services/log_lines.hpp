/*
 * Takes the process-wide log sink for its lifetime and gathers the lines under a mutex, so a test
 * can count those that contain a text.
 */
#pragma once
// The debug log's lines, collected while a LogLines lives (from any thread).

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.hpp"

namespace pw::test {

class LogLines {
 public:
  LogLines() {
    setLogSink(
        [this](LogLevel, const std::string& line) {
          std::lock_guard lock(_mutex);
          _lines.push_back(line);
        },
        true);
  }
  ~LogLines() { setLogSink({}); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  // Counts lines, not occurrences: a line holding the text twice counts once.
  [[nodiscard]] size_t count(const std::string& text) {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_lines.begin(), _lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  }

 private:
  std::mutex _mutex;
  std::vector<std::string> _lines;
};

}  // namespace pw::test
