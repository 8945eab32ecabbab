/*
 * Runs openUrl against a small shell script, chosen through the PW_URL_OPENER environment
 * variable, and checks which addresses reach it and in what form. The script and the test meet in
 * one output file: the script creates it, and opened() polls for it, reads it and deletes it.
 * Refused addresses are checked by return value, by captured log lines and by that file staying
 * absent.
 */
#include "engine/services/open_url.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/base/log.hpp"
#include "engine/services/temp_folder.hpp"

namespace pw {
namespace {

using namespace std::chrono_literals;

// Puts a stand-in opener in place that writes its argument count and first
// argument to a file, so a test sees exactly what a browser would get.
class OpenUrlTest : public testing::Test {
 protected:
  void SetUp() override {
    _script = _temp.file("opener.sh");
    _output = _temp.file("opened.txt");
    // The script writes under a .tmp name and then renames it, because opened() reads as soon as
    // the final name exists and could otherwise catch half an answer. The temporary stream closes
    // at the end of this statement, so the script is complete before it is run.
    std::ofstream(_script) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << _output << ".tmp'\nmv '"
                           << _output << ".tmp' '" << _output << "'\n";
    ::chmod(_script.c_str(), 0755);
    setenv("PW_URL_OPENER", _script.c_str(), 1);
  }
  void TearDown() override { unsetenv("PW_URL_OPENER"); }

  // What the opener received, or nothing if it did not run within a while.
  std::optional<std::string> opened(std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The file is looked for before the clock is, so an answer that is already there counts even
    // with a tiny limit.
    while (!std::filesystem::exists(_output)) {
      if (std::chrono::steady_clock::now() > end) {
        return std::nullopt;
      }
      std::this_thread::sleep_for(5ms);
    }
    std::ifstream in(_output);
    std::ostringstream text;
    text << in.rdbuf();
    // Without this the next address in a loop would read the previous one's answer.
    std::filesystem::remove(_output);
    return text.str();
  }

  test::TempFolder _temp;
  std::string _script;
  std::string _output;
};

TEST_F(OpenUrlTest, WebAndMailAddressesReachTheOpenerAsOneArgument) {
  const std::string urls[] = {
      "https://example.org/cross/v1/ads_click/5/com.example.game/android",
      "http://example.org/page?a=1&b=2",
      "HTTPS://EXAMPLE.ORG/",
      "mailto:help@example.org?subject=Hello there&body=$(reboot); `id` 'quoted' \"double\"",
  };
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    ASSERT_TRUE(openUrl(url));
    // The leading 1 is the argument count: had a shell split "Hello there", it would be higher.
    // Exact equality also shows that $(reboot) and the backquotes arrived as plain text.
    EXPECT_EQ(opened(), "1\n" + url);
  }
}

TEST_F(OpenUrlTest, OtherAddressesAreRefusedAndLogged) {
  const std::string urls[] = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "intent://scan",
      "market://details?id=x",
      "ftp://example.org/",
      "https://example.org/\nsecond line",
      "http://",
      "mailto:",
      "",
      " https://example.org/",
      "-https://x",
  };
  std::vector<std::string> lines;
  setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); }, true);
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(isOpenableUrl(url));
    EXPECT_FALSE(openUrl(url));
  }
  setLogSink({});
  // Both functions saw all eleven addresses, yet eleven lines are expected, so only one of the two
  // calls may log.
  EXPECT_EQ(lines.size(), std::size(urls));
  // The refused address is logged on its own line, its line break escaped.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "openUrl: refused https://example.org/\\nsecond line (only http, https and mailto "
                      "addresses open)"),
            lines.end());
  for (const auto& line : lines) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
  // One wait after the loop covers every address; it is short because success means waiting out
  // the whole limit.
  EXPECT_FALSE(opened(100ms).has_value());
}

TEST_F(OpenUrlTest, AMissingOpenerIsAFailure) {
  // Replaces the script from SetUp with a path that is never created. The address itself is
  // acceptable, so the false below comes from the opener.
  setenv("PW_URL_OPENER", _temp.file("no-such-opener").c_str(), 1);
  setLogSink([](LogLevel, const std::string&) {}, true);
  EXPECT_FALSE(openUrl("https://example.org/"));
  setLogSink({});
}

}  // namespace
}  // namespace pw
