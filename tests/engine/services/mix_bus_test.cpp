#include "engine/services/mix_bus.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pw {
namespace {

constexpr int kRate = 44100;
constexpr size_t kBuffer = 1024;  // mono frames per device buffer

// One buffer as the mixer builds it: the music, plus the effect at the volume
// it is mixed at, told to the bus in two stretches (as a looping sound that
// restarts inside the buffer is).
std::vector<float> mixBuffer(MixBus& bus, float music, float effect, float volume, bool effectSounds) {
  std::vector<float> mix(kBuffer, music);
  if (effectSounds) {
    const std::vector<float> samples(kBuffer, effect);
    bus.addEffect(0, samples.data(), kBuffer / 4, volume);
    bus.addEffect(0, samples.data() + kBuffer / 4, kBuffer - kBuffer / 4, volume);
    for (float& s : mix) {
      s += effect * volume;
    }
  }
  bus.finish(mix.data(), mix.size());
  return mix;
}

TEST(MixBusTest, OnlyADuckingEffectLowersTheMusicAndNeverItself) {
  struct Case {
    const char* what;
    bool ducks;
    bool sounds;
    float volume;
    float musicGain;  // after a second
  };
  const Case cases[] = {
      {"no effect", false, false, 0.5f, 1.0f},
      {"an effect that does not duck", false, true, 0.5f, 1.0f},
      {"a voice", true, true, 0.5f, MixBus::kDuckedMusicGain},
      {"a voice with the sound slider down", true, true, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    MixBus bus(kRate, 1, 4);
    bus.setDucks(0, c.ducks);
    std::vector<float> last;
    for (int i = 0; i < kRate / static_cast<int>(kBuffer); ++i) {
      last = mixBuffer(bus, 0.4f, 0.2f, c.volume, c.sounds);
    }
    const float effect = c.sounds ? 0.2f * c.volume : 0.0f;
    EXPECT_NEAR(last.back(), 0.4f * c.musicGain + effect, 1e-4f) << c.what;
    EXPECT_NEAR(bus.getMusicGain(), c.musicGain, 1e-4f) << c.what;
  }
}

TEST(MixBusTest, TheMusicGoesDownQuicklyAndComesBackGentlyAfterTheVoice) {
  MixBus bus(kRate, 1, 1);
  bus.setDucks(0, true);
  // 0.1 s into the voice the music is nearly all the way down.
  for (size_t frames = 0; frames < kRate / 10; frames += kBuffer) {
    (void)mixBuffer(bus, 0.4f, 0.2f, 1.0f, true);
  }
  EXPECT_LT(bus.getMusicGain(), MixBus::kDuckedMusicGain * 1.2f);
  // The voice ends: 0.1 s later the music is still on its way back, 1.5 s later it is back.
  for (size_t frames = 0; frames < kRate / 10; frames += kBuffer) {
    (void)mixBuffer(bus, 0.4f, 0.0f, 1.0f, false);
  }
  EXPECT_GT(bus.getMusicGain(), MixBus::kDuckedMusicGain * 1.2f);
  EXPECT_LT(bus.getMusicGain(), 0.6f);
  for (size_t frames = 0; frames < kRate * 3 / 2; frames += kBuffer) {
    (void)mixBuffer(bus, 0.4f, 0.0f, 1.0f, false);
  }
  EXPECT_GT(bus.getMusicGain(), 0.99f);
}

TEST(MixBusTest, TheFinishedMixIsLimited) {
  MixBus bus(kRate, 1, 1);
  const std::vector<float> mix = mixBuffer(bus, 0.9f, 0.9f, 1.0f, true);
  for (const float s : mix) {
    ASSERT_LE(std::abs(s), MixLimiter::kCeiling);
  }
}

}  // namespace
}  // namespace pw
