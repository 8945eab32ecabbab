// Every built sound: it decodes (with our own decoder and with the engine's player library), it has the
// format and length its kind needs, voices fit the time their screen gives them, effects share one
// loudness, the music loops without a jump, and the voices stand clearly above the music they are spoken
// over.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SoundEntry {
  std::string kind;  // voice, effect or music
  std::string path;  // relative to the asset root
  double maxSeconds = 0;
};

struct Decoded {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // first channel, -1..1
  [[nodiscard]] double getSeconds() const { return static_cast<double>(samples.size()) / rate; }
};

std::string assetRoot() { return KAVROLIN_ASSET_ROOT_DIR; }

std::vector<SoundEntry> readSoundList() {
  std::vector<SoundEntry> entries;
  std::ifstream in(std::string(KAVROLIN_ASSET_WORK_DIR) + "/sound/sounds.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    SoundEntry e;
    std::string max;
    if (std::getline(fields, e.kind, '\t') && std::getline(fields, e.path, '\t') &&
        std::getline(fields, max)) {
      e.maxSeconds = std::atof(max.c_str());
      entries.push_back(e);
    }
  }
  return entries;
}

std::optional<Decoded> decode(const std::string& path) {
  int channels = 0;
  int rate = 0;
  short* output = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &output);
  if (frames <= 0 || output == nullptr)
    return std::nullopt;
  Decoded d;
  d.channels = channels;
  d.rate = rate;
  d.samples.resize(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    d.samples[static_cast<size_t>(i)] =
        output[static_cast<size_t>(i) * static_cast<size_t>(channels)] / 32768.0f;
  }
  std::free(output);
  return d;
}

double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

double peakDb(const Decoded& d) {
  float peak = 0;
  for (const float s : d.samples)
    peak = std::max(peak, std::abs(s));
  return toDb(peak);
}

// The loudest 50 ms stretch, as RMS in dBFS: what the build levels every effect to.
double loudnessDb(const Decoded& d) {
  const size_t window = static_cast<size_t>(d.rate / 20);
  double best = 0;
  for (size_t start = 0; start + window <= d.samples.size(); start += window / 2) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i)
      sum += static_cast<double>(d.samples[i]) * d.samples[i];
    best = std::max(best, std::sqrt(sum / static_cast<double>(window)));
  }
  return toDb(best);
}

// The RMS level of a whole file in dBFS, every channel counted: how loud a music loop or a voice sounds as
// a whole.
std::optional<double> rmsDb(const std::string& path) {
  int channels = 0;
  int rate = 0;
  short* output = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &output);
  if (frames <= 0 || output == nullptr)
    return std::nullopt;
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
  double sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const double s = output[i] / 32768.0;
    sum += s * s;
  }
  std::free(output);
  return toDb(std::sqrt(sum / static_cast<double>(count)));
}

class SoundAssetsTest : public testing::Test {
 protected:
  void SetUp() override {
    entries_ = readSoundList();
    ASSERT_FALSE(entries_.empty()) << "no sound list; build the target kavrolin_assets first";
  }
  std::vector<SoundEntry> entries_;
};

TEST_F(SoundAssetsTest, EverySoundTheScreensNameIsBuilt) {
  const char* const required[] = {"sfx/theme.ogg",
                                  "sfx/gameplay.ogg",
                                  "sfx/touch.ogg",
                                  "sfx/benar.ogg",
                                  "sfx/cheer.ogg",
                                  "sfx/drop.ogg",
                                  "sfx/starhit1.ogg",
                                  "sfx/starhit2.ogg",
                                  "sfx/starhit3.ogg",
                                  "sfx/woohoo.ogg",
                                  "sfx/transportasi_mobil1.ogg",
                                  "sfx/bye.ogg",
                                  "sfx/koin.ogg",
                                  "sfx/bintang.ogg",
                                  "sfx/nubruk.ogg",
                                  "sfx/motor_loop.ogg",
                                  "sfx/motor_belok.ogg",
                                  "sfx/voices_id/title_bermain_berkendara_motor.ogg",
                                  "splash/sfx/tirvostudio.ogg",
                                  "sfx/voices_id/salah.ogg",
                                  "sfx/voices_id/true1.ogg",
                                  "sfx/voices_id/true2.ogg",
                                  "sfx/voices_id/true3.ogg",
                                  "sfx/voices_id/true4.ogg",
                                  "sfx/voices_id/quorvi.ogg",
                                  "sfx/voices_id/title.ogg",
                                  "sfx/voices_id/title_sub.ogg",
                                  "sfx/voices_id/title_pilih_bermain.ogg",
                                  "sfx/voices_id/title_bermain_memisahkan.ogg",
                                  "sfx/voices_id/title_bermain_memisahkan_ins.ogg",
                                  "sfx/voices_id/tertinggi.ogg",
                                  "sfx/naik.ogg",
                                  "sfx/voices_id/title_pilih_belajar.ogg",
                                  "sfx/voices_id/title_check_mobil.ogg",
                                  "sfx/voices_id/title_check_motor.ogg",
                                  "fonts/Dimbo.ttf",
                                  "splash/fonts/glenbold.ttf"};
  for (const char* name : required) {
    EXPECT_TRUE(fs::is_regular_file(assetRoot() + "/" + name)) << name;
  }
}

TEST_F(SoundAssetsTest, VoicesAreMonoAndFitTheirTime) {
  int voices = 0;
  for (const SoundEntry& e : entries_) {
    if (e.kind != "voice")
      continue;
    ++voices;
    const auto d = decode(assetRoot() + "/" + e.path);
    ASSERT_TRUE(d) << e.path << " does not decode";
    EXPECT_EQ(d->channels, 1) << e.path;
    EXPECT_TRUE(d->rate == 22050 || d->rate == 44100) << e.path << " at " << d->rate << " Hz";
    EXPECT_LE(d->getSeconds(), e.maxSeconds) << e.path;
    EXPECT_GE(d->getSeconds(), 0.2) << e.path << " is nearly empty";
    // Voices are levelled by loudness (one RMS level), so a dense one peaks a few dB lower than a sparse one.
    EXPECT_GT(peakDb(*d), -6.0) << e.path << " is far too quiet";
    EXPECT_LE(peakDb(*d), 0.0) << e.path;
  }
  EXPECT_GE(voices, 12);
}

TEST_F(SoundAssetsTest, EffectsAreShortMonoUnclippedAndEquallyLoud) {
  for (const SoundEntry& e : entries_) {
    if (e.kind != "effect")
      continue;
    const auto d = decode(assetRoot() + "/" + e.path);
    ASSERT_TRUE(d) << e.path << " does not decode";
    EXPECT_EQ(d->channels, 1) << e.path;
    EXPECT_EQ(d->rate, 44100) << e.path;
    const bool jingle = e.path.starts_with("splash/");
    EXPECT_GE(d->getSeconds(), jingle ? 1.5 : 0.1) << e.path;
    EXPECT_LE(d->getSeconds(), jingle ? 2.5 : 1.5) << e.path;
    // The encoder may overshoot the -3 dBFS the build sets by a fraction of a dB.
    EXPECT_LE(peakDb(*d), -2.5) << e.path;
    EXPECT_GE(peakDb(*d), -7.0) << e.path;
    EXPECT_NEAR(loudnessDb(*d), -13.0, 3.0) << e.path;
  }
}

TEST_F(SoundAssetsTest, MusicLoopsWithoutAJump) {
  int tunes = 0;
  for (const SoundEntry& e : entries_) {
    if (e.kind != "music")
      continue;
    ++tunes;
    const auto d = decode(assetRoot() + "/" + e.path);
    ASSERT_TRUE(d) << e.path << " does not decode";
    EXPECT_EQ(d->rate, 44100) << e.path;
    EXPECT_GE(d->getSeconds(), 30.0) << e.path;
    EXPECT_LE(d->getSeconds(), 60.0) << e.path;
    // Across the loop point the wave moves no more than it does from one sample to the next anywhere in
    // the first second, and neither side of it falls silent (a gap would be heard at every loop).
    const std::vector<float>& s = d->samples;
    float largestStep = 0;
    for (size_t i = 1; i < static_cast<size_t>(d->rate); ++i)
      largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << e.path;
    const size_t tenth = static_cast<size_t>(d->rate / 10);
    Decoded head{1, d->rate, std::vector<float>(s.begin(), s.begin() + static_cast<long>(tenth))};
    Decoded tail{1, d->rate, std::vector<float>(s.end() - static_cast<long>(tenth), s.end())};
    EXPECT_GT(loudnessDb(head), -40.0) << e.path << " starts with a gap";
    EXPECT_GT(loudnessDb(tail), -40.0) << e.path << " ends with a gap";
  }
  EXPECT_EQ(tunes, 2);
}

// An effect the game plays looping (its name ends in "_loop") runs from its end into its start without a
// click: across the loop point the wave moves no more than it does from one sample to the next within it.
TEST_F(SoundAssetsTest, LoopingEffectsLoopWithoutAClick) {
  int loops = 0;
  for (const SoundEntry& e : entries_) {
    if (e.kind != "effect" || !e.path.ends_with("_loop.ogg"))
      continue;
    ++loops;
    const auto d = decode(assetRoot() + "/" + e.path);
    ASSERT_TRUE(d) << e.path << " does not decode";
    const std::vector<float>& s = d->samples;
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
      largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << e.path;
    // Nor does it fade at either end, which would be heard as a dip at every lap.
    const size_t tenth = static_cast<size_t>(d->rate / 10);
    Decoded head{1, d->rate, std::vector<float>(s.begin(), s.begin() + static_cast<long>(tenth))};
    Decoded tail{1, d->rate, std::vector<float>(s.end() - static_cast<long>(tenth), s.end())};
    EXPECT_NEAR(loudnessDb(head), loudnessDb(tail), 1.5) << e.path;
    EXPECT_NEAR(loudnessDb(head), loudnessDb(*d), 3.0) << e.path;
  }
  EXPECT_EQ(loops, 1);
}

// The menu's voices play over "theme" and the sorting game's over "gameplay", both at the volumes the
// player set, so the files themselves must hold the balance: one loudness for both loops, so that going
// from a menu into a game does not change how loud the music is, and every voice well above it.
TEST_F(SoundAssetsTest, BothMusicLoopsShareOneLoudnessAndEveryVoiceStandsWellAboveIt) {
  constexpr double kVoiceOverMusicDb = 6.0;
  std::vector<std::pair<std::string, double>> music;
  std::vector<std::pair<std::string, double>> voices;
  for (const SoundEntry& e : entries_) {
    if (e.kind != "music" && e.kind != "voice")
      continue;
    const auto level = rmsDb(assetRoot() + "/" + e.path);
    ASSERT_TRUE(level) << e.path << " does not decode";
    (e.kind == "music" ? music : voices).emplace_back(e.path, *level);
    std::cout << e.path << ": " << *level << " dB RMS\n";
  }
  ASSERT_EQ(music.size(), 2u);
  ASSERT_GE(voices.size(), 12u);
  const auto [quieter, louder] = std::minmax(music[0].second, music[1].second);
  EXPECT_LE(louder - quieter, 1.0) << music[0].first << " at " << music[0].second << " dB, " << music[1].first
                                   << " at " << music[1].second << " dB";
  // Under the voices, yet not so soft that it is no longer heard.
  EXPECT_GE(quieter, -26.0);
  for (const auto& [path, level] : voices) {
    EXPECT_GE(level - louder, kVoiceOverMusicDb)
        << path << " at " << level << " dB RMS, the music at " << louder;
  }
}

TEST_F(SoundAssetsTest, TheEnginesPlayerLibraryLoadsEverySound) {
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  Mix_Init(MIX_INIT_OGG);
  for (const SoundEntry& e : entries_) {
    const std::string path = assetRoot() + "/" + e.path;
    if (e.kind == "music") {
      Mix_Music* music = Mix_LoadMUS(path.c_str());
      EXPECT_NE(music, nullptr) << e.path << ": " << Mix_GetError();
      if (music != nullptr)
        Mix_FreeMusic(music);
    } else {
      Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
      EXPECT_NE(chunk, nullptr) << e.path << ": " << Mix_GetError();
      if (chunk != nullptr)
        Mix_FreeChunk(chunk);
    }
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
