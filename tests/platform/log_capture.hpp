#pragma once
// Collects the debug log's error lines while alive (from any thread).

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
          if (level != pw::LogLevel::Error) return;
          std::lock_guard lock(mutex_);
          errors_.push_back(line);
        },
        true);
  }
  ~LogCapture() { pw::setLogSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] std::vector<std::string> takeErrors() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    taken.swap(errors_);
    return taken;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> errors_;
};

}  // namespace kavrolin::test
