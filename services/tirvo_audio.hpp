#pragma once
// The game's sounds by name ("sfx/touch"): music, effects that fall back to
// spoken voices, voices from the voice folder, the stored effect switch and a
// stepped music fade. Main thread only.

#include <string>

namespace pw {
class Node;
}

namespace kavrolin {

// What TirvoAudio keeps between calls, at its start-of-run values.
struct TirvoAudioState {
  bool autoLanguage = true;
  float targetVolume = 1.0f;
  float volumeNow = 1.0f;
  float difPerUpdate = 0.0f;
  int totalUpdate = 0;
};

}  // namespace kavrolin

class TirvoAudio {
  static inline kavrolin::TirvoAudioState _state;

 public:
  TirvoAudio() = delete;

  /// Folder of the spoken voices, used for both languages.
  static constexpr const char* kVoiceFolder = "sfx/voices_id";
  /// Seconds between two steps of a music fade.
  static constexpr float kFadeStep = 0.06f;

  /// A missing effect is tried as a voice; a voice name loses an extension. Nothing changes it.
  static inline bool& _autoLanguage = _state.autoLanguage;
  /// The music volume the running fade moves to.
  static inline float& targetVolume = _state.targetVolume;
  /// The music volume the fade last set.
  static inline float& volumeNow = _state.volumeNow;
  /// Change of the music volume per fade step.
  static inline float& difPerUpdate = _state.difPerUpdate;
  /// Number of steps of the newest fade.
  static inline int& totalUpdate = _state.totalUpdate;
  /// Every value above back at its start-of-run value.
  static void resetState() { _state = kavrolin::TirvoAudioState{}; }

  /// Plays name + ".ogg" as the background music (replacing any track).
  static void playBackgroundMusic(const std::string& name, bool loop);
  /// Stops the music; the track stays loaded.
  static void stopBackgroundMusic();
  [[nodiscard]] static bool isBackgroundMusicPlaying();

  /// Plays an effect, or the voice of that name when the effect file is missing; the id, or -1 when silent.
  static int playEffect(const std::string& name, bool loop);
  /// playEffect(name, true).
  static int playEffectLoop(const std::string& name);
  /// Plays a voice ("sfx/title" is title.ogg in the voice folder) once; the id, or -1 when silent.
  static int playVoice(const std::string& name);
  /// Stops one effect or voice.
  static void stop(int id);
  /// Stops every effect and voice.
  static void stopAllEffects();
  static void preloadEffect(const std::string& name);
  static void unloadEffect(const std::string& name);

  /// Fades the music volume to target in steps of 0.06 s spread over duration (at least one step), run on
  /// layer.
  static void setVolume(pw::Node* layer, float duration, float target);

  /// Whether the stored effect switch lets effects and voices play.
  [[nodiscard]] static bool isEffectOn();
};
