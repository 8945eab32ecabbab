#pragma once
// A player for tests: plays nothing, records every command with its
// arguments in order, and answers is-playing and volume queries the way a
// real player would. Queries are not recorded.

#include <string>
#include <vector>

#include "engine/services/audio_player.hpp"

namespace pw {

/// One recorded command; fields a command does not take keep their defaults.
struct AudioCall {
  std::string method;  ///< the AudioPlayer member called, e.g. "playEffect"
  std::string path;
  bool loop = false;
  float pitch = 1.0f;
  float pan = 0.0f;
  float gain = 1.0f;
  float volume = 0.0f;  ///< for the two volume setters, the value after clamping
  int id = -1;          ///< the id played (playEffect) or named (stopEffect)
};

class RecordingAudioPlayer final : public AudioPlayer {
 public:
  void playBackgroundMusic(const std::string& path, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  [[nodiscard]] bool isBackgroundMusicPlaying() const override;
  void setBackgroundMusicVolume(float volume) override;
  [[nodiscard]] float getBackgroundMusicVolume() const override;

  int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f) override;
  void stopEffect(int id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void preloadEffect(const std::string& path) override;
  void unloadEffect(const std::string& path) override;
  void setEffectsVolume(float volume) override;
  [[nodiscard]] float getEffectsVolume() const override;

  void end() override;

  /// Every command since construction or the last clearCalls, oldest first.
  [[nodiscard]] const std::vector<AudioCall>& getCalls() const { return _calls; }
  /// The same commands as text lines, e.g. "playEffect sfx/touch.ogg loop=0".
  [[nodiscard]] std::vector<std::string> getLines() const;
  void clearCalls() { _calls.clear(); }

  /// The music path last played (empty before any), whether playing or not.
  [[nodiscard]] const std::string& getBackgroundMusicPath() const { return _musicPath; }
  /// Ids of the effects started and not stopped since (loops and one-shots alike).
  [[nodiscard]] std::vector<int> getActiveEffectIds() const;

 private:
  struct ActiveEffect {
    int id;
    std::string path;
  };

  void record(AudioCall call) { _calls.push_back(std::move(call)); }

  std::vector<AudioCall> _calls;
  std::vector<ActiveEffect> _active;
  std::string _musicPath;
  bool _musicPlaying = false;
  bool _musicPaused = false;
  float _musicVolume = 1.0f;
  float _effectsVolume = 1.0f;
  int _nextId = 1;
};

/// The text line of one recorded command.
[[nodiscard]] std::string formatAudioCall(const AudioCall& call);

}  // namespace pw
