/*
 * Checks the audio player that stands in for a real one in tests: it keeps a list of the commands
 * it was given, readable as text lines or as structured calls, and also tracks enough state to
 * answer queries. The first test compares the whole list, the second follows music, volume and
 * effect state through a sequence of commands. The last one covers the process-wide player behind
 * audioPlayer(), which is silent until another is installed.
 */
#include "engine/services/recording_audio_player.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace pw {
namespace {

using Lines = std::vector<std::string>;

TEST(RecordingAudioPlayer, RecordsEveryCommandInOrderWithItsArguments) {
  RecordingAudioPlayer player;
  player.playBackgroundMusic("sfx/theme.ogg", true);
  // The ids are kept because they come back later: in the stopEffect line and in the id fields of
  // the structured calls.
  const int touch = player.playEffect("sfx/touch.ogg");
  const int engine = player.playEffect("sfx/engine.ogg", true, 1.5f, -0.5f, 0.25f);
  player.stopEffect(touch);
  player.preloadEffect("sfx/benar.ogg");
  player.unloadEffect("sfx/benar.ogg");
  player.setBackgroundMusicVolume(0.3f);
  // Out of range on purpose: the expected line reads "setEffectsVolume 1", so the volume is
  // recorded after clamping, not as passed.
  player.setEffectsVolume(2.0f);
  player.pauseBackgroundMusic();
  player.resumeBackgroundMusic();
  player.pauseAllEffects();
  player.resumeAllEffects();
  player.stopAllEffects();
  player.stopBackgroundMusic();
  player.end();
  (void)player.isBackgroundMusicPlaying();  // queries are not commands
  (void)player.getEffectsVolume();

  // The touch effect was played with default arguments and its line ends at loop=0, while the
  // engine effect's line also carries pitch, pan and gain.
  EXPECT_EQ(player.getLines(), (Lines{
                                   "playBackgroundMusic sfx/theme.ogg loop=1",
                                   "playEffect sfx/touch.ogg loop=0",
                                   "playEffect sfx/engine.ogg loop=1 pitch=1.5 pan=-0.5 gain=0.25",
                                   "stopEffect " + std::to_string(touch),
                                   "preloadEffect sfx/benar.ogg",
                                   "unloadEffect sfx/benar.ogg",
                                   "setBackgroundMusicVolume 0.3",
                                   "setEffectsVolume 1",
                                   "pauseBackgroundMusic",
                                   "resumeBackgroundMusic",
                                   "pauseAllEffects",
                                   "resumeAllEffects",
                                   "stopAllEffects",
                                   "stopBackgroundMusic",
                                   "end",
                               }));
  const auto& calls = player.getCalls();
  // One call per command, fifteen in all; the two queries added none. Index 2 is the engine
  // effect, after the music (0) and the touch effect (1), and index 3 is the stopEffect.
  ASSERT_EQ(calls.size(), 15u);
  EXPECT_EQ(calls[2].method, "playEffect");
  EXPECT_EQ(calls[2].path, "sfx/engine.ogg");
  EXPECT_TRUE(calls[2].loop);
  EXPECT_EQ(calls[2].pitch, 1.5f);
  EXPECT_EQ(calls[2].pan, -0.5f);
  EXPECT_EQ(calls[2].gain, 0.25f);
  // A play call stores the id it returned, a stop call the id it was given, so a test can match
  // the two.
  EXPECT_EQ(calls[2].id, engine);
  EXPECT_EQ(calls[3].id, touch);

  player.clearCalls();
  EXPECT_TRUE(player.getCalls().empty());
}

TEST(RecordingAudioPlayer, AnswersLikeARealPlayer) {
  RecordingAudioPlayer player;
  EXPECT_FALSE(player.isBackgroundMusicPlaying());
  EXPECT_EQ(player.getBackgroundMusicVolume(), 1.0f);
  EXPECT_EQ(player.getEffectsVolume(), 1.0f);

  // With no track started, a pause and resume pair must not make the player claim that music
  // plays.
  player.pauseBackgroundMusic();  // nothing to pause
  player.resumeBackgroundMusic();
  EXPECT_FALSE(player.isBackgroundMusicPlaying());

  player.playBackgroundMusic("sfx/theme.ogg", true);
  EXPECT_TRUE(player.isBackgroundMusicPlaying());
  EXPECT_EQ(player.getBackgroundMusicPath(), "sfx/theme.ogg");
  player.pauseBackgroundMusic();
  EXPECT_FALSE(player.isBackgroundMusicPlaying());
  player.resumeBackgroundMusic();
  EXPECT_TRUE(player.isBackgroundMusicPlaying());
  player.stopBackgroundMusic();
  EXPECT_FALSE(player.isBackgroundMusicPlaying());
  player.resumeBackgroundMusic();  // a stopped track does not resume
  EXPECT_FALSE(player.isBackgroundMusicPlaying());

  // Both volumes are held to 0..1: -1 reads back as 0 and 1.5 as 1. These values are exact in a
  // float, so plain equality works.
  const struct {
    float set;
    float read;
  } volumes[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {1.5f, 1.0f}, {0.0f, 0.0f}};
  for (const auto& v : volumes) {
    player.setBackgroundMusicVolume(v.set);
    player.setEffectsVolume(v.set);
    EXPECT_EQ(player.getBackgroundMusicVolume(), v.read);
    EXPECT_EQ(player.getEffectsVolume(), v.read);
  }

  // Two of the three share a file, so that the unload further down has to end both a and c by
  // path. Effects stay active here until stopped or unloaded, even those that do not loop.
  const int a = player.playEffect("sfx/a.ogg");
  const int b = player.playEffect("sfx/b.ogg", true);
  const int c = player.playEffect("sfx/a.ogg");
  EXPECT_GE(a, 0);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(player.getActiveEffectIds(), (std::vector<int>{a, b, c}));
  player.stopEffect(b);
  EXPECT_EQ(player.getActiveEffectIds(), (std::vector<int>{a, c}));
  player.unloadEffect("sfx/a.ogg");
  EXPECT_TRUE(player.getActiveEffectIds().empty());
  // Ids keep rising after everything has ended; a reused one would let an old id stop a newer
  // sound.
  EXPECT_GT(player.playEffect("sfx/d.ogg"), c);
}

TEST(AudioPlayerRegistry, SilentByDefaultAndReplaceable) {
  // Starts from the silent player whatever ran before in this process.
  setAudioPlayer(nullptr);
  AudioPlayer& silent = audioPlayer();
  EXPECT_EQ(silent.playEffect("sfx/touch.ogg"), -1);
  silent.playBackgroundMusic("sfx/theme.ogg", true);
  EXPECT_FALSE(silent.isBackgroundMusicPlaying());
  silent.setEffectsVolume(0.25f);
  // Silent does not mean stateless: the volume set is still read back, so code that shows or saves
  // it keeps working.
  EXPECT_EQ(silent.getEffectsVolume(), 0.25f);

  auto owned = std::make_unique<RecordingAudioPlayer>();
  // Ownership moves away on the next line, so this plain pointer is the way left to read the
  // recording. It is last used before the player is replaced below.
  RecordingAudioPlayer* recording = owned.get();
  setAudioPlayer(std::move(owned));
  EXPECT_EQ(&audioPlayer(), recording);
  audioPlayer().playEffect("sfx/touch.ogg");
  EXPECT_EQ(recording->getLines(), (Lines{"playEffect sfx/touch.ogg loop=0"}));
  // Passing null brings the silent player back, which the -1 confirms, and leaves no recorder
  // installed for later tests.
  setAudioPlayer(nullptr);
  EXPECT_EQ(audioPlayer().playEffect("sfx/touch.ogg"), -1);
}

}  // namespace
}  // namespace pw
