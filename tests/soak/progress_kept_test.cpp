// The real game on data folders a child, a parent and a broken disk leave
// behind: a store with a line that does not read, a store at its cap, the
// folder taken away while the game runs, a lock file that is a link,
// remembered window sizes no screen has, and frames
// asked for where none can be written. Each case runs the executable and
// reads what it left.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/window_state.hpp"
#include "engine/services/instance_lock.hpp"
#include "engine/services/key_value_format.hpp"
#include "engine/services/key_value_store.hpp"
#include "soak/game_process.hpp"

namespace kavrolin::test {
namespace {

namespace fs = std::filesystem;

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A fresh data home for one case: "<XDG_DATA_HOME>/progress-kept/<test>/<case>/home".
class ProgressKept : public testing::Test {
 protected:
  fs::path freshHome(const std::string& name) {
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "progress-kept" /
                            testing::UnitTest::GetInstance()->current_test_info()->name() / name;
    fs::remove_all(folder);
    fs::create_directories(folder / "home" / "kavrolin");
    return folder / "home";
  }
  // Runs the game to its end; the log's text.
  std::string runToEnd(const fs::path& home, const std::vector<std::string>& args, GameEnd& end,
                       const std::vector<std::string>& env = {}, bool headless = true) {
    const std::string log = (home.parent_path() / "game.log").string();
    const pid_t pid = startGame(home.string(), args, log, env, headless);
    EXPECT_GT(pid, 0);
    end = pid > 0 ? waitGame(pid) : GameEnd{};
    return readText(log);
  }
  static std::string source() { return std::getenv("KAVROLIN_SOURCE_DIR"); }
};

// One record that cannot be read costs that record only: every best score
// and play count around it is kept, and the file as it was stays aside.
TEST_F(ProgressKept, AStoreWithARecordThatDoesNotReadKeepsEveryOther) {
  const std::string header = "kavrolin-store 1\n";
  const std::string good = "i\thighscore1\t150\ni\thighscore2\t40\ni\tVAR_TOTAL_PLAY1\t3\n";
  struct Case {
    const char* name;
    std::string text;
    bool keptAside;
  };
  const Case cases[] = {
      {"number-beyond-int", header + good + "i\thighscore3\t99999999999\nend\t4\n", true},
      {"crlf-line-ends",
       "kavrolin-store 1\r\ni\thighscore1\t150\r\ni\thighscore2\t40\r\ni\tVAR_TOTAL_PLAY1\t3\r\nend\t3\r\n",
       false},
      {"no-end-line", header + good, true},
      {"last-line-cut", header + good + "i\thighscore4\t12", true},
      {"a-bad-line-first", header + "x\tcolour\tblue\n" + good + "end\t4\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = freshHome(c.name);
    writeFile(storePathIn(home.string()), c.text);
    GameEnd end;
    const std::string log = runToEnd(home, {"--quit-after", "8"}, end);
    EXPECT_TRUE(end.exited && end.status == 0) << log;
    // What the next start reads: every record but the one that never read.
    pw::StoredValues values;
    const pw::StoreReading reading = pw::readStoreText(readText(storePathIn(home.string())), values);
    ASSERT_TRUE(reading.ours);
    EXPECT_TRUE(reading.whole || !c.keptAside) << "a damaged file is written back whole";
    const auto number = [&values](const char* key) {
      const auto found = values.find(key);
      const int* value = found != values.end() ? std::get_if<int>(&found->second) : nullptr;
      return value != nullptr ? *value : -1;
    };
    EXPECT_EQ(number("highscore1"), 150);
    EXPECT_EQ(number("highscore2"), 40);
    EXPECT_EQ(number("VAR_TOTAL_PLAY1"), 3);
    const fs::path aside = storePathIn(home.string()) + ".corrupt-1";
    EXPECT_EQ(fs::exists(aside), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(readText(aside.string()), c.text) << "kept as it was";
      EXPECT_EQ(countOf(log, "unreadable line"), 1u) << log;
    }
  }
}

// An edited store just under its cap with keys the game does not know: the
// game's own writes still reach the file, and the foreign keys make room.
TEST_F(ProgressKept, AStoreAtItsCapStillTakesTheGamesOwnKeys) {
  struct Case {
    const char* name;
    int foreignKeys;
  };
  const Case cases[] = {{"one-huge-foreign-key", 1}, {"many-foreign-keys", 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = freshHome(c.name);
    pw::StoredValues values{{"highscore2", 77}, {"VAR_TOTAL_PLAY2", 5}};
    const auto sizeNow = [&values] { return pw::formatStoreText(values).size(); };
    const size_t each = (pw::KeyValueStore::kMaxStoreBytes - sizeNow()) / static_cast<size_t>(c.foreignKeys);
    for (int i = 0; i < c.foreignKeys; ++i) {
      values["foreign" + std::to_string(i)] = std::string(each - 40, 'x');
    }
    // Up to 4 bytes under the cap: no record of the game fits in what is left.
    auto& last = std::get<std::string>(values["foreign0"]);
    last.append(pw::KeyValueStore::kMaxStoreBytes - sizeNow() - 4, 'y');
    ASSERT_LE(sizeNow(), pw::KeyValueStore::kMaxStoreBytes);
    ASSERT_GT(sizeNow(), pw::KeyValueStore::kMaxStoreBytes - 8);
    writeFile(storePathIn(home.string()), pw::formatStoreText(values));

    // The ride to its result: the round is counted in the store.
    GameEnd end;
    const std::string log = runToEnd(
        home, {"--seed", "1", "--play", source() + "/scripts/walk-ride.play", "--quit-after", "40"}, end);
    EXPECT_TRUE(end.exited && end.status == 0) << log;
    pw::StoredValues after;
    ASSERT_TRUE(pw::parseStoreText(readText(storePathIn(home.string())), after));
    ASSERT_TRUE(after.contains("VAR_TOTAL_PLAY3")) << "the ride's round was kept";
    EXPECT_EQ(std::get<int>(after.at("VAR_TOTAL_PLAY3")), 1);
    EXPECT_EQ(std::get<int>(after.at("highscore2")), 77);
    EXPECT_EQ(std::get<int>(after.at("VAR_TOTAL_PLAY2")), 5);
    EXPECT_LE(fs::file_size(storePathIn(home.string())), pw::KeyValueStore::kMaxStoreBytes);
    EXPECT_EQ(countOf(log, "keys the game does not use"), 1u) << "said once";
    EXPECT_EQ(countOf(log, "would exceed"), 1u) << log;
  }
}

// The data folder removed while the game runs (a parent cleaning up): the
// next save makes it again, the round played after it is kept, and the game
// holds its lock on the new folder.
TEST_F(ProgressKept, ADataFolderRemovedWhileTheGameRunsIsMadeAgain) {
  struct Case {
    const char* name;
    const char* removeAt;  // the screen whose first showing the removal waits for
  };
  const Case cases[] = {{"removed-at-the-menu", "analytics screen: SceneMenu"},
                        {"removed-during-the-ride", "analytics screen: SceneBermain03"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = freshHome(c.name);
    const fs::path data = home / "kavrolin";
    const std::string log = (home.parent_path() / "game.log").string();
    const pid_t pid =
        startGame(home.string(),
                  {"--seed", "1", "--play", source() + "/scripts/walk-ride.play", "--quit-after", "40"}, log);
    ASSERT_GT(pid, 0);
    bool removed = false;
    for (int i = 0; i < 2000 && stillRunning(pid) && !removed; ++i) {
      if (readText(log).find(c.removeAt) != std::string::npos) {
        fs::remove_all(data);
        removed = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    ASSERT_TRUE(removed) << readText(log);
    // The ride's result writes the store; from then on the lock is the game's again.
    bool lockHeld = false;
    for (int i = 0; i < 3000 && stillRunning(pid) && !lockHeld; ++i) {
      lockHeld = fs::exists(storePathIn(home.string())) &&
                 pw::InstanceLock((data / pw::InstanceLock::kFileName).string()).getStatus() ==
                     pw::InstanceLock::Status::HeldElsewhere;
      if (!lockHeld) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    const GameEnd end = waitGame(pid);
    const std::string text = readText(log);
    EXPECT_TRUE(end.exited && end.status == 0) << text;
    EXPECT_TRUE(lockHeld) << "a second game must find the folder taken:\n" << text;
    const auto ints = readStoreInts(storePathIn(home.string()));
    ASSERT_TRUE(ints.has_value());
    EXPECT_EQ(ints->count("VAR_TOTAL_PLAY3") ? ints->at("VAR_TOTAL_PLAY3") : 0, 1) << text;
  }
}

// A frame asked for that cannot be written fails the run: one line, and an
// exit status that is not 0.
TEST_F(ProgressKept, AScreenshotThatCannotBeWrittenIsAnError) {
  const fs::path home = freshHome("screenshots");
  const fs::path folder = home.parent_path() / "a-folder";
  fs::create_directories(folder);
  struct Case {
    const char* name;
    std::string path;
    bool written;
  };
  const Case cases[] = {
      {"into a missing folder", (home.parent_path() / "missing" / "frame.png").string(), false},
      {"onto a folder", folder.string(), false},
      {"onto a full disk", "/dev/full", false},
      {"where it can be", (home.parent_path() / "frame.png").string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameEnd end;
    const std::string log = runToEnd(home, {"--quit-after", "1", "--screenshot-at", "0.5:" + c.path}, end);
    ASSERT_TRUE(end.exited) << log;
    EXPECT_EQ(end.status, c.written ? 0 : 1) << log;
    EXPECT_EQ(countOf(log, "cannot write PNG"), c.written ? 0u : 1u) << log;
    EXPECT_EQ(countOf(log, "saved to"), c.written ? 1u : 0u) << log;
  }
  EXPECT_GT(fs::file_size(home.parent_path() / "frame.png"), 1000u);
}

// The lock file is the data folder's own: a link in its place never makes
// or touches a file anywhere else.
TEST_F(ProgressKept, ALockFileThatIsALinkCreatesNothingOutsideTheFolder) {
  struct Case {
    const char* name;
    bool targetExists;
    bool targetFolderExists;
  };
  const Case cases[] = {{"to-a-missing-file", false, true},
                        {"to-a-file-of-someone-else", true, true},
                        {"into-a-missing-folder", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = freshHome(c.name);
    const fs::path outside = home.parent_path() / "outside";
    if (c.targetFolderExists) {
      fs::create_directories(outside);
    }
    const fs::path target = outside / "victim";
    if (c.targetExists) {
      writeFile(target, "not the game's");
    }
    const fs::path lock = home / "kavrolin" / pw::InstanceLock::kFileName;
    fs::create_symlink(target, lock);
    GameEnd end;
    const std::string log = runToEnd(home, {"--quit-after", "1"}, end);
    EXPECT_TRUE(end.exited && end.status == 0) << log;
    EXPECT_EQ(fs::exists(target), c.targetExists) << "nothing made outside the data folder";
    if (c.targetExists) {
      EXPECT_EQ(readText(target.string()), "not the game's");
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock))) << "the lock is a file of the folder now";
  }
}

// A remembered window no screen can show (an edited window.txt) opens
// within the screen, and what the game writes back is what it reads. SDL's
// dummy display is 1024 x 768.
TEST_F(ProgressKept, ARememberedWindowLargerThanTheScreenOpensWithinIt) {
  struct Case {
    const char* name;
    pw::WindowState stored;
    pw::WindowState opened;
  };
  const Case cases[] = {
      {"16384-square", {16384, 16384, false}, {1024, 768, false}},
      {"too-wide", {3000, 700, false}, {1024, 700, false}},
      {"fits", {1000, 600, false}, {1000, 600, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = freshHome(c.name);
    const fs::path state = home / "kavrolin" / "window.txt";
    writeFile(state, c.stored.format());
    GameEnd end;
    const std::string log =
        runToEnd(home, {"--quit-after", "1"}, end, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, false);
    EXPECT_TRUE(end.exited && end.status == 0) << log;
    EXPECT_NE(log.find(std::to_string(c.opened.width) + "x" + std::to_string(c.opened.height)),
              std::string::npos)
        << log;
    EXPECT_EQ(pw::WindowState::load(state.string()), c.opened);
  }
}

}  // namespace
}  // namespace kavrolin::test
