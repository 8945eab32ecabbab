/*
 * Runs volume fades tick by tick, at 60 ticks to the second, and checks which volumes reach the
 * recording player and when. A fade is started on a layer, its plan is kept in the statics
 * totalUpdate, difPerUpdate, targetVolume and volumeNow, and its steps arrive as the harness
 * advances the running scene. Since those statics are shared, a second request can disturb a fade
 * under way, which one of the tests guards against.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "engine/core/layer.hpp"
#include "engine/core/scene.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "services/custom_var.hpp"
#include "services/tirvo_audio.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;

// A running screen to fade on, with the music at a known volume.
class TirvoAudioFade : public testing::Test {
 protected:
  void SetUp() override {
    auto scene = pw::Scene::create();
    auto layer = pw::Layer::create();
    // This plain pointer owns nothing; it relies on the scene holding the layer as its child once
    // this method's own reference is gone.
    _layer = layer;
    scene->addChild(layer);
    harness.runScene(scene);
    harness.stepTicks(1);
  }

  // The music volumes set in each of the next ticks (one entry per set).
  std::vector<std::pair<int, float>> recordSets(int ticks) {
    std::vector<std::pair<int, float>> sets;
    for (int tick = 1; tick <= ticks; ++tick) {
      // Clearing before each single tick ties every recorded call to the tick that made it. Ticks
      // count from 1, starting at the call of recordSets.
      harness.audio().clearCalls();
      harness.stepTicks(1);
      for (const auto& call : harness.audio().getCalls()) {
        if (call.method == "setBackgroundMusicVolume") {
          sets.emplace_back(tick, call.volume);
        }
      }
    }
    return sets;
  }

  // Texture packs are left out because no test here makes a sprite.
  GameHarness harness{{.loadPacks = false}};
  pw::Layer* _layer = nullptr;
};

TEST_F(TirvoAudioFade, HalfSecondFadeMakesEightStepsOfAQuarterOfThePathEvery006Seconds) {
  pw::audioPlayer().setBackgroundMusicVolume(0.8f);
  TirvoAudio::setVolume(_layer, 0.5f, 0.2f);
  // 0.5 s holds 8 whole intervals of 0.06 s (8.33 cut down), and the path of 0.8 - 0.2 = 0.6 over
  // 8 steps gives 0.075 each.
  EXPECT_EQ(TirvoAudio::totalUpdate, 8);
  EXPECT_NEAR(TirvoAudio::difPerUpdate, 0.075f, 1e-6f);
  EXPECT_EQ(harness.countLog("Diff = 0.075000"), 1u);

  // 40 ticks are 0.67 s, well past the last step at 0.48 s, so a ninth step would be caught too.
  const auto sets = recordSets(40);
  ASSERT_EQ(sets.size(), 8u);
  for (size_t i = 0; i < sets.size(); ++i) {
    SCOPED_TRACE(i);
    // Step k comes at the first tick at or after k * 0.06 s.
    const double due = 0.06 * static_cast<double>(i + 1);
    // The 1e-9 absorbs rounding where a step is due exactly on a tick: step 5 is due at 0.30 s,
    // which is tick 18.
    EXPECT_GE(sets[i].first / 60.0 + 1e-9, due);
    EXPECT_LT(sets[i].first / 60.0, due + 1.0 / 60.0 + 1e-9);
    EXPECT_NEAR(sets[i].second, 0.8f - 0.075f * static_cast<float>(i + 1), 1e-5f);
  }
  EXPECT_NEAR(pw::audioPlayer().getBackgroundMusicVolume(), 0.2f, 1e-5f);
  EXPECT_EQ(harness.countLog("Volume = "), 8u);
  EXPECT_EQ(harness.countLog("Volume = 0.725000"), 1u);
}

TEST_F(TirvoAudioFade, ZeroDurationSetsTheVolumeAfterOneStep) {
  pw::audioPlayer().setBackgroundMusicVolume(0.5f);
  TirvoAudio::setVolume(_layer, 0.0f, 0.9f);
  // No whole interval fits into a duration of zero, yet the count must be at least one or the
  // target would never be set.
  EXPECT_EQ(TirvoAudio::totalUpdate, 1);
  const auto sets = recordSets(10);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].first, 4);  // 0.06 s is 3.6 ticks
  EXPECT_NEAR(sets[0].second, 0.9f, 1e-6f);
  // NaN compares false with every number, so a plain test for a negative duration would let it
  // through. Both odd values must still give one step.
  for (float odd : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    TirvoAudio::setVolume(_layer, odd, 0.4f);
    EXPECT_EQ(TirvoAudio::totalUpdate, 1) << odd;
  }
}

// A fade asked for without a layer is refused before it touches the values
// that the fade running elsewhere shares.
TEST_F(TirvoAudioFade, AFadeWithoutALayerLeavesTheRunningFadeAlone) {
  pw::audioPlayer().setBackgroundMusicVolume(0.8f);
  TirvoAudio::setVolume(_layer, 0.5f, 0.2f);
  harness.stepTicks(8);  // two of its eight steps
  // The snapshot is taken in the middle of the fade, when volumeNow has already moved, so a
  // refused call that wrote to the shared values would be noticed.
  const float target = TirvoAudio::targetVolume;
  const float now = TirvoAudio::volumeNow;
  const float diff = TirvoAudio::difPerUpdate;
  const int steps = TirvoAudio::totalUpdate;
  const size_t diffLines = harness.countLog("Diff = ");
  TirvoAudio::setVolume(nullptr, 0.3f, 1.0f);
  EXPECT_EQ(TirvoAudio::targetVolume, target);
  EXPECT_EQ(TirvoAudio::volumeNow, now);
  EXPECT_EQ(TirvoAudio::difPerUpdate, diff);
  EXPECT_EQ(TirvoAudio::totalUpdate, steps);
  EXPECT_EQ(harness.countLog("Diff = "), diffLines);
  EXPECT_EQ(harness.countLog("TirvoAudio::setVolume: no layer"), 1u);
  const auto sets = recordSets(40);
  ASSERT_EQ(sets.size(), 6u);
  // The refused fade aimed up at 1.0, so had it taken over, the volume would rise here. The six
  // steps still owed must keep going down.
  for (size_t i = 1; i < sets.size(); ++i) {
    EXPECT_LT(sets[i].second, sets[i - 1].second) << i;
  }
  EXPECT_NEAR(pw::audioPlayer().getBackgroundMusicVolume(), 0.2f, 1e-5f);
}

TEST_F(TirvoAudioFade, MusicVolumeSettingIsStoredAndReachedInOneStep) {
  pw::audioPlayer().setBackgroundMusicVolume(1.0f);
  CustomVar::setMusicVolume(_layer, 0.3f);
  EXPECT_FLOAT_EQ(harness.store().getFloatForKey("MUSIC_VOLUME"), 0.3f);
  EXPECT_FLOAT_EQ(CustomVar::getMusicVolume(), 0.3f);
  // The setting is stored at once, but the player keeps its old volume until the single step falls
  // due, 3.6 ticks later and so on tick 4.
  EXPECT_FLOAT_EQ(pw::audioPlayer().getBackgroundMusicVolume(), 1.0f);
  harness.stepTicks(4);
  EXPECT_NEAR(pw::audioPlayer().getBackgroundMusicVolume(), 0.3f, 1e-6f);
}

}  // namespace
