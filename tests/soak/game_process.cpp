/*
 * Runs the game as a child process and reads back what it stored. A test passes the pid from
 * startGame to waitGame, and reads the store once the process has ended, so no write is still
 * under way. The store readers work on the file alone and need no running game.
 */
#include "soak/game_process.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/services/key_value_format.hpp"
#include "services/custom_var.hpp"
#include "support/spawn_logged.hpp"

extern char** environ;

namespace kavrolin::test {

pid_t startGame(const std::string& dataHome, const std::vector<std::string>& args,
                const std::string& logPath) {
  return startGame(dataHome, args, logPath, {}, true);
}

pid_t startGame(const std::string& dataHome, const std::vector<std::string>& args, const std::string& logPath,
                const std::vector<std::string>& extraEnv, bool headless) {
  std::vector<std::string> env;
  // The inherited XDG_DATA_HOME is dropped so that the one pushed below is the only one from here.
  // extraEnv is added after this filter, so a test can still name a server of its own.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("KAVROLIN_CONTENT_SERVER=", 0) == 0 ||
        entry.rfind("KAVROLIN_PROMO_SERVER=", 0) == 0) {
      continue;  // the test's own folder, and never the network
    }
    env.push_back(entry);
  }
  env.push_back("XDG_DATA_HOME=" + dataHome);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> argStore{KAVROLIN_EXECUTABLE};
  if (headless) {
    argStore.emplace_back("--headless");
  }
  argStore.insert(argStore.end(), args.begin(), args.end());
  return spawnLogged(std::move(argStore), std::move(env), logPath);
}

GameEnd waitGame(pid_t pid) {
  int raw = 0;
  GameEnd end;
  // A failed wait returns the defaults, exited false with status -1, which matches no signal
  // number.
  if (::waitpid(pid, &raw, 0) != pid) {
    return end;
  }
  end.exited = WIFEXITED(raw);
  // A game killed by SIGKILL gives exited false and status 9; a normal end gives exited true and
  // status 0.
  end.status = end.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
  return end;
}

bool stillRunning(pid_t pid) {
  int raw = 0;
  // WNOHANG returns 0 while the child runs. Once it has ended, this call reaps it, and a later
  // waitGame on that pid gets only the defaults.
  return ::waitpid(pid, &raw, WNOHANG) == 0;
}

std::string storePathIn(const std::string& dataHome) { return dataHome + "/kavrolin/UserDefault.kv"; }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::map<std::string, int>> readStoreInts(const std::string& path) {
  std::map<std::string, int> ints;
  if (!std::filesystem::exists(path)) {
    return ints;
  }
  pw::StoredValues values;
  if (!pw::parseStoreText(readText(path), values)) {
    return std::nullopt;
  }
  for (const auto& [key, value] : values) {
    // Values of other types are left out, so a progress key stored as anything but int looks
    // missing to the caller.
    if (const int* number = std::get_if<int>(&value)) {
      ints[key] = *number;
    }
  }
  return ints;
}

bool hasCorruptCopies(const std::string& folder) {
  // With the error code, a folder that cannot be opened gives an empty loop and false instead of
  // an exception.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool isProgressKey(const std::string& key) {
  static const std::string kPlays[] = {CustomVar::VAR_TOTAL_PLAY1, CustomVar::VAR_TOTAL_PLAY2,
                                       CustomVar::VAR_TOTAL_PLAY3, CustomVar::VAR_TOTAL_PLAY4};
  // Matches by prefix, so "highscore2" counts; the play counts below must match whole.
  if (key.rfind("highscore", 0) == 0) {
    return true;
  }
  for (const std::string& play : kPlays) {
    if (key == play) {
      return true;
    }
  }
  return false;
}

}  // namespace kavrolin::test
