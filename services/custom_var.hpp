#pragma once
// The user settings that concern sound and language, kept in the engine's
// key-value store, and the names of the stored keys the game shares.

namespace pw {
class Node;
}

class CustomVar {
 public:
  CustomVar() = delete;

  static constexpr const char* VAR_LANGUAGE = "LANGUAGE";
  static constexpr const char* VAR_MUSIC_VOLUME = "MUSIC_VOLUME";
  static constexpr const char* VAR_SOUND_VOLUME = "SOUND_VOLUME";
  /// The effect switch: when stored false no effect or voice plays.
  static constexpr const char* VAR_EFFECT = "EFFECT";
  // Finished rounds of the play modules 1 to 4.
  static constexpr const char* VAR_TOTAL_PLAY1 = "VAR_TOTAL_PLAY1";
  static constexpr const char* VAR_TOTAL_PLAY2 = "VAR_TOTAL_PLAY2";
  static constexpr const char* VAR_TOTAL_PLAY3 = "VAR_TOTAL_PLAY3";
  static constexpr const char* VAR_TOTAL_PLAY4 = "VAR_TOTAL_PLAY4";

  static constexpr int kDefaultLanguage = 0;
  static constexpr float kDefaultVolume = 0.5f;

  /// Vertical shift of the exit confirmation's panel; read, never changed.
  static inline const float dy = -70.0f;

  /// The stored language (0 when none).
  [[nodiscard]] static int getLanguage();
  /// The stored music volume, 0 to 1 (0.5 when none).
  [[nodiscard]] static float getMusicVolume();
  /// Stores the music volume and fades the music to it in one step run on layer.
  static void setMusicVolume(pw::Node* layer, float volume);
  /// The stored effect and voice volume, 0 to 1 (0.5 when none).
  [[nodiscard]] static float getSoundVolume();
  /// Stores the effect and voice volume and applies it to the player at once.
  static void setSoundVolume(float volume);
  /// A stored volume made fit for the player: brought within 0 to 1, and the
  /// default for a value that is no number (an edited store).
  [[nodiscard]] static float usableVolume(float stored);
};
