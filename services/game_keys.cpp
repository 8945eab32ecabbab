/*
 * Builds the set of store keys from CustomVar's names, the captions key, two start-up flags and
 * the numbered best-score keys.
 */
#include "services/game_keys.hpp"

#include "services/custom_var.hpp"
#include "services/voice_captions.hpp"

namespace kavrolin {

std::set<std::string> gameStoreKeys() {
  std::set<std::string> keys = {
      CustomVar::VAR_LANGUAGE,
      CustomVar::VAR_MUSIC_VOLUME,
      CustomVar::VAR_SOUND_VOLUME,
      CustomVar::VAR_EFFECT,
      CustomVar::VAR_TOTAL_PLAY1,
      CustomVar::VAR_TOTAL_PLAY2,
      CustomVar::VAR_TOTAL_PLAY3,
      CustomVar::VAR_TOTAL_PLAY4,
      kCaptionsKey,
      // The splash's first-start and loaded flags.
      "f_st",
      "assetLoaded",
  };
  // Adds highscore1 to highscore4; a fifth play module would need a higher limit here.
  for (int module = 1; module <= 4; ++module) {
    keys.insert("highscore" + std::to_string(module));
  }
  return keys;
}

}  // namespace kavrolin
