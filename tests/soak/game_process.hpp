#pragma once
// Runs the real kavrolin executable headless on a data folder of the test's
// choosing, and looks at what it left in that folder.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kavrolin::test {

/// Starts the game headless with the arguments; XDG_DATA_HOME is dataHome,
/// its output goes to logPath. The pid, or -1.
[[nodiscard]] pid_t startGame(const std::string& dataHome, const std::vector<std::string>& args,
                              const std::string& logPath);

/// The same with settings added to its environment ("NAME=value"); windowed
/// (no --headless) when headless is false.
[[nodiscard]] pid_t startGame(const std::string& dataHome, const std::vector<std::string>& args,
                              const std::string& logPath, const std::vector<std::string>& extraEnv,
                              bool headless);

struct GameEnd {
  bool exited = false;
  int status = -1;  // exit status, or the signal when !exited
};

/// Waits for the game to end.
[[nodiscard]] GameEnd waitGame(pid_t pid);
/// True while the game still runs.
[[nodiscard]] bool stillRunning(pid_t pid);

/// The store file of a data home ("<home>/kavrolin/UserDefault.kv").
[[nodiscard]] std::string storePathIn(const std::string& dataHome);

/// The int values of a store file; empty optional when the file exists and does not read.
/// A missing file reads as no values.
[[nodiscard]] std::optional<std::map<std::string, int>> readStoreInts(const std::string& path);

/// Whether the store ever moved a file aside as unreadable in the folder.
[[nodiscard]] bool hasCorruptCopies(const std::string& folder);

/// Best scores and play counts: the values that must never go down.
[[nodiscard]] bool isProgressKey(const std::string& key);

[[nodiscard]] std::string readText(const std::string& path);

}  // namespace kavrolin::test
