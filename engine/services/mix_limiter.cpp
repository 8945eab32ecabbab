#include "engine/services/mix_limiter.hpp"

#include <algorithm>
#include <cmath>

namespace pw {
namespace {

// Slow enough that the gain does not follow the wave of a bass note (which
// would distort it), quick enough that the music is back before the next beat.
constexpr float kReleaseSeconds = 0.08f;

}  // namespace

MixLimiter::MixLimiter(int rate, int channels)
    : _channels(std::max(channels, 1)),
      _release(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(rate, 1))))) {}

void MixLimiter::process(float* samples, std::size_t sampleCount) {
  const auto channels = static_cast<std::size_t>(_channels);
  for (std::size_t frame = 0; frame + channels <= sampleCount; frame += channels) {
    float peak = 0.0f;
    for (std::size_t c = 0; c < channels; ++c) {
      peak = std::max(peak, std::abs(samples[frame + c]));
    }
    // The gain drops at once to what this frame needs, so no frame ever
    // passes the ceiling, and recovers gradually after it.
    const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;
    _gain = std::min(needed, _gain + (1.0f - _gain) * _release);
    if (_gain < 1.0f) {
      for (std::size_t c = 0; c < channels; ++c) {
        // The clamp only catches the rounding of the division above.
        samples[frame + c] = std::clamp(samples[frame + c] * _gain, -kCeiling, kCeiling);
      }
    }
  }
}

}  // namespace pw
