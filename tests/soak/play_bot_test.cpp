// The play bot in CI: a few simulated minutes from fixed seeds, and one
// seed played twice. A long run is the same test with a seed and a length
// from the environment (README: "Soak runs"):
//   KAVROLIN_BOT_SEED=N KAVROLIN_BOT_MINUTES=M [KAVROLIN_BOT_ROUNDS=R]
//     game_soak_tests --gtest_filter=PlayBot.LongRun
#include "soak/play_bot.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/director.hpp"
#include "engine/core/node.hpp"

namespace kavrolin::test {
namespace {

TEST(PlayBot, AFewMinutesOfRandomPlayShowNoFault) {
  for (const uint32_t seed : {1u, 2u}) {
    BotOptions options;
    options.seed = seed;
    options.minutes = 3.0;
    const BotReport report = runPlayBot(options);
    std::printf("%s", describe(report).c_str());
    EXPECT_TRUE(report.faults.empty()) << describe(report);
    EXPECT_GT(report.sceneChanges, 5) << describe(report);
  }
}

TEST(PlayBot, ASeedReplaysTheSameGame) {
  BotOptions options;
  options.seed = 7;
  options.minutes = 1.0;
  const BotReport first = runPlayBot(options);
  const BotReport again = runPlayBot(options);
  EXPECT_EQ(first.digest, again.digest);
  EXPECT_EQ(first.visits, again.visits);
  EXPECT_EQ(first.sceneChanges, again.sceneChanges);
}

TEST(PlayBot, LongRun) {
  const char* minutes = std::getenv("KAVROLIN_BOT_MINUTES");
  if (minutes == nullptr) {
    GTEST_SKIP() << "set KAVROLIN_BOT_MINUTES (and KAVROLIN_BOT_SEED) for a long run";
  }
  BotOptions options;
  const char* seed = std::getenv("KAVROLIN_BOT_SEED");
  options.seed = seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : std::random_device{}();
  options.minutes = std::strtod(minutes, nullptr);
  if (const char* rounds = std::getenv("KAVROLIN_BOT_ROUNDS")) {
    options.rounds = std::atoi(rounds);
  }
  // For runs on a damaged asset root (PW_ASSET_ROOT): play whatever still loads.
  options.requirePacks = std::getenv("KAVROLIN_BOT_ANY_ASSETS") == nullptr;
  std::printf("play bot seed %u\n", options.seed);
  std::fflush(stdout);
  const BotReport report = runPlayBot(options);
  std::printf("%s", describe(report).c_str());
  EXPECT_TRUE(report.faults.empty());
}

}  // namespace
}  // namespace kavrolin::test
