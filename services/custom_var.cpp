/*
 * Reads the language and the two volumes from the key-value store, with a default for a missing
 * key; the volume setters store a value and apply it in the same call.
 */
#include "services/custom_var.hpp"

#include <algorithm>
#include <cmath>

#include "engine/services/audio_player.hpp"
#include "engine/services/key_value_store.hpp"
#include "services/tirvo_audio.hpp"

int CustomVar::getLanguage() {
  return pw::KeyValueStore::shared().getIntegerForKey(VAR_LANGUAGE, kDefaultLanguage);
}

// Returned as stored, without a range check.
float CustomVar::getMusicVolume() {
  return pw::KeyValueStore::shared().getFloatForKey(VAR_MUSIC_VOLUME, kDefaultVolume);
}

void CustomVar::setMusicVolume(pw::Node* layer, float volume) {
  pw::KeyValueStore::shared().setFloatForKey(VAR_MUSIC_VOLUME, volume);
  TirvoAudio::setVolume(layer, 0.0f, volume);
}

float CustomVar::getSoundVolume() {
  return pw::KeyValueStore::shared().getFloatForKey(VAR_SOUND_VOLUME, kDefaultVolume);
}

void CustomVar::setSoundVolume(float volume) {
  pw::KeyValueStore::shared().setFloatForKey(VAR_SOUND_VOLUME, volume);
  pw::audioPlayer().setEffectsVolume(volume);
}

float CustomVar::usableVolume(float stored) {
  // NaN needs its own test, as clamping cannot bring it into range; 1.7 becomes 1.
  return std::isnan(stored) ? kDefaultVolume : std::clamp(stored, 0.0f, 1.0f);
}
