#include "engine/services/mix_bus.hpp"

#include <algorithm>
#include <cmath>

namespace pw {
namespace {

// Down quickly, so the first syllable is already clear; back up slowly, so
// the music returns gently after the voice instead of jumping in.
constexpr float kAttackSeconds = 0.03f;
constexpr float kReleaseSeconds = 0.35f;

float perFrame(float seconds, int rate) {
  return 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(std::max(rate, 1))));
}

}  // namespace

MixBus::MixBus(int rate, int channels, int effectChannels)
    : _channels(std::max(channels, 1)),
      _attack(perFrame(kAttackSeconds, rate)),
      _release(perFrame(kReleaseSeconds, rate)),
      _cursor(static_cast<std::size_t>(std::max(effectChannels, 0)), 0),
      _ducks(static_cast<std::size_t>(std::max(effectChannels, 0))),
      _limiter(rate, channels) {
  // A device buffer is about a thousand frames; room for a few, grown if needed.
  _effects.assign(std::size_t{4096} * static_cast<std::size_t>(_channels), 0.0f);
}

void MixBus::setDucks(int effectChannel, bool ducks) {
  if (effectChannel >= 0 && static_cast<std::size_t>(effectChannel) < _ducks.size()) {
    _ducks[static_cast<std::size_t>(effectChannel)] = ducks;
  }
}

void MixBus::addEffect(int effectChannel, const float* samples, std::size_t count, float volume) {
  if (effectChannel < 0 || static_cast<std::size_t>(effectChannel) >= _cursor.size()) {
    return;
  }
  std::size_t& at = _cursor[static_cast<std::size_t>(effectChannel)];
  if (_effects.size() < at + count) {
    _effects.resize(at + count, 0.0f);
  }
  for (std::size_t i = 0; i < count; ++i) {
    _effects[at + i] += samples[i] * volume;
  }
  at += count;
  // A voice at volume 0 (the sound slider down) is not heard, so the music stays.
  if (count > 0 && volume > 0.0f && _ducks[static_cast<std::size_t>(effectChannel)]) {
    _duckingNow = true;
  }
}

void MixBus::finish(float* samples, std::size_t count) {
  if (_effects.size() < count) {
    _effects.resize(count, 0.0f);
  }
  const float target = _duckingNow ? kDuckedMusicGain : 1.0f;
  const float rate = target < _musicGain ? _attack : _release;
  const auto channels = static_cast<std::size_t>(_channels);
  for (std::size_t frame = 0; frame + channels <= count; frame += channels) {
    _musicGain += (target - _musicGain) * rate;
    for (std::size_t c = 0; c < channels; ++c) {
      const float effects = _effects[frame + c];
      samples[frame + c] = (samples[frame + c] - effects) * _musicGain + effects;
    }
  }
  _limiter.process(samples, count);
  std::fill(_effects.begin(), _effects.end(), 0.0f);
  std::fill(_cursor.begin(), _cursor.end(), 0);
  _duckingNow = false;
}

}  // namespace pw
