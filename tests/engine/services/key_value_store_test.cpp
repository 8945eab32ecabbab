/*
 * Exercises a store that keeps typed values in one text file, through restarts, damaged files,
 * killed writers and files it cannot read. The tests change the file or the process from outside,
 * then open a store on the same path and compare values, side files and log lines. A file that is
 * read but does not parse, or is too large, moves to a numbered .corrupt- name; one that cannot be
 * opened or is not a regular file stays where it is while the store works from memory. Steps that
 * could hang or exhaust the process run in a forked child.
 */
#include "engine/services/key_value_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/key_value_format.hpp"
#include "engine/services/temp_folder.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the comparison is byte for byte. A missing file and an empty one both
// give an empty string.
std::string readRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeRaw(const std::string& path, const std::string& content) {
  // The stream is a temporary that closes at the end of the statement, so the content is in the
  // file before a store opens it.
  std::ofstream(path, std::ios::binary) << content;
}

// Collects the log lines of one test.
class LogCapture {
 public:
  LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it. It takes no lock,
    // which suits stores that log on the test's own thread.
    setLogSink([this](LogLevel, const std::string& line) { _lines.push_back(line); }, true);
  }
  ~LogCapture() { setLogSink({}); }
  [[nodiscard]] const std::vector<std::string>& lines() const { return _lines; }

 private:
  std::vector<std::string> _lines;
};

TEST(KeyValueStore, ValuesSurviveARestart) {
  test::TempFolder temp;
  const std::string path = temp.file("store.kv");
  // Holds the characters the file format itself uses: tabs separate fields, newlines end records
  // and backslashes start escapes. It serves as key and as value, so both must be escaped.
  const std::string awkward = "tab\there\nnew line \\ backslash \\t not an escape \r end";
  {
    KeyValueStore store(path);
    store.setIntegerForKey("highscore1", 150);
    // The smallest int, written as a difference because 2147483648 does not fit an int.
    store.setIntegerForKey("negative", -2147483647 - 1);
    store.setFloatForKey("MUSIC_VOLUME", 0.1f);
    store.setFloatForKey("tiny", 1.0e-30f);
    store.setBoolForKey("f_st", false);
    store.setBoolForKey("EFFECT", true);
    store.setStringForKey("name", "Kavrolin \xc3\xa9t\xc3\xa9");
    store.setStringForKey(awkward, awkward);
    store.setStringForKey("empty", "");
    store.setIntegerForKey("replaced", 1);
    // The later write wins even though it changes the type of the key.
    store.setStringForKey("replaced", "now text");
    store.setIntegerForKey("removed", 7);
    store.removeValueForKey("removed");
  }
  KeyValueStore reopened(path);
  EXPECT_EQ(reopened.getIntegerForKey("highscore1"), 150);
  EXPECT_EQ(reopened.getIntegerForKey("negative"), -2147483647 - 1);
  EXPECT_EQ(reopened.getFloatForKey("MUSIC_VOLUME"), 0.1f);  // exact, not approximately
  EXPECT_EQ(reopened.getFloatForKey("tiny"), 1.0e-30f);
  EXPECT_FALSE(reopened.getBoolForKey("f_st", true));
  EXPECT_TRUE(reopened.getBoolForKey("EFFECT", false));
  EXPECT_EQ(reopened.getStringForKey("name"), "Kavrolin \xc3\xa9t\xc3\xa9");
  EXPECT_EQ(reopened.getStringForKey(awkward), awkward);
  EXPECT_TRUE(reopened.hasValueForKey("empty"));
  // An empty text is a stored value, so the default is not returned.
  EXPECT_EQ(reopened.getStringForKey("empty", "default"), "");
  EXPECT_EQ(reopened.getStringForKey("replaced"), "now text");
  EXPECT_FALSE(reopened.hasValueForKey("removed"));
}

TEST(KeyValueStore, AbsentKeysAndOtherTypesGiveTheDefault) {
  test::TempFolder temp;
  LogCapture log;
  KeyValueStore store(temp.file("store.kv"));
  EXPECT_EQ(store.getIntegerForKey("VAR_TOTAL_PLAY1"), 0);
  EXPECT_EQ(store.getFloatForKey("SOUND_VOLUME", 0.5f), 0.5f);
  EXPECT_TRUE(store.getBoolForKey("EFFECT", true));
  EXPECT_EQ(store.getStringForKey("x", "fallback"), "fallback");
  EXPECT_FALSE(fs::exists(temp.file("store.kv")));  // reading writes nothing

  store.setFloatForKey("MUSIC_VOLUME", 0.25f);
  // The key holds a float, so asking for an integer gives the default. The second call repeats the
  // mismatch without a second log line; the absent keys above must not have logged either, or the
  // count would be higher.
  EXPECT_EQ(store.getIntegerForKey("MUSIC_VOLUME", 9), 9);
  EXPECT_EQ(store.getIntegerForKey("MUSIC_VOLUME", 9), 9);
  EXPECT_EQ(log.lines().size(), 1u) << "a type mismatch is logged once per key";
}

TEST(KeyValueStore, RemoveAllValuesEmptiesTheFile) {
  test::TempFolder temp;
  const std::string path = temp.file("store.kv");
  KeyValueStore store(path);
  store.setIntegerForKey("a", 1);
  store.setIntegerForKey("b", 2);
  store.removeAllValues();
  // Opened while the first store is still alive, so the removal must have reached the file already
  // and not wait for the destructor.
  EXPECT_FALSE(KeyValueStore(path).hasValueForKey("a"));
  EXPECT_EQ(KeyValueStore(path).getIntegerForKey("b", -1), -1);
}

TEST(KeyValueStore, BrokenFilesAreKeptAsideAndTheStoreStartsEmpty) {
  test::TempFolder temp;
  const std::string path = temp.file("store.kv");
  {
    KeyValueStore store(path);
    store.setIntegerForKey("highscore1", 42);
    store.setStringForKey("name", "some longer text value");
  }
  const std::string good = readRaw(path);
  ASSERT_GT(good.size(), 20u);

  // A well-formed file is a header line, then one line per record with type, key and value
  // separated by tabs, then an end line with the number of records. The end line is what exposes a
  // cut between records, as in the case that keeps only the header.
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"empty file", ""},
      {"cut after the header", good.substr(0, good.find('\n') + 1)},
      {"cut inside a record", good.substr(0, good.size() / 2)},
      {"cut before the final newline", good.substr(0, good.size() - 1)},
      {"garbage",
       "\x7f"
       "ELF\x01\x02 binary garbage\n"},
      {"wrong header", "kavrolin-store 2\nend\t0\n"},
      {"record count does not match", "kavrolin-store 1\ni\ta\t1\nend\t2\n"},
      {"text after the end line", good + "i\tb\t2\n"},
      {"integer with junk", "kavrolin-store 1\ni\ta\t12x\nend\t1\n"},
      {"integer out of range", "kavrolin-store 1\ni\ta\t99999999999\nend\t1\n"},
      {"bool that is not 0 or 1", "kavrolin-store 1\nb\ta\ttrue\nend\t1\n"},
      {"unknown escape", "kavrolin-store 1\ns\ta\tbad\\q\nend\t1\n"},
      {"unknown type", "kavrolin-store 1\nx\ta\t1\nend\t1\n"},
      {"duplicate key", "kavrolin-store 1\ni\ta\t1\ni\ta\t2\nend\t2\n"},
      {"extra field", "kavrolin-store 1\ni\ta\t1\t2\nend\t1\n"},
  };
  // Numbers the side files. The path stays the same, so the first case must go to .corrupt-1, the
  // second to .corrupt-2 and so on, without replacing an earlier one.
  int aside = 0;
  for (const auto& [what, content] : broken) {
    SCOPED_TRACE(what);
    writeRaw(path, content);
    LogCapture log;
    KeyValueStore store(path);
    ++aside;
    EXPECT_FALSE(store.hasValueForKey("highscore1"));
    EXPECT_FALSE(store.hasValueForKey("a"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(readRaw(path + ".corrupt-" + std::to_string(aside)), content)
        << "kept for diagnosis, unchanged";
    EXPECT_EQ(log.lines().size(), 1u);

    store.setIntegerForKey("fresh", 1);  // the store works on afterwards
    // A second store reads the value back, which shows that the new file is sound and not only the
    // first store's memory.
    EXPECT_EQ(KeyValueStore(path).getIntegerForKey("fresh"), 1);
  }
}

TEST(KeyValueStore, StaleTempFilesOfAKilledWriterAreRemoved) {
  test::TempFolder temp;
  const std::string path = temp.file("store.kv");
  // The pid of a process that has ended, and of one that still runs.
  const pid_t ended = fork();
  if (ended == 0) {
    // Ends the child without running destructors, so it cannot clean up the folder it shares with
    // the parent.
    _exit(0);
  }
  // Until it is reaped, an ended child still holds its pid and would look like an existing
  // process.
  waitpid(ended, nullptr, 0);
  const pid_t running = fork();
  if (running == 0) {
    // Keeps this child, and so its pid, alive until the parent kills it.
    pause();
    _exit(0);
  }
  // A temp file's name carries the pid of its writer, which is how a leftover is told from a write
  // in progress.
  const std::string dead = path + ".tmp-" + std::to_string(ended) + "-0";
  const std::string live = path + ".tmp-" + std::to_string(running) + "-3";
  writeRaw(dead, "half written");
  writeRaw(live, "being written by another process");
  writeRaw(temp.file("other.txt"), "not ours");
  KeyValueStore store(path);
  // Only now, after the store has opened and cleaned up, may the second process end.
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live)) << "another writer's file in flight is left alone";
  EXPECT_TRUE(fs::exists(temp.file("other.txt")));
}

TEST(KeyValueStore, SharedStoreLivesInTheWritableFolderAndReopens) {
  test::TempFolder temp;
  FileUtils::setWritablePath(temp.file("first"));
  KeyValueStore::reopenShared();
  KeyValueStore& shared = KeyValueStore::shared();
  EXPECT_EQ(shared.getPath(), temp.file("first") + "/" + KeyValueStore::kSharedFileName);
  shared.setIntegerForKey("LANGUAGE", 1);

  FileUtils::setWritablePath(temp.file("second"));
  KeyValueStore::reopenShared();
  // Reopening reloads the same object in place, so references taken earlier remain valid.
  EXPECT_EQ(&KeyValueStore::shared(), &shared);
  EXPECT_FALSE(shared.hasValueForKey("LANGUAGE"));

  FileUtils::setWritablePath(temp.file("first"));
  KeyValueStore::reopenShared();
  // Returning to the first folder finds the value again: switching away neither lost nor carried
  // over the data.
  EXPECT_EQ(shared.getIntegerForKey("LANGUAGE"), 1);
  // The folder and the shared store are process-wide, so they must not stay pointed at this test's
  // folder.
  FileUtils::setWritablePath("");
  KeyValueStore::reopenShared();
}

// Round-robin writes over ten keys: write i stores i under key i % 10. The
// state after n writes is therefore known for every n.
constexpr int kKeys = 10;
// Far more than the 150 writes of the latest kill, so the child should still be writing when the
// signal comes.
constexpr int kWrites = 10000;

int expectedAfter(int writes, int key) {
  // The last write to key among the first `writes` writes, or -1 for none.
  if (writes <= key) {
    // Key k is first written by write number k, so it takes k + 1 writes before it has a value.
    return -1;
  }
  // Steps from the key's first write to its last in whole rounds: after 25 writes, key 3 holds 3 +
  // (21 / 10) * 10 = 23 and key 7 holds 7 + (17 / 10) * 10 = 17.
  return key + ((writes - 1 - key) / kKeys) * kKeys;
}

TEST(KeyValueStore, AKillDuringManyWritesLeavesTheOldOrTheNewValueOfEveryKey) {
  test::TempFolder temp;
  const std::string path = temp.file("store.kv");
  // The first kill comes while most keys may still be absent, the later ones after each key has
  // been written more than once.
  for (const int killAfterWrites : {1, 25, 150}) {
    SCOPED_TRACE(killAfterWrites);
    // Values left from the previous round would be taken for writes of this one.
    std::filesystem::remove(path);
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      KeyValueStore store(path);
      for (int i = 0; i < kWrites; ++i) {
        store.setIntegerForKey("key" + std::to_string(i % kKeys), i);
        // Tell the parent which writes are complete (returned to the caller).
        const int done = i + 1;
        // Sent only after the store has returned, so a number in the pipe means that this many
        // writes are complete.
        if (write(progress[1], &done, sizeof done) != sizeof done) {
          _exit(2);
        }
      }
      _exit(0);
    }
    // With the parent's own copy of the write end open, the reads below would never see the end of
    // the pipe once the child is dead.
    close(progress[1]);
    int completed = 0;
    int value = 0;
    while (completed < killAfterWrites && read(progress[0], &value, sizeof value) == sizeof value) {
      completed = value;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Collects what the child reported between the last read and its death, so completed is its
    // final report. The child has been reaped, so the loop ends when the pipe is empty.
    while (read(progress[0], &value, sizeof value) == sizeof value) {
      completed = value;
    }
    close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before the kill; make it slower";
    ASSERT_GT(completed, 0) << "the child never wrote";

    LogCapture log;
    KeyValueStore loaded(path);
    EXPECT_TRUE(log.lines().empty()) << "the file must load without being moved aside";
    // The file holds the state after n writes, n being the completed ones or
    // the one in flight when the kill came.
    int writes = 0;
    for (int key = 0; key < kKeys; ++key) {
      // The values are write numbers counted from 0, so the highest one plus 1 is the number of
      // writes in the file: 24 means 25 writes.
      writes = std::max(writes, loaded.getIntegerForKey("key" + std::to_string(key), -1) + 1);
    }
    EXPECT_GE(writes, completed);
    // One write more is allowed, because the kill can fall between the finished write and its
    // report.
    EXPECT_LE(writes, completed + 1);
    for (int key = 0; key < kKeys; ++key) {
      // All keys are held against the same number of writes, so a file that mixes two states fails
      // even if each value alone is plausible.
      EXPECT_EQ(loaded.getIntegerForKey("key" + std::to_string(key), -1), expectedAfter(writes, key)) << key;
    }
  }
}

// Runs body in a child process under an alarm (a hang fails instead of
// stalling the suite); the child's exit status, or -1 when it was killed.
template <typename Body>
int inChild(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    // Expectations made in the child would not reach the parent's results, so body reports through
    // its return value: 0 for success, another number for the check that failed.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Progress must outlive a passing failure: with no free descriptor the store
// is read-only for the run, and the file is neither moved nor written over.
TEST(KeyValueStore, AFileThatCannotBeOpenedNowIsKeptAndNeverWrittenOver) {
  test::TempFolder temp;
  const std::string path = temp.file("store.kv");
  KeyValueStore(path).setIntegerForKey("highscore1", 150);
  const std::string intact = readRaw(path);

  const int status = inChild([&] {
    std::vector<std::string> lines;
    setLogSink([&lines](LogLevel, const std::string& line) { lines.push_back(line); }, true);
    while (dup(0) >= 0) {
    }  // every descriptor taken
    // Confirms that dup stopped at the descriptor limit and not for another reason, such as a
    // closed descriptor 0.
    if (errno != EMFILE) {
      return 10;
    }
    KeyValueStore store(path);
    store.setIntegerForKey("highscore1", -1);
    store.setIntegerForKey("VAR_TOTAL_PLAY1", 3);
    if (store.getIntegerForKey("VAR_TOTAL_PLAY1") != 3) {
      return 11;  // still works in memory
    }
    // One line for the whole run: the failed open is logged, and the two writes that stay in
    // memory add nothing.
    return lines.size() == 1 && lines[0].find("cannot read") != std::string::npos ? 0 : 12;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readRaw(path), intact);
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  // With descriptors available again, the next store reads the old value, not the -1 set in the
  // child.
  EXPECT_EQ(KeyValueStore(path).getIntegerForKey("highscore1"), 150);
}

// Only a regular file is read: a FIFO would block the start for ever, a link
// to /dev/zero would be read until memory runs out. Neither is moved or written.
TEST(KeyValueStore, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
  test::TempFolder temp;
  const std::string fifo = temp.file("fifo.kv");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = temp.file("zero.kv");
  fs::create_symlink("/dev/zero", zero);
  const std::string folder = temp.file("folder.kv");
  fs::create_directory(folder);
  for (const std::string& path : {fifo, zero, folder}) {
    SCOPED_TRACE(path);
    const int status = inChild([&] {
      std::vector<std::string> lines;
      setLogSink([&lines](LogLevel, const std::string& line) { lines.push_back(line); }, true);
      KeyValueStore store(path);
      store.setIntegerForKey("a", 1);
      return lines.size() == 1 && lines[0].find("not a regular file") != std::string::npos ? 0 : 12;
    });
    EXPECT_EQ(status, 0) << "a hang or a crash ends in -1";
    // symlink_status looks at the link itself; following it would check /dev/zero instead of the
    // entry in the folder.
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  }
  // Saving by renaming a new file over the path would have turned the link, or the FIFO, into a
  // regular file.
  EXPECT_TRUE(fs::is_symlink(zero));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// 64 MB of newlines once took 1.1 GB to look at; anything beyond what the
// store ever writes is not ours and is kept aside without being parsed.
TEST(KeyValueStore, AnOversizedFileIsKeptAsideWithinBoundedMemory) {
  test::TempFolder temp;
  const std::string path = temp.file("store.kv");
  writeRaw(path, std::string(64u << 20, '\n'));
  LogCapture log;
  KeyValueStore store(path);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path + ".corrupt-1"), 64u << 20);
  EXPECT_EQ(log.lines().size(), 1u);

  // The store never writes a file it would refuse to read back.
  store.setStringForKey("huge", std::string(2u << 20, 'x'));
  // The oversized file has been moved away and the 2 MiB value is refused, so no file exists at
  // the path. The value can still be read from memory, and the refusal is the second log line.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(store.getStringForKey("huge").size(), 2u << 20);
}

// Many newlines just under the cap: the parse walks them without a copy per line.
TEST(KeyValueStore, ALongFileOfEmptyLinesIsRejectedCheaply) {
  StoredValues values;
  const std::string text = "kavrolin-store 1\n" + std::string(900000, '\n') + "end\t0\n";
  // Header, end line and count of 0 are all correct here, so it is the empty lines that make the
  // text invalid.
  EXPECT_FALSE(parseStoreText(text, values));
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(parseStoreText("kavrolin-store 1\ni\ta\t1\nend\t1\n", values));
  EXPECT_EQ(std::get<int>(values.at("a")), 1);
}

}  // namespace
}  // namespace pw
