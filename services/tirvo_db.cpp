/*
 * Reads and writes best scores and play counters as integers straight through the shared key-value
 * store, keeping no copy here.
 */
#include "services/tirvo_db.hpp"

#include <cstdio>

#include "engine/services/key_value_store.hpp"

namespace {

std::string highScoreKey(int module) {
  char key[32];
  // Module 3 gives "highscore3"; with another prefix, scores already stored would no longer be
  // found.
  std::snprintf(key, sizeof key, "highscore%d", module);
  return key;
}

}  // namespace

bool TirvoDB::setHighScoresModule(int module, int score) {
  auto& store = pw::KeyValueStore::shared();
  const std::string key = highScoreKey(module);
  // The default of 0 means a first score of 0 or less is not stored. With 150 kept, 150 returns
  // false and 151 replaces it.
  if (store.getIntegerForKey(key, 0) >= score) {
    return false;
  }
  store.setIntegerForKey(key, score);
  return true;
}

int TirvoDB::getHighScores(int module) {
  return pw::KeyValueStore::shared().getIntegerForKey(highScoreKey(module), 0);
}

void TirvoDB::incrementUsing(const std::string& key) {
  auto& store = pw::KeyValueStore::shared();
  const int now = store.getIntegerForKey(key, 0);
  // A counter already above the cap (an edited store) is brought back to it.
  store.setIntegerForKey(key, now >= kMaxUsing ? kMaxUsing : now + 1);
}

int TirvoDB::getUsing(const std::string& key) { return pw::KeyValueStore::shared().getIntegerForKey(key, 0); }
