#include "engine/services/sdl_mixer_audio_player.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/base/log.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/log_lines.hpp"
#include "engine/services/temp_folder.hpp"

namespace pw {
namespace {

bool makeTone(const std::string& path, double seconds) {
  const std::string command =
      "sox -q -n -r 22050 -c 1 '" + path + "' synth " + std::to_string(seconds) + " sine 440 2>/dev/null";
  return std::system(command.c_str()) == 0 && std::filesystem::file_size(path) > 0;
}

template <typename Predicate>
bool waitFor(Predicate done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class SdlMixerAudioPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "sox is not installed; cannot make an Ogg file";
    }
    FileUtils::setAssetRoot(_temp.path());
    std::filesystem::create_directories(_temp.file("sfx"));
    ASSERT_TRUE(makeTone(_temp.file("sfx/blip.ogg"), 0.15));
    ASSERT_TRUE(makeTone(_temp.file("sfx/theme.ogg"), 2.0));
  }
  void TearDown() override { FileUtils::setAssetRoot(""); }

  test::TempFolder _temp;
};

TEST_F(SdlMixerAudioPlayerTest, PlaysAnOggEffectToItsEndOnTheDummyDriver) {
  SdlMixerAudioPlayer player;
  EXPECT_FALSE(player.isDeviceOpen()) << "the device opens lazily";
  const int id = player.playEffect("sfx/blip.ogg");
  ASSERT_TRUE(player.isDeviceOpen());
  ASSERT_GE(id, 0);
  EXPECT_TRUE(player.isEffectPlaying(id));
  // The dummy driver consumes samples in real time: a 0.15 s sound ends.
  EXPECT_TRUE(waitFor([&] { return !player.isEffectPlaying(id); }, std::chrono::seconds(3)));

  const int looped = player.playEffect("sfx/blip.ogg", true, 1.0f, 0.5f, 0.5f);
  EXPECT_GT(looped, id);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(player.isEffectPlaying(looped)) << "a looping effect keeps playing";
  player.stopEffect(id);  // a finished id must not stop the channel's new sound
  EXPECT_TRUE(player.isEffectPlaying(looped));
  player.stopEffect(looped);
  EXPECT_FALSE(player.isEffectPlaying(looped));

  const int again = player.playEffect("sfx/blip.ogg", true);
  player.unloadEffect("sfx/blip.ogg");
  EXPECT_FALSE(player.isEffectPlaying(again));
  player.end();
  EXPECT_FALSE(player.isDeviceOpen());
}

// Quick taps on a long sound (or a headless run's fast clock) can keep every
// channel busy: the newest sound still plays, in place of the oldest one
// that plays once, and the log says so once.
TEST_F(SdlMixerAudioPlayerTest, WhenEveryChannelIsBusyTheOldestOneShotSoundMakesWay) {
  test::LogLines log;
  SdlMixerAudioPlayer player;
  const int looped = player.playEffect("sfx/theme.ogg", true);
  ASSERT_GE(looped, 0);
  std::vector<int> ids;
  for (int i = 0; i < 40; ++i) {
    ids.push_back(player.playEffect("sfx/theme.ogg"));
    ASSERT_GE(ids.back(), 0) << "sound " << i;
    EXPECT_TRUE(player.isEffectPlaying(ids.back())) << "sound " << i;
  }
  EXPECT_TRUE(player.isEffectPlaying(looped)) << "a loop never makes way";
  // 32 channels: the loop and the newest 31 play, the first 9 made way in order.
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(player.isEffectPlaying(ids[i]), i >= 9) << "sound " << i;
  }
  EXPECT_EQ(log.count("channels busy"), 1u);
  player.end();
}

TEST_F(SdlMixerAudioPlayerTest, MusicPlaysPausesResumesAndStops) {
  SdlMixerAudioPlayer player;
  player.setBackgroundMusicVolume(0.4f);
  player.playBackgroundMusic("sfx/theme.ogg", true);
  EXPECT_TRUE(player.isBackgroundMusicPlaying());
  EXPECT_EQ(player.getBackgroundMusicVolume(), 0.4f);
  player.pauseBackgroundMusic();
  EXPECT_FALSE(player.isBackgroundMusicPlaying());
  player.resumeBackgroundMusic();
  EXPECT_TRUE(player.isBackgroundMusicPlaying());
  player.stopBackgroundMusic();
  EXPECT_FALSE(player.isBackgroundMusicPlaying());
  player.playBackgroundMusic("sfx/theme.ogg", false);  // the kept track plays again
  EXPECT_TRUE(player.isBackgroundMusicPlaying());
  player.setEffectsVolume(1.7f);
  EXPECT_EQ(player.getEffectsVolume(), 1.0f);
}

// Listens to what the mixer sends to the (dummy) device: the loudest sample
// per side since the last reset.
class OutputMeter {
 public:
  OutputMeter() { Mix_SetPostMix(&OutputMeter::listen, this); }
  ~OutputMeter() { Mix_SetPostMix(nullptr, nullptr); }
  OutputMeter(const OutputMeter&) = delete;
  OutputMeter& operator=(const OutputMeter&) = delete;

  // Lets the mixer fill a few buffers, then returns the peaks they held.
  // Counting buffers, not time, keeps this right on a slow, busy machine.
  std::pair<int, int> measure() {
    waitForBuffers(2);  // buffers mixed before the last change are past
    _left = 0;
    _right = 0;
    waitForBuffers(6);
    return {_left.load(), _right.load()};
  }

 private:
  void waitForBuffers(int count) {
    const int target = _buffers.load() + count;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (_buffers.load() < target && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  static void listen(void* self, Uint8* stream, int length) {
    auto* meter = static_cast<OutputMeter*>(self);
    // The mixer runs in float samples; the peaks are counted in 16-bit steps.
    const auto* samples = reinterpret_cast<const float*>(stream);
    const int count = length / static_cast<int>(sizeof(float));
    for (int i = 0; i + 1 < count; i += 2) {
      meter->_left =
          std::max(meter->_left.load(), static_cast<int>(std::lround(std::abs(samples[i]) * 32767.0f)));
      meter->_right =
          std::max(meter->_right.load(), static_cast<int>(std::lround(std::abs(samples[i + 1]) * 32767.0f)));
    }
    ++meter->_buffers;
  }
  std::atomic<int> _left{0};
  std::atomic<int> _right{0};
  std::atomic<int> _buffers{0};
};

TEST_F(SdlMixerAudioPlayerTest, VolumesAndPanApplyToWhatIsAlreadyPlaying) {
  SdlMixerAudioPlayer player;
  player.preloadEffect("sfx/blip.ogg");
  ASSERT_TRUE(player.isDeviceOpen());
  OutputMeter meter;
  const int id = player.playEffect("sfx/blip.ogg", true);
  ASSERT_GE(id, 0);
  const auto [loudLeft, loudRight] = meter.measure();
  EXPECT_GT(loudLeft, 5000);
  EXPECT_GT(loudRight, 5000);

  player.setEffectsVolume(0.0f);
  EXPECT_EQ(meter.measure(), std::make_pair(0, 0)) << "the playing effect is silenced at once";
  player.setEffectsVolume(0.5f);
  const auto [halfLeft, halfRight] = meter.measure();
  EXPECT_NEAR(halfLeft, loudLeft / 2.0, loudLeft / 8.0);
  EXPECT_NEAR(halfRight, loudRight / 2.0, loudRight / 8.0);
  player.stopEffect(id);

  player.setEffectsVolume(1.0f);
  player.playEffect("sfx/blip.ogg", true, 1.0f, -1.0f, 1.0f);  // hard left
  const auto [panLeft, panRight] = meter.measure();
  EXPECT_NEAR(panLeft, loudLeft, loudLeft / 8.0) << "the near side stays at full loudness";
  EXPECT_EQ(panRight, 0);
  player.stopAllEffects();
  player.playEffect("sfx/blip.ogg", true);  // a centred sound on a channel that was panned
  const auto [centreLeft, centreRight] = meter.measure();
  EXPECT_NEAR(centreLeft, loudLeft, loudLeft / 8.0);
  EXPECT_NEAR(centreRight, loudRight, loudRight / 8.0);
  player.stopAllEffects();

  player.playBackgroundMusic("sfx/theme.ogg", true);
  const auto [musicLeft, musicRight] = meter.measure();
  EXPECT_GT(musicLeft, 5000);
  player.setBackgroundMusicVolume(0.0f);
  EXPECT_EQ(meter.measure(), std::make_pair(0, 0)) << "the playing music is silenced at once";
  (void)musicRight;
}

// Both sliders full, the music and three effects at full scale together add
// up to about four times full scale; what reaches the device stays under it,
// and once they stop, the music alone is back at its own level.
TEST_F(SdlMixerAudioPlayerTest, TheMixNeverPassesFullScaleAtAnyVolume) {
  SdlMixerAudioPlayer player;
  player.preloadEffect("sfx/blip.ogg");
  ASSERT_TRUE(player.isDeviceOpen());
  OutputMeter meter;
  player.setBackgroundMusicVolume(0.25f);
  player.playBackgroundMusic("sfx/theme.ogg", true);
  const auto [quietBefore, unusedBefore] = meter.measure();
  (void)unusedBefore;
  ASSERT_GT(quietBefore, 2000);

  const int ceiling = static_cast<int>(std::lround(MixLimiter::kCeiling * 32767.0f));
  struct Case {
    float music;
    float effects;
  };
  const Case cases[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_GE(player.playEffect("sfx/blip.ogg", true), 0);
  }
  for (const Case& c : cases) {
    player.setBackgroundMusicVolume(c.music);
    player.setEffectsVolume(c.effects);
    const auto [left, right] = meter.measure();
    EXPECT_LE(left, ceiling) << "music " << c.music << ", effects " << c.effects;
    EXPECT_LE(right, ceiling) << "music " << c.music << ", effects " << c.effects;
    EXPECT_GT(left, ceiling * 3 / 4) << "the limited mix stays loud";
  }
  player.stopAllEffects();
  player.setBackgroundMusicVolume(0.25f);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the limiter lets go
  const auto [quietAfter, unusedAfter] = meter.measure();
  (void)unusedAfter;
  EXPECT_NEAR(quietAfter, quietBefore, quietBefore / 20) << "a quiet mix is not touched";
  player.end();
}

bool makeSilence(const std::string& path, double seconds) {
  const std::string command =
      "sox -q -n -r 22050 -c 1 '" + path + "' trim 0 " + std::to_string(seconds) + " 2>/dev/null";
  return std::system(command.c_str()) == 0 && std::filesystem::file_size(path) > 0;
}

// A voice (an effect from the ducking folder) lowers the music while it
// sounds and the music comes back after it; another effect leaves it alone,
// and so does a voice played with the sound slider at zero. The voice and the
// effect are silent files, so the meter hears only the music.
TEST_F(SdlMixerAudioPlayerTest, AVoiceLowersTheMusicWhileItSpeaks) {
  std::filesystem::create_directories(_temp.file("sfx/voices_id"));
  ASSERT_TRUE(makeSilence(_temp.file("sfx/voices_id/hello.ogg"), 0.8));
  ASSERT_TRUE(makeSilence(_temp.file("sfx/hush.ogg"), 0.8));
  SdlMixerAudioPlayer player;
  player.setMusicDucking("sfx/voices_id/");
  player.setBackgroundMusicVolume(0.5f);
  player.playBackgroundMusic("sfx/theme.ogg", true);
  OutputMeter meter;
  const auto [music, unused1] = meter.measure();
  ASSERT_GT(music, 5000);
  const int effect = player.playEffect("sfx/hush.ogg", true);
  const auto [underEffect, unused2] = meter.measure();
  EXPECT_NEAR(underEffect, music, music / 20) << "an effect does not lower the music";
  player.stopEffect(effect);
  player.playEffect("sfx/voices_id/hello.ogg");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // past the glide down
  const auto [underVoice, unused3] = meter.measure();
  EXPECT_NEAR(underVoice, music * MixBus::kDuckedMusicGain, music / 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the voice has ended; the music is back
  const auto [after, unused4] = meter.measure();
  EXPECT_NEAR(after, music, music / 20);
  player.setEffectsVolume(0.0f);
  player.playEffect("sfx/voices_id/hello.ogg");
  const auto [unheardVoice, unused5] = meter.measure();
  EXPECT_NEAR(unheardVoice, music, music / 20) << "a voice nobody hears does not lower the music";
  (void)unused1;
  (void)unused2;
  (void)unused3;
  (void)unused4;
  (void)unused5;
  player.end();
}

TEST_F(SdlMixerAudioPlayerTest, AMissingFilePlaysNothingAndIsLoggedOnce) {
  std::vector<std::string> lines;
  setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); }, true);
  SdlMixerAudioPlayer player;
  EXPECT_EQ(player.playEffect("sfx/missing.ogg"), -1);
  EXPECT_EQ(player.playEffect("sfx/missing.ogg"), -1);
  player.preloadEffect("sfx/missing.ogg");
  player.playBackgroundMusic("sfx/missing-music.ogg", true);
  player.playBackgroundMusic("sfx/missing-music.ogg", true);
  EXPECT_FALSE(player.isBackgroundMusicPlaying());
  setLogSink({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("sfx/missing.ogg"), std::string::npos);
  EXPECT_NE(lines[1].find("sfx/missing-music.ogg"), std::string::npos);
}

}  // namespace
}  // namespace pw
