// What a child hears of the built sounds together: the voices' pitch and level, the music loops' length and
// steadiness, no clipped sample in any file, every voice well above the music it is spoken over at the
// default volumes, and the real player's output at both sliders full staying under full scale.
// Every figure is printed, so a run of this test is also the sound report.
#include <SDL.h>
#include <gtest/gtest.h>
// sound_assets_test.cpp holds the decoder itself.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/file_utils.hpp"
#include "engine/services/mix_bus.hpp"
#include "engine/services/mix_limiter.hpp"
#include "engine/services/sdl_mixer_audio_player.hpp"

namespace {

namespace fs = std::filesystem;

// The stored volumes a new player starts with (music and sound sliders at the middle).
constexpr float kDefaultMusicVolume = 0.5f;
constexpr float kDefaultSoundVolume = 0.5f;
// A voice must stand this far above the music, in this share of its 100 ms windows.
constexpr double kVoiceOverMusicDb = 10.0;
constexpr double kVoiceOverMusicShare = 0.95;

struct SoundFile {
  std::string kind;  // voice, effect or music
  std::string path;  // under the asset root
};

struct Sound {
  std::string path;
  int rate = 0;
  int channels = 0;
  std::vector<float> mono;  // the channels averaged, -1..1
  int clipped = 0;          // samples at full scale, on any channel
  float peak = 0;           // on any channel
  [[nodiscard]] double getSeconds() const { return static_cast<double>(mono.size()) / rate; }
};

std::string assetRoot() { return KAVROLIN_ASSET_ROOT_DIR; }

std::vector<SoundFile> readSoundList() {
  std::vector<SoundFile> files;
  std::ifstream in(std::string(KAVROLIN_ASSET_WORK_DIR) + "/sound/sounds.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    SoundFile f;
    if (std::getline(fields, f.kind, '\t') && std::getline(fields, f.path, '\t')) {
      files.push_back(f);
    }
  }
  return files;
}

std::optional<Sound> decode(const std::string& path) {
  int channels = 0;
  int rate = 0;
  short* output = nullptr;
  const int frames =
      stb_vorbis_decode_filename((assetRoot() + "/" + path).c_str(), &channels, &rate, &output);
  if (frames <= 0 || output == nullptr || channels <= 0) {
    std::free(output);
    return std::nullopt;
  }
  Sound s;
  s.path = path;
  s.rate = rate;
  s.channels = channels;
  s.mono.resize(static_cast<size_t>(frames));
  for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
    float sum = 0;
    for (size_t c = 0; c < static_cast<size_t>(channels); ++c) {
      const short v = output[i * static_cast<size_t>(channels) + c];
      s.clipped += (v >= 32767 || v <= -32767) ? 1 : 0;
      s.peak = std::max(s.peak, std::abs(v / 32768.0f));
      sum += v / 32768.0f;
    }
    s.mono[i] = sum / static_cast<float>(channels);
  }
  std::free(output);
  return s;
}

double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

double rmsOf(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) {
    const double v = s[i % s.size()];
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(std::max<size_t>(count, 1)));
}

// The RMS of consecutive windows of the given length (the last partial window dropped); wrapping around
// the end when the sound is a loop.
std::vector<double> windowRms(const Sound& s, double seconds, bool loop) {
  const auto window = static_cast<size_t>(seconds * s.rate);
  std::vector<double> levels;
  const size_t end = loop ? s.mono.size() : s.mono.size() - std::min(s.mono.size(), window - 1);
  for (size_t at = 0; at < end; at += window) {
    levels.push_back(rmsOf(s.mono, at, window));
  }
  return levels;
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

struct Pitch {
  double medianHz = 0;
  double rangeSemitones = 0;  // from the 10th to the 90th percentile
  size_t voicedFrames = 0;
};

// A plain autocorrelation pitch tracker: 40 ms frames every 10 ms, voiced where the wave repeats closely
// (normalised correlation of at least 0.6) between 70 and 500 Hz. The shortest period that correlates
// nearly as well as the best one wins, so a voice is never read an octave too low.
Pitch measurePitch(const Sound& s) {
  const auto frame = static_cast<size_t>(0.04 * s.rate);
  const auto hop = static_cast<size_t>(0.01 * s.rate);
  const auto minLag = static_cast<size_t>(s.rate / 500);
  const auto maxLag = static_cast<size_t>(s.rate / 70);
  const double gate = rmsOf(s.mono, 0, s.mono.size()) * std::pow(10.0, -15.0 / 20.0);
  std::vector<double> hz;
  std::vector<double> corr(maxLag + 1);
  for (size_t at = 0; at + frame + maxLag < s.mono.size(); at += hop) {
    if (rmsOf(s.mono, at, frame) < gate) {
      continue;
    }
    const float* x = s.mono.data() + at;
    double best = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
      double xy = 0;
      double xx = 0;
      double yy = 0;
      for (size_t n = 0; n < frame; ++n) {
        xy += static_cast<double>(x[n]) * x[n + lag];
        xx += static_cast<double>(x[n]) * x[n];
        yy += static_cast<double>(x[n + lag]) * x[n + lag];
      }
      corr[lag] = xy / std::sqrt(std::max(xx * yy, 1e-12));
      best = std::max(best, corr[lag]);
    }
    if (best < 0.6) {
      continue;
    }
    for (size_t lag = minLag + 1; lag < maxLag; ++lag) {
      if (corr[lag] >= 0.9 * best && corr[lag] >= corr[lag - 1] && corr[lag] >= corr[lag + 1]) {
        // The peak between samples, from the parabola through its neighbours.
        const double a = corr[lag - 1];
        const double b = corr[lag];
        const double c = corr[lag + 1];
        const double denominator = a - 2 * b + c;
        const double shift = denominator != 0 ? 0.5 * (a - c) / denominator : 0;
        hz.push_back(s.rate / (static_cast<double>(lag) + shift));
        break;
      }
    }
  }
  Pitch p;
  p.voicedFrames = hz.size();
  if (!hz.empty()) {
    p.medianHz = quantile(hz, 0.5);
    p.rangeSemitones = 12.0 * std::log2(quantile(hz, 0.9) / quantile(hz, 0.1));
  }
  return p;
}

// How far the player lowers the music under a voice of the given length, per 100 ms window from the
// voice's start (as an amplitude gain): the player's own output stage run on a steady tone, buffer by
// buffer as the device asks for them.
std::vector<double> musicGainUnderVoice(double seconds) {
  constexpr int kRate = 44100;
  constexpr size_t kBuffer = 1024;
  constexpr float kMusic = 0.5f;  // under full scale, so that the limiter stays out of it
  pw::MixBus bus(kRate, 1, 1);
  bus.setDucks(0, true);
  const auto frames = static_cast<size_t>(seconds * kRate);
  const size_t window = kRate / 10;
  std::vector<double> sums(frames / window + 1, 0.0);
  const std::vector<float> voice(kBuffer, 0.0f);  // only that it sounds matters
  std::vector<float> mix(kBuffer);
  for (size_t at = 0; at < frames; at += kBuffer) {
    const size_t count = std::min(kBuffer, frames - at);
    bus.addEffect(0, voice.data(), count, 1.0f);
    std::fill(mix.begin(), mix.end(), kMusic);
    bus.finish(mix.data(), mix.size());
    for (size_t i = 0; i < count; ++i) {
      const double gain = mix[i] / kMusic;
      sums[(at + i) / window] += gain * gain;
    }
  }
  std::vector<double> gains;
  for (const double sum : sums) {
    gains.push_back(std::sqrt(sum / static_cast<double>(window)));
  }
  return gains;
}

class SoundMixTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const SoundFile& f : readSoundList()) {
      auto decoded = decode(f.path);
      if (!decoded) {
        undecoded_.push_back(f.path);
        continue;
      }
      (f.kind == "voice" ? voices_ : f.kind == "music" ? music_ : effects_).push_back(std::move(*decoded));
    }
  }
  void SetUp() override {
    ASSERT_TRUE(undecoded_.empty()) << undecoded_.front() << " does not decode";
    ASSERT_GE(voices_.size(), 12u) << "no sound list; build the target kavrolin_assets first";
    ASSERT_EQ(music_.size(), 2u);
  }
  static std::vector<std::string> undecoded_;
  static std::vector<Sound> voices_;
  static std::vector<Sound> music_;
  static std::vector<Sound> effects_;
};
std::vector<std::string> SoundMixTest::undecoded_;
std::vector<Sound> SoundMixTest::voices_;
std::vector<Sound> SoundMixTest::music_;
std::vector<Sound> SoundMixTest::effects_;

TEST_F(SoundMixTest, NoFileHasAClippedSample) {
  for (const auto* group : {&voices_, &music_, &effects_}) {
    for (const Sound& s : *group) {
      std::printf("%-48s peak %6.2f dBFS, %d samples at full scale\n", s.path.c_str(), toDb(s.peak),
                  s.clipped);
      EXPECT_EQ(s.clipped, 0) << s.path;
      EXPECT_LT(toDb(s.peak), -0.5) << s.path;
    }
  }
}

// A woman's or a young voice, with the rise and fall of friendly speech rather than a monotone, at one
// level for all of them.
TEST_F(SoundMixTest, VoicesSpeakHighAndLivelyAtOneLevel) {
  std::vector<double> medians;
  for (const Sound& v : voices_) {
    const Pitch p = measurePitch(v);
    const double level = toDb(rmsOf(v.mono, 0, v.mono.size()));
    std::printf("%-48s pitch median %5.0f Hz, range %4.1f semitones (%zu voiced frames), %6.2f dB RMS\n",
                v.path.c_str(), p.medianHz, p.rangeSemitones, p.voicedFrames, level);
    EXPECT_GE(p.voicedFrames, 10u) << v.path;
    EXPECT_GE(p.medianHz, 200.0) << v.path;
    EXPECT_LE(p.medianHz, 350.0) << v.path;
    medians.push_back(p.medianHz);
    EXPECT_NEAR(level, -15.0, 1.5) << v.path;
  }
  // Across all the sentences the voice moves, not only within each one.
  const double spread = 12.0 * std::log2(quantile(medians, 1.0) / quantile(medians, 0.0));
  std::printf("voices: median pitch %.0f Hz, sentence medians spread over %.1f semitones\n",
              quantile(medians, 0.5), spread);
  std::vector<double> ranges;
  for (const Sound& v : voices_) {
    ranges.push_back(measurePitch(v).rangeSemitones);
  }
  std::printf("voices: median range within a sentence %.1f semitones\n", quantile(ranges, 0.5));
  EXPECT_GE(quantile(ranges, 0.5), 4.0);
}

// At least a minute of music before it repeats, and no hole in it: no 400 ms stretch (across the loop
// point too) falls more than 6 dB below the loop's typical level.
TEST_F(SoundMixTest, MusicLoopsLastAMinuteWithoutADip) {
  for (const Sound& m : music_) {
    const std::vector<double> levels = windowRms(m, 0.4, true);
    const double typical = quantile(levels, 0.5);
    const auto lowest = std::min_element(levels.begin(), levels.end());
    const double dip = toDb(typical) - toDb(*lowest);
    const double at = 0.4 * static_cast<double>(lowest - levels.begin());
    // The windows again, shifted by half a window, so that a short hole is not split between two.
    std::vector<float> shifted(m.mono.begin() + m.rate / 5, m.mono.end());
    shifted.insert(shifted.end(), m.mono.begin(), m.mono.begin() + m.rate / 5);
    const Sound half{m.path, m.rate, m.channels, shifted, 0, 0};
    const std::vector<double> halfLevels = windowRms(half, 0.4, true);
    const double halfDip = toDb(typical) - toDb(*std::min_element(halfLevels.begin(), halfLevels.end()));
    std::printf("%-24s %.3f s loop, %6.2f dB RMS, deepest dip %.1f dB at %.1f s (%.1f dB shifted)\n",
                m.path.c_str(), m.getSeconds(), toDb(rmsOf(m.mono, 0, m.mono.size())), dip, at, halfDip);
    EXPECT_GE(m.getSeconds(), 60.0) << m.path;
    EXPECT_LE(m.getSeconds(), 60.01) << m.path;
    EXPECT_LE(dip, 6.0) << m.path << " dips at " << at << " s";
    EXPECT_LE(halfDip, 6.0) << m.path;
  }
}

// Every voice against both loops (a voice may start at any moment of either), at the default volumes and
// with the music lowered as the player lowers it under a voice: in the 100 ms windows where the voice is
// sounding (within 20 dB of its own level), the voice stands at least 10 dB above the music in 95 % of
// them, counted over every start in the loop.
TEST_F(SoundMixTest, EveryVoiceStandsWellAboveTheMusicAtTheDefaultVolumes) {
  for (const Sound& m : music_) {
    ASSERT_EQ(m.rate, 44100) << m.path;
    // The music's 100 ms levels on a 100 ms grid; a voice starts on any grid point.
    const std::vector<double> music = windowRms(m, 0.1, true);
    double worstShare = 1;
    std::string worstVoice;
    std::vector<double> allRatios;
    for (const Sound& v : voices_) {
      const std::vector<double> voice = windowRms(v, 0.1, false);
      const std::vector<double> ducked = musicGainUnderVoice(v.getSeconds());
      const double gate = rmsOf(v.mono, 0, v.mono.size()) * std::pow(10.0, -20.0 / 20.0);
      size_t above = 0;
      size_t counted = 0;
      for (size_t start = 0; start < music.size(); ++start) {
        for (size_t w = 0; w < voice.size(); ++w) {
          if (voice[w] < gate) {
            continue;
          }
          const double ratio = toDb(voice[w] * kDefaultSoundVolume) -
                               toDb(music[(start + w) % music.size()] * ducked[w] * kDefaultMusicVolume);
          allRatios.push_back(ratio);
          ++counted;
          above += ratio >= kVoiceOverMusicDb ? 1 : 0;
        }
      }
      ASSERT_GT(counted, 0u) << v.path;
      const double share = static_cast<double>(above) / static_cast<double>(counted);
      if (share < worstShare) {
        worstShare = share;
        worstVoice = v.path;
      }
      EXPECT_GE(share, kVoiceOverMusicShare) << v.path << " over " << m.path;
    }
    std::printf(
        "over %s: voice above music by %.1f dB in the median window, %.1f dB in the 5th percentile; "
        "the fewest windows 10 dB above: %.1f %% (%s)\n",
        m.path.c_str(), quantile(allRatios, 0.5), quantile(allRatios, 0.05), 100 * worstShare,
        worstVoice.c_str());
  }
}

// The real player, both sliders full, the louder loop with the loudest voice and two effects at once: what
// the sound card would get stays under full scale. The SDL disk driver writes the player's output to a file.
TEST_F(SoundMixTest, TheFullVolumeMixStaysUnderFullScale) {
  // What the files add up to before the player's limiter: music, voice and effect peaks lined up.
  float loudestVoice = 0;
  std::string voicePath;
  for (const Sound& v : voices_) {
    if (v.peak > loudestVoice) {
      loudestVoice = v.peak;
      voicePath = v.path;
    }
  }
  float loudestMusic = 0;
  std::string musicPath;
  for (const Sound& m : music_) {
    if (m.peak >= loudestMusic) {
      loudestMusic = m.peak;
      musicPath = m.path;
    }
  }
  std::printf(
      "peaks at full volume before the limiter: music %.2f + voice %.2f + effects = up to %+.1f dBFS\n",
      loudestMusic, loudestVoice, toDb(loudestMusic + loudestVoice + 2 * 0.708));

  const fs::path output = fs::temp_directory_path() / ("kavrolin_mix_" + std::to_string(::getpid()) + ".raw");
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const std::string oldDriver = driver ? driver : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  pw::FileUtils::setAssetRoot(assetRoot());
  {
    pw::SdlMixerAudioPlayer player;
    player.setBackgroundMusicVolume(1.0f);
    player.setEffectsVolume(1.0f);
    player.playBackgroundMusic(musicPath, true);
    ASSERT_TRUE(player.isDeviceOpen()) << SDL_GetError();
    player.playEffect(voicePath);
    player.playEffect("sfx/motor_loop.ogg", true);
    player.playEffect("sfx/nubruk.ogg");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    player.end();
  }
  pw::FileUtils::setAssetRoot("");
  setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
  unsetenv("SDL_DISKAUDIOFILE");

  std::ifstream in(output, std::ios::binary);
  std::vector<float> samples;
  float value = 0;
  while (in.read(reinterpret_cast<char*>(&value), sizeof value)) {
    samples.push_back(value);
  }
  fs::remove(output);
  ASSERT_GT(samples.size(), 44100u) << "the disk driver wrote under half a second of stereo";
  float peak = 0;
  for (const float s : samples) {
    peak = std::max(peak, std::abs(s));
  }
  std::printf("the player's output at both sliders full: peak %+.2f dBFS over %.1f s\n", toDb(peak),
              static_cast<double>(samples.size()) / 2 / 44100);
  EXPECT_LE(peak, pw::MixLimiter::kCeiling + 1e-4f);
  EXPECT_GE(peak, 0.5f) << "the player's output is strangely quiet";
}

}  // namespace
