#pragma once
// A play bot: boots the real game headless through the test harness and
// plays it with random input from one seed: taps on buttons, cards and
// pictures, drags of them (some off the screen), taps anywhere, two fingers
// at once, the back key at random moments, a trip to the background. It
// looks for what to touch in the node tree of whatever screen is running, so
// a new screen is covered as soon as it can be reached.
//
// It watches for faults as it plays:
//  - after every change of screen, the nodes alive outside the running
//    scene's tree must come back to the level they had on the first visit
//    of that screen (a replaced scene that stays alive shows up here);
//  - no action, per-tick update or timer of a node outside the running
//    scene (or the scenes of a running transition) may ever run;
//  - the store file reads back whole, matches the running store, and no
//    best score or play count ever goes down, also across restarts;
//  - the screen must change at least every few simulated minutes.
// The same seed plays the same game, tick for tick.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavrolin::test {

struct BotOptions {
  uint32_t seed = 1;
  /// Simulated minutes of play (game time).
  double minutes = 1.0;
  /// Stop after this many rounds (visits to a play or learn screen); 0: no limit.
  int rounds = 0;
  /// A screen that shows no change of screen for this long counts as stuck.
  double stuckSeconds = 300.0;
  /// Fail at once when the texture packs are missing (off for runs on broken assets).
  bool requirePacks = true;
};

struct BotReport {
  uint32_t seed = 0;
  uint64_t ticks = 0;
  int sceneChanges = 0;
  int rounds = 0;
  int restarts = 0;
  /// Visits per screen name.
  std::map<std::string, int> visits;
  /// What went wrong, in order, each line naming the tick and the screen.
  std::vector<std::string> faults;
  /// The largest rise of live nodes outside the running scene over a screen's first visit.
  long nodeGrowth = 0;
  /// A digest of the whole run (screens, ticks, input): equal for a replayed seed.
  uint64_t digest = 0;
  int stuck = 0;
  int staleRuns = 0;
  int storeFaults = 0;
};

/// Plays the game as described above and reports what it saw.
[[nodiscard]] BotReport runPlayBot(const BotOptions& options);

/// The report as a few lines of text (the seed first, to replay a failure).
[[nodiscard]] std::string describe(const BotReport& report);

}  // namespace kavrolin::test
