#pragma once
// Keeps the player's summed output under full scale. The mixer adds music and
// every effect into one float buffer without clamping, so at high volumes the
// sum can pass 1.0; a sound card (or the conversion to 16 bits) would clip it
// into a harsh crackle. The limiter turns the whole mix down at once where it
// would pass its ceiling and lets it come back smoothly, so a loud moment is
// heard a little softer instead of broken.

#include <cstddef>

namespace pw {

class MixLimiter {
 public:
  /// The highest level the output reaches: -1 dBFS, which leaves room for the
  /// overshoot of a later resampling.
  static constexpr float kCeiling = 0.891f;

  /// rate: frames per second; channels: interleaved samples per frame.
  MixLimiter(int rate, int channels);

  /// Limits interleaved float samples in place.
  void process(float* samples, std::size_t sampleCount);

  /// The gain applied to the last frame (1 while nothing is limited).
  [[nodiscard]] float getGain() const { return _gain; }

 private:
  int _channels;
  float _release;  // share of the distance back to 1 the gain recovers per frame
  float _gain = 1.0f;
};

}  // namespace pw
