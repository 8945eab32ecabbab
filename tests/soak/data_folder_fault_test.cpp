// The real game on a data folder that cannot take a write: a full disk (a
// tiny tmpfs filled up) and a read-only one. It must play on to the end
// without a crash, keep the progress stored before, and log the failure
// once. Mounting needs root; elsewhere these tests skip.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/key_value_format.hpp"
#include "soak/game_process.hpp"

namespace kavrolin::test {
namespace {

namespace fs = std::filesystem;

size_t countLines(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

class DataFolderFault : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(std::getenv("XDG_DATA_HOME")) / "data-folder-fault" /
             testing::UnitTest::GetInstance()->current_test_info()->name();
    ::umount2((folder / "home").c_str(), MNT_DETACH);
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    home = (folder / "home").string();
    if (::mount("tmpfs", home.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    }
    mounted = true;
    fs::create_directories(home + "/kavrolin");
    pw::StoredValues stored{{"highscore2", 7}, {"VAR_TOTAL_PLAY3", 4}, {"VAR_TOTAL_PLAY2", 2}};
    std::ofstream(storePathIn(home)) << pw::formatStoreText(stored);
    before = readStoreInts(storePathIn(home)).value_or(std::map<std::string, int>{});
    ASSERT_EQ(before.size(), 3u);
  }
  void TearDown() override {
    if (mounted) {
      ::umount2(home.c_str(), MNT_DETACH);
    }
  }

  // The memory cards and their way back, then the ride to its result.
  void playBothWalksAndCheck() {
    const std::string source = std::getenv("KAVROLIN_SOURCE_DIR");
    std::string logs;
    for (const char* script : {"walk-memory.play", "walk-ride.play"}) {
      const std::string log = (folder / (std::string(script) + ".log")).string();
      const pid_t pid = startGame(
          home, {"--seed", "1", "--play", source + "/scripts/" + script, "--quit-after", "40"}, log);
      ASSERT_GT(pid, 0);
      const GameEnd end = waitGame(pid);
      const std::string text = readText(log);
      EXPECT_TRUE(end.exited && end.status == 0) << script << " ended with " << end.status << ":\n" << text;
      // The ride plays to its end: the result screen counts one more play, which cannot be written.
      if (std::string(script) == "walk-ride.play") {
        EXPECT_NE(text.find("analytics screen: SceneResult"), std::string::npos) << text;
      }
      EXPECT_NE(text.find("quitting after"), std::string::npos) << text;
      EXPECT_LE(countLines(text, "KeyValueStore:"), 1u) << text;
      logs += text;
    }
    EXPECT_GE(countLines(logs, "KeyValueStore:"), 1u) << "the failed write went unlogged:\n" << logs;
    const auto after = readStoreInts(storePathIn(home));
    ASSERT_TRUE(after.has_value()) << "the store no longer reads";
    for (const auto& [key, value] : before) {
      EXPECT_EQ(after->count(key) ? after->at(key) : -1, value) << key;
    }
  }

  fs::path folder;
  std::string home;
  bool mounted = false;
  std::map<std::string, int> before;
};

TEST_F(DataFolderFault, AFullDiskKeepsTheGameRunningAndTheStoredProgress) {
  // Fill every byte left.
  {
    std::ofstream filler(home + "/filler", std::ios::binary);
    const std::string block(1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      filler.flush();
    }
  }
  playBothWalksAndCheck();
}

TEST_F(DataFolderFault, AReadOnlyFolderKeepsTheGameRunningAndTheStoredProgress) {
  ASSERT_EQ(::mount(nullptr, home.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  playBothWalksAndCheck();
}

}  // namespace
}  // namespace kavrolin::test
