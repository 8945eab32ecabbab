#include "engine/services/mix_limiter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pw {
namespace {

constexpr int kRate = 44100;

// A stereo sine of the given peak, the right side at the given share of the left.
std::vector<float> stereoSine(float peak, float rightShare, double seconds) {
  const auto frames = static_cast<size_t>(seconds * kRate);
  std::vector<float> samples(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const auto s =
        static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / kRate));
    samples[2 * i] = s;
    samples[2 * i + 1] = s * rightShare;
  }
  return samples;
}

float peakOf(const std::vector<float>& samples, size_t from, size_t to) {
  float peak = 0;
  for (size_t i = from; i < to; ++i) {
    peak = std::max(peak, std::abs(samples[i]));
  }
  return peak;
}

TEST(MixLimiterTest, NoSampleEverPassesTheCeilingHoweverLoudTheSum) {
  // Peaks of a sum of music and effects: just over the ceiling, twice and
  // five times full scale; processed in device-sized buffers.
  for (const float peak : {0.95f, 2.0f, 5.0f}) {
    std::vector<float> samples = stereoSine(peak, 0.5f, 1.0);
    MixLimiter limiter(kRate, 2);
    for (size_t at = 0; at < samples.size(); at += 2048) {
      limiter.process(samples.data() + at, std::min<size_t>(2048, samples.size() - at));
    }
    EXPECT_LE(peakOf(samples, 0, samples.size()), MixLimiter::kCeiling) << "peak " << peak;
    // Limited, yet not crushed: the loudest stretch stays near the ceiling.
    EXPECT_GE(peakOf(samples, samples.size() / 2, samples.size()), MixLimiter::kCeiling * 0.9f)
        << "peak " << peak;
  }
}

TEST(MixLimiterTest, AMixUnderTheCeilingPassesUntouched) {
  const std::vector<float> original = stereoSine(0.85f, 1.0f, 0.5);
  std::vector<float> samples = original;
  MixLimiter limiter(kRate, 2);
  limiter.process(samples.data(), samples.size());
  EXPECT_EQ(samples, original);
  EXPECT_EQ(limiter.getGain(), 1.0f);
}

TEST(MixLimiterTest, BothSidesShareOneGainAndItRecoversAfterTheLoudMoment) {
  // A loud half second (twice full scale), then a quiet one.
  std::vector<float> samples = stereoSine(2.0f, 0.5f, 0.5);
  const size_t loudEnd = samples.size();
  const std::vector<float> quiet = stereoSine(0.3f, 0.5f, 0.5);
  samples.insert(samples.end(), quiet.begin(), quiet.end());
  const std::vector<float> original = samples;
  MixLimiter limiter(kRate, 2);
  limiter.process(samples.data(), samples.size());
  for (size_t i = 0; i < samples.size(); i += 2) {
    if (original[i] != 0.0f) {
      ASSERT_NEAR(samples[i + 1] / samples[i], 0.5f, 1e-4f) << "frame " << i / 2 << ": the image moved";
    }
  }
  // 0.4 s after the loud moment (five release times) the quiet part is back to full level.
  const size_t recovered = loudEnd + static_cast<size_t>(0.4 * kRate) * 2;
  EXPECT_NEAR(peakOf(samples, recovered, samples.size()), 0.3f, 0.01f);
  EXPECT_GT(limiter.getGain(), 0.99f);
}

}  // namespace
}  // namespace pw
