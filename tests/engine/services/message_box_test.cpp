#include "engine/services/message_box.hpp"

#include <gtest/gtest.h>

#include "engine/base/log.hpp"

namespace pw {
namespace {

TEST(MessageBox, HeadlessItIsOneLogLine) {
  std::vector<std::string> lines;
  setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); }, true);
  showMessageBox("Connection Failed", "Could not connect to server.\nCheck your internet connection");
  setLogSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Connection Failed"), std::string::npos);
  // The text's line break shows escaped: the log keeps one line per call.
  EXPECT_NE(lines[0].find("Could not connect to server.\\nCheck your internet connection"),
            std::string::npos);
}

}  // namespace
}  // namespace pw
