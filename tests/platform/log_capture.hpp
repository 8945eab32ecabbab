#pragma once
// Collects the debug log's lines while alive (from any thread).

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.hpp"

namespace kavrolin::test {

class LogCapture {
 public:
  LogCapture() {
    pw::setLogSink(
        [this](pw::LogLevel level, const std::string& line) {
          std::lock_guard lock(mutex_);
          lines_.push_back(line);
          if (level == pw::LogLevel::Error) {
            errors_.push_back(line);
          }
        },
        true);
  }
  ~LogCapture() { pw::setLogSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Every line so far, of any level.
  [[nodiscard]] std::vector<std::string> getLines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  /// The error lines since the last call.
  [[nodiscard]] std::vector<std::string> takeErrors() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    taken.swap(errors_);
    return taken;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
};

}  // namespace kavrolin::test
