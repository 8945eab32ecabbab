#pragma once
// The player's output stage, run on the audio thread. It hears every effect
// channel on its way into the mix, so in the finished mix (the music with
// every effect added) it can tell the music from the effects: it lowers the
// music while a ducking effect (a spoken voice) sounds, so that the words
// stand clear of it, then holds the whole under full scale with the limiter.

#include <atomic>
#include <cstddef>
#include <vector>

#include "engine/services/mix_limiter.hpp"

namespace pw {

class MixBus {
 public:
  /// The gain the music glides to under a ducking effect: -17 dB, so that it
  /// stays well under even the soft sounds between the syllables.
  static constexpr float kDuckedMusicGain = 0.141f;

  /// rate: frames per second; channels: interleaved samples per frame;
  /// effectChannels: how many effect channels may report.
  MixBus(int rate, int channels, int effectChannels);

  /// Main thread, before the channel starts: whether its next sound ducks the music.
  void setDucks(int effectChannel, bool ducks);

  /// Audio thread: the next stretch of one effect channel's samples, as they
  /// go into the mix at volume (0..1). A channel's stretches of one buffer
  /// come in order from its start. A ducking channel heard at a volume above
  /// zero lowers the music in this buffer.
  void addEffect(int effectChannel, const float* samples, std::size_t count, float volume);

  /// Audio thread: the finished buffer; rewrites it with the music ducked
  /// where a ducking effect sounded, and limited.
  void finish(float* samples, std::size_t count);

  /// The gain the music had at the end of the last buffer (tests).
  [[nodiscard]] float getMusicGain() const { return _musicGain; }

 private:
  int _channels;
  float _attack;   // share of the way down the gain moves per frame
  float _release;  // share of the way back up per frame
  float _musicGain = 1.0f;
  bool _duckingNow = false;
  std::vector<float> _effects;       // the effects' sum in the current buffer
  std::vector<std::size_t> _cursor;  // each channel's position in it
  std::vector<std::atomic<bool>> _ducks;
  MixLimiter _limiter;
};

}  // namespace pw
