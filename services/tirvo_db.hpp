#pragma once
// The child's progress per play module (best score, finished rounds), kept
// as ints in the engine's key-value store. An absent key reads as 0.

#include <string>

class TirvoDB {
 public:
  TirvoDB() = delete;

  /// Largest value a play counter reaches; later rounds leave it there.
  static constexpr int kMaxUsing = 999;

  /// Stores score as the module's best and returns true, unless the stored best is already at least score.
  [[nodiscard]] static bool setHighScoresModule(int module, int score);
  /// The module's stored best score (0 when none).
  [[nodiscard]] static int getHighScores(int module);
  /// Adds one to the counter under key, stopping at kMaxUsing.
  static void incrementUsing(const std::string& key);
  /// The counter under key (0 when none).
  [[nodiscard]] static int getUsing(const std::string& key);
};
