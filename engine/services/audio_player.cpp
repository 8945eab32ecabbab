/*
 * Holds the process-wide player in one static pointer and swaps it on request. A silent player
 * fills the pointer at first use and whenever an empty one is set, so audioPlayer can dereference
 * it without a check.
 */
#include "engine/services/audio_player.hpp"

namespace pw {
namespace {

// Plays nothing; answers as a player that was never asked to play.
class SilentAudioPlayer final : public AudioPlayer {
 public:
  void playBackgroundMusic(const std::string&, bool) override {}
  void stopBackgroundMusic() override {}
  void pauseBackgroundMusic() override {}
  void resumeBackgroundMusic() override {}
  [[nodiscard]] bool isBackgroundMusicPlaying() const override { return false; }
  // Volumes are kept even though nothing sounds, so the getters answer with what was set; 1.5 is
  // stored as 1.
  void setBackgroundMusicVolume(float volume) override { _musicVolume = clamp(volume); }
  [[nodiscard]] float getBackgroundMusicVolume() const override { return _musicVolume; }
  int playEffect(const std::string&, bool, float, float, float) override { return -1; }
  void stopEffect(int) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void preloadEffect(const std::string&) override {}
  void unloadEffect(const std::string&) override {}
  void setEffectsVolume(float volume) override { _effectsVolume = clamp(volume); }
  [[nodiscard]] float getEffectsVolume() const override { return _effectsVolume; }
  void end() override {}

 private:
  static float clamp(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  float _musicVolume = 1.0f;
  float _effectsVolume = 1.0f;
};

// A static inside a function is built at first call, so the player exists even for code that runs
// during static initialization.
std::unique_ptr<AudioPlayer>& current() {
  static std::unique_ptr<AudioPlayer> player = std::make_unique<SilentAudioPlayer>();
  return player;
}

}  // namespace

void setAudioPlayer(std::unique_ptr<AudioPlayer> player) {
  if (!player) {
    player = std::make_unique<SilentAudioPlayer>();
  }
  // The new player is installed before the old one is ended, so a call to audioPlayer made from
  // within end reaches the new one. References to the old player are invalid once this function
  // returns.
  std::unique_ptr<AudioPlayer> previous = std::move(current());
  current() = std::move(player);
  if (previous) {
    previous->end();
  }
}

AudioPlayer& audioPlayer() { return *current(); }

}  // namespace pw
