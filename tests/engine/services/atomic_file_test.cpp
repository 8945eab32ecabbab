// Every file the game replaces (the progress store, the window's size, any
// file written through FileUtils) must be on disk before its new name is: a
// power cut right after the rename must not leave the name on an empty or
// half-written file. A killed process cannot show this, so the tests read the
// order of the program's fsync and rename calls.

#include "engine/services/atomic_file.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/window_state.hpp"
#include "engine/services/file_call_log.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/temp_folder.hpp"

namespace pw {
namespace {

TEST(AtomicFile, EveryReplacedFileIsFlushedBeforeItsNameAndItsFolderAfter) {
  struct Case {
    const char* what;
    const char* fileName;
    // Writes the file the round-th time (a different content each round).
    std::function<bool(const std::string& path, int round)> write;
  };
  const Case cases[] = {
      {"the helper itself", "plain.txt",
       [](const std::string& path, int round) {
         return writeFileAtomically(path, std::string(size_t{5000} * (round + 1), 'k'));
       }},
      {"FileUtils::writeStringToFile", "written.txt",
       [](const std::string& path, int round) {
         return FileUtils::writeStringToFile("round " + std::to_string(round) + "\n", path);
       }},
      {"the key-value store", "UserDefault.kv",
       [](const std::string& path, int round) {
         KeyValueStore store(path);
         store.setIntegerForKey("highscore1", 40 + round);
         return true;
       }},
      {"the window's size", "window.txt",
       [](const std::string& path, int round) {
         return WindowState{.width = 800 + round, .height = 600, .fullscreen = round == 1}.save(path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder folder;
    const std::string path = folder.file(c.fileName);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "a new file" : "a file replaced");
      const test::FileCallLog calls;
      ASSERT_TRUE(c.write(path, round));
      EXPECT_EQ(calls.flushedBeforeRenamed(path), "");
      EXPECT_TRUE(calls.folderFlushedAfterRename(path));
    }
  }
}

}  // namespace
}  // namespace pw
