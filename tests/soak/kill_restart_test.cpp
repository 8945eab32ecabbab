// The real game killed (SIGKILL) at random moments of scripted runs and
// started again on the same data folder, again and again: the store must
// always load, and no best score or play count may ever go down. CI kills a
// few times; the long run takes a count and a seed from the environment:
//   KAVROLIN_KILLS=1000 KAVROLIN_KILL_SEED=N game_soak_fault_tests --gtest_filter=KillRestart.*
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/services/key_value_format.hpp"
#include "soak/game_process.hpp"

namespace kavrolin::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int envInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : fallback;
}

std::vector<std::string> walkArgs(const std::string& script) {
  const std::string source = std::getenv("KAVROLIN_SOURCE_DIR");
  return {"--seed", "1", "--play", source + "/scripts/" + script, "--quit-after", "95"};
}

TEST(KillRestart, ProgressSurvivesAKillAtAnyMoment) {
  const int wanted = envInt("KAVROLIN_KILLS", 12);
  const auto seed = static_cast<uint32_t>(envInt("KAVROLIN_KILL_SEED", 1));
  std::mt19937 rng(seed);
  const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / ("kill-" + std::to_string(seed));
  fs::remove_all(folder);
  fs::create_directories(folder / "home");
  const std::string home = (folder / "home").string();
  const std::string log = (folder / "game.log").string();
  // Best scores from earlier days: every later write of the store rewrites
  // them, so a kill in the middle of one must never lose them.
  fs::create_directories(folder / "home" / "kavrolin");
  std::ofstream(storePathIn(home)) << pw::formatStoreText(
      pw::StoredValues{{"highscore1", 3}, {"highscore2", 12}, {"highscore3", 2}, {"VAR_TOTAL_PLAY1", 5}});
  const std::vector<std::string> scripts = {"walk-memory.play", "walk-ride.play", "walk-every-screen.play"};

  // How long each whole run takes here, so kills land anywhere in it.
  std::vector<double> seconds;
  for (const std::string& script : scripts) {
    const auto began = Clock::now();
    const pid_t pid = startGame(home, walkArgs(script), log);
    ASSERT_GT(pid, 0);
    const GameEnd end = waitGame(pid);
    ASSERT_TRUE(end.exited && end.status == 0) << script << ": " << readText(log);
    seconds.push_back(std::chrono::duration<double>(Clock::now() - began).count());
  }

  int kills = 0, finished = 0, crashes = 0, unreadable = 0, wentDown = 0, refused = 0;
  std::map<std::string, int> floor = readStoreInts(storePathIn(home)).value_or(std::map<std::string, int>{});
  const auto began = Clock::now();
  while (kills < wanted) {
    const size_t which = std::uniform_int_distribution<size_t>(0, scripts.size() - 1)(rng);
    const double delay = std::uniform_real_distribution<double>(0.0, seconds[which] * 1.05)(rng);
    const pid_t pid = startGame(home, walkArgs(scripts[which]), log);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    ::kill(pid, SIGKILL);
    const GameEnd end = waitGame(pid);
    if (!end.exited && end.status == SIGKILL) {
      ++kills;
    } else if (end.exited && end.status == 0) {
      ++finished;
    } else if (end.exited && end.status == 1) {
      ++refused;  // "already running": a killed game's lock must never stay held
      ADD_FAILURE() << readText(log);
    } else {
      ++crashes;
      ADD_FAILURE() << "the game ended with " << (end.exited ? "status " : "signal ") << end.status << ":\n"
                    << readText(log);
    }
    const auto ints = readStoreInts(storePathIn(home));
    if (!ints || hasCorruptCopies(home + "/kavrolin")) {
      ++unreadable;
      ADD_FAILURE() << "the store does not read after " << kills << " kills";
      break;
    }
    for (const auto& [key, value] : *ints) {
      if (!isProgressKey(key)) {
        continue;
      }
      if (value < floor[key]) {
        ++wentDown;
        ADD_FAILURE() << key << " went down from " << floor[key] << " to " << value;
      }
      floor[key] = std::max(floor[key], value);
    }
    for (const auto& [key, value] : floor) {
      if (value > 0 && !ints->contains(key)) {
        ++wentDown;
        ADD_FAILURE() << key << " vanished";
      }
    }
  }
  const double took = std::chrono::duration<double>(Clock::now() - began).count();
  std::printf(
      "kill seed %u: %d kills, %d runs finished first, %d crashes, %d refused starts, %d unreadable stores, "
      "%d values gone down, %.0f s\n",
      seed, kills, finished, crashes, refused, unreadable, wentDown, took);
  for (const auto& [key, value] : floor) {
    std::printf("  %s = %d\n", key.c_str(), value);
  }
}

}  // namespace
}  // namespace kavrolin::test
