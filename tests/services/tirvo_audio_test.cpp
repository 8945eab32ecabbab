/*
 * Checks which sound file a TirvoAudio request ends up playing, and what it returns and logs when
 * nothing plays. Tests put small dummy files under the fixture's private asset root, make the
 * calls and compare the recording player's lines with the exact commands expected. Tables run many
 * rows in one fixture, so each row clears the recorded calls and the log first. The store is
 * emptied before each test, but GlobalVar::language is not reset by the fixture.
 */
#include "services/tirvo_audio.hpp"

#include <gtest/gtest.h>

#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "services/services_fixture.hpp"

namespace {

using TirvoAudioTest = kavrolin::test::ServicesFixture;
using Lines = std::vector<std::string>;

// A loop request survives only for a real effect file: playEffectLoop with just the voice on disk
// is recorded as loop=0, so the sound ends by itself.
TEST_F(TirvoAudioTest, EffectsFallBackToVoicesAndVoicesPlayOnce) {
  struct Case {
    const char* name;
    bool effectFile;
    bool voiceFile;
    bool loop;
    const char* played;  // nullptr: nothing plays
  };
  const Case cases[] = {
      {"both files: the effect wins", true, true, false, "playEffect sfx/benar.ogg loop=0"},
      {"both files, looping", true, true, true, "playEffect sfx/benar.ogg loop=1"},
      {"voice only", false, true, false, "playEffect sfx/voices_id/benar.ogg loop=0"},
      {"voice only, loop dropped", false, true, true, "playEffect sfx/voices_id/benar.ogg loop=0"},
      {"neither", false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A leftover sfx/benar.ogg from an earlier row would win over the voice in the voice-only
    // rows. The path is joined without a slash, so it relies on getAssetRoot() ending in one.
    std::filesystem::remove_all(pw::FileUtils::getAssetRoot() + "sfx");
    if (c.effectFile) {
      addAsset("sfx/benar.ogg");
    }
    if (c.voiceFile) {
      addAsset("sfx/voices_id/benar.ogg");
    }
    audio().clearCalls();
    clearLog();
    const int id =
        c.loop ? TirvoAudio::playEffectLoop("sfx/benar") : TirvoAudio::playEffect("sfx/benar", false);
    // Null has to be caught before Lines{c.played} builds a string from it. In that row the call
    // returns -1, reaches no player command and logs exactly once.
    if (c.played == nullptr) {
      EXPECT_EQ(id, -1);
      EXPECT_TRUE(audio().getLines().empty());
      EXPECT_EQ(countLog("path/format salah"), 1u);
    } else {
      EXPECT_GE(id, 0);
      EXPECT_EQ(audio().getLines(), Lines{c.played});
      EXPECT_EQ(countLog("path/format salah"), 0u);
    }
  }
}

// Languages 0 and 1 share the voices_id folder, while 2 and -1 play nothing although the file is
// there. A name that already ends in .ogg does not get the extension twice.
TEST_F(TirvoAudioTest, VoiceNamesMapIntoTheVoiceFolder) {
  addAsset("sfx/voices_id/title.ogg");
  struct Case {
    int language;
    const char* name;
    bool plays;
  };
  const Case cases[] = {
      {0, "sfx/title", true},  {1, "sfx/title", true},   {0, "sfx/title.ogg", true},
      {2, "sfx/title", false}, {-1, "sfx/title", false}, {0, "sfx/missing", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " language " + std::to_string(c.language));
    GlobalVar::language = c.language;
    audio().clearCalls();
    clearLog();
    const int id = TirvoAudio::playVoice(c.name);
    if (c.plays) {
      EXPECT_GE(id, 0);
      EXPECT_EQ(audio().getLines(), Lines{"playEffect sfx/voices_id/title.ogg loop=0"});
    } else {
      EXPECT_EQ(id, -1);
      EXPECT_TRUE(audio().getLines().empty());
      EXPECT_EQ(countLog("path/format salah"), 1u);
    }
  }
  // The language is process-wide, so a test run later would inherit it. The last row leaves 0
  // already; this keeps it so if rows are reordered.
  GlobalVar::language = 0;
}

// Every name used here has a playable file, sfx/title through the voice fallback, so each -1 can
// only come from the switch.
TEST_F(TirvoAudioTest, EffectSwitchOffSilencesEffectsAndVoicesButNotMusic) {
  addAsset("sfx/touch.ogg");
  addAsset("sfx/voices_id/title.ogg");
  addAsset("sfx/theme.ogg");
  store().setBoolForKey(CustomVar::VAR_EFFECT, false);
  EXPECT_EQ(TirvoAudio::playEffect("sfx/touch", false), -1);
  EXPECT_EQ(TirvoAudio::playEffectLoop("sfx/title"), -1);
  EXPECT_EQ(TirvoAudio::playVoice("sfx/title"), -1);
  TirvoAudio::playBackgroundMusic("sfx/theme", true);
  EXPECT_EQ(audio().getLines(), Lines{"playBackgroundMusic sfx/theme.ogg loop=1"});
  EXPECT_TRUE(TirvoAudio::isBackgroundMusicPlaying());

  // The next call plays again with no reload in between, so the switch is read from the store at
  // play time.
  store().setBoolForKey(CustomVar::VAR_EFFECT, true);
  EXPECT_GE(TirvoAudio::playEffect("sfx/touch", false), 0);
}

// The file is looked for before the switch is read: with effects off a missing
// voice still leaves its one log line, and nothing plays either way.
TEST_F(TirvoAudioTest, WithEffectsOffTheFileIsStillCheckedFirst) {
  addAsset("sfx/touch.ogg");
  addAsset("sfx/voices_id/title.ogg");
  store().setBoolForKey(CustomVar::VAR_EFFECT, false);
  struct Case {
    const char* what;
    int (*play)();
    size_t missingLines;  // "path/format salah"
  };
  const Case cases[] = {
      {"effect on disk", [] { return TirvoAudio::playEffect("sfx/touch", false); }, 0},
      {"effect that is a voice on disk", [] { return TirvoAudio::playEffect("sfx/title", false); }, 0},
      {"looping effect that is a voice on disk", [] { return TirvoAudio::playEffectLoop("sfx/title"); }, 0},
      {"effect that is a missing voice", [] { return TirvoAudio::playEffect("sfx/hilang", false); }, 1},
      {"looping effect that is a missing voice", [] { return TirvoAudio::playEffectLoop("sfx/hilang"); }, 1},
      {"voice on disk", [] { return TirvoAudio::playVoice("sfx/title"); }, 0},
      {"missing voice", [] { return TirvoAudio::playVoice("sfx/hilang"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    audio().clearCalls();
    clearLog();
    EXPECT_EQ(c.play(), -1);
    EXPECT_TRUE(audio().getLines().empty());
    // Every row returns -1, so only this count tells a missing file from a muted one: 1 for
    // sfx/hilang, 0 for sfx/title.
    EXPECT_EQ(countLog("path/format salah"), c.missingLines);
  }
}

// No asset is added here, so these commands reach the player without the file having to exist,
// unlike effects and voices.
TEST_F(TirvoAudioTest, PlayerCommandsUseTheSoundFileNames) {
  TirvoAudio::playBackgroundMusic("sfx/theme", false);
  TirvoAudio::stopBackgroundMusic();
  TirvoAudio::preloadEffect("sfx/drop");
  TirvoAudio::unloadEffect("sfx/drop");
  TirvoAudio::stop(7);
  TirvoAudio::stopAllEffects();
  EXPECT_EQ(audio().getLines(), (Lines{"playBackgroundMusic sfx/theme.ogg loop=0", "stopBackgroundMusic",
                                       "preloadEffect sfx/drop.ogg", "unloadEffect sfx/drop.ogg",
                                       "stopEffect 7", "stopAllEffects"}));
  EXPECT_FALSE(TirvoAudio::isBackgroundMusicPlaying());
}

TEST_F(TirvoAudioTest, SettingsHaveTheirDefaultsAndAreStored) {
  EXPECT_EQ(CustomVar::getLanguage(), 0);
  EXPECT_FLOAT_EQ(CustomVar::getMusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(CustomVar::getSoundVolume(), 0.5f);
  CustomVar::setSoundVolume(0.25f);
  EXPECT_FLOAT_EQ(store().getFloatForKey("SOUND_VOLUME"), 0.25f);
  EXPECT_FLOAT_EQ(CustomVar::getSoundVolume(), 0.25f);
  EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.25f);
  // Written straight to the store, past CustomVar: getLanguage has already returned 0, so getting
  // 1 now shows it keeps no copy.
  store().setIntegerForKey("LANGUAGE", 1);
  EXPECT_EQ(CustomVar::getLanguage(), 1);
  EXPECT_FLOAT_EQ(CustomVar::dy, -70.0f);
  EXPECT_STREQ(CustomVar::VAR_TOTAL_PLAY4, "VAR_TOTAL_PLAY4");
}

}  // namespace
