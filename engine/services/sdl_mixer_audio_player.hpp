#pragma once
// The real player: Ogg Vorbis (and whatever else SDL_mixer decodes) through
// SDL_mixer. The audio device opens on the first call that needs it; a
// device that cannot open leaves the player silent, logged once.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/services/audio_player.hpp"
#include "engine/services/mix_bus.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name

namespace pw {

class SdlMixerAudioPlayer final : public AudioPlayer {
 public:
  SdlMixerAudioPlayer() = default;
  ~SdlMixerAudioPlayer() override;
  SdlMixerAudioPlayer(const SdlMixerAudioPlayer&) = delete;
  SdlMixerAudioPlayer& operator=(const SdlMixerAudioPlayer&) = delete;

  void playBackgroundMusic(const std::string& path, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  [[nodiscard]] bool isBackgroundMusicPlaying() const override;
  void setBackgroundMusicVolume(float volume) override;
  [[nodiscard]] float getBackgroundMusicVolume() const override;

  /// NOTE: SDL_mixer cannot change pitch; any pitch plays at the recorded pitch.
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

  /// Effects whose path starts with pathPrefix (the spoken voices) lower the
  /// music while they sound, so that the words stand clear of it; empty: none.
  void setMusicDucking(const std::string& pathPrefix);

  /// True once the audio device is open (tests and diagnostics).
  [[nodiscard]] bool isDeviceOpen() const { return _open; }
  /// True while the effect with that id is still sounding.
  [[nodiscard]] bool isEffectPlaying(int id) const;

 private:
  [[nodiscard]] bool openDevice();
  /// Puts the output stage (ducking and limiter) on the device's output.
  void startOutputStage();
  /// The first channel with nothing playing, or -1.
  [[nodiscard]] int freeChannel() const;
  static void hearEffect(int channel, void* stream, int length, void* bus);
  static void finishMix(int channel, void* stream, int length, void* bus);
  [[nodiscard]] Mix_Chunk* loadChunk(const std::string& path);
  [[nodiscard]] int channelOf(int id) const;
  /// The channel of the oldest sound playing once, or -1 when all of them loop.
  [[nodiscard]] int oldestOneShotChannel() const;
  void applyChannelVolume(int channel);
  void logMissingOnce(const std::string& path, const char* what);

  struct ChannelState {
    int id = -1;
    float gain = 1.0f;
    bool loop = false;
  };

  bool _open = false;
  bool _openFailed = false;
  Mix_Music* _music = nullptr;
  std::string _musicPath;
  bool _musicPaused = false;
  float _musicVolume = 1.0f;
  float _effectsVolume = 1.0f;
  std::map<std::string, Mix_Chunk*> _chunks;
  std::vector<ChannelState> _channels;
  std::set<std::string> _reported;
  int _nextId = 0;
  bool _loggedChannelsFull = false;
  std::string _duckingPrefix;
  std::unique_ptr<MixBus> _bus;
};

}  // namespace pw
