#pragma once
// The engine's sound player: one background-music track and any number of
// short effects, each effect identified by the int its play call returned.
// Paths are relative to the asset root (or absolute). Main thread only.

#include <memory>
#include <string>

namespace pw {

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;

  /// Plays path as the background music, replacing any track; loops if loop.
  virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
  /// Stops the music; the track stays loaded for a later play of the same path.
  virtual void stopBackgroundMusic() = 0;
  /// Pauses the music where it is; resumeBackgroundMusic continues from there.
  virtual void pauseBackgroundMusic() = 0;
  /// Continues paused music; does nothing when the music is not paused.
  virtual void resumeBackgroundMusic() = 0;
  /// True while music is audibly playing (false when stopped, paused or ended).
  [[nodiscard]] virtual bool isBackgroundMusicPlaying() const = 0;
  /// Sets the music volume (clamped to 0..1); applies to the playing track at once.
  virtual void setBackgroundMusicVolume(float volume) = 0;
  [[nodiscard]] virtual float getBackgroundMusicVolume() const = 0;

  /// Plays an effect and returns its id (>= 0), or -1 when nothing plays.
  /// pitch 1 is the recorded pitch, pan -1..1 (left..right), gain 0..1 on
  /// top of the effects volume.
  virtual int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                         float gain = 1.0f) = 0;
  /// Stops the effect with that id; an unknown or finished id does nothing.
  virtual void stopEffect(int id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  /// Loads an effect into the cache so its first play starts without delay.
  virtual void preloadEffect(const std::string& path) = 0;
  /// Drops an effect from the cache, stopping any of its plays.
  virtual void unloadEffect(const std::string& path) = 0;
  /// Sets the effects volume (clamped to 0..1); applies to playing effects at once.
  virtual void setEffectsVolume(float volume) = 0;
  [[nodiscard]] virtual float getEffectsVolume() const = 0;

  /// Stops everything and releases the audio device; later calls start it again.
  virtual void end() = 0;
};

/// Makes player the process-wide player; the previous one is ended and
/// destroyed. An empty pointer puts back the silent default.
void setAudioPlayer(std::unique_ptr<AudioPlayer> player);

/// The process-wide player: the one set last, or a silent one that plays nothing.
[[nodiscard]] AudioPlayer& audioPlayer();

}  // namespace pw
