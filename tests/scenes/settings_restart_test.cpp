// Volumes chosen on the settings screen outlive the game: they go into the
// store's file, and the next start's title screen gives them to the sound
// player before the game makes a sound of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_loading.hpp"
#include "engine/core/director.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "scenes/scene_exit.hpp"
#include "scenes/scene_menu.hpp"
#include "scenes/scene_setting.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

namespace fs = std::filesystem;
using kavrolin::test::GameHarness;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Drags the knob on the track at y by dx and lets go.
void dragKnob(GameHarness& harness, float y, float dx) {
  pw::Node* knob = nullptr;
  for (pw::Node* node : harness.findAllByFrameName("Kursor.png")) {
    if (node->getPositionY() == y) {
      knob = node;
    }
  }
  ASSERT_NE(knob, nullptr);
  const pw::Vec2 from = knob->getPosition();
  harness.drag(from, from + pw::Vec2(dx, 0.0f), 0.5);
}

TEST(SettingsRestart, VolumesSetThenQuitReachThePlayerOnTheNextStartBeforeAnyGameSound) {
  std::string storeFile;
  {
    GameHarness harness;
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    // From the menu's settings button, as a child gets there.
    harness.runScene(SceneMenu::scene());
    harness.stepSeconds(2.5);
    harness.tapNode(harness.findByFrameName("ButtonSetting1.png")->getParent());
    ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneSetting>() != nullptr; }, 1.1));
    harness.stepSeconds(SceneSetting::kOpeningSeconds);
    // Both start at the default 0.5: music to a quarter, sound to three quarters of the track.
    dragKnob(harness, 497.0f, -101.5f);
    dragKnob(harness, 370.0f, 101.5f);
    // Out through the menu, the exit question and the farewell.
    harness.pressBack();
    ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneMenu>() != nullptr; }, 1.1));
    harness.stepSeconds(2.5);
    harness.pressBack();
    ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneExit>() != nullptr; }, 1.1));
    harness.stepSeconds(SceneExit::kOpeningSeconds);
    harness.tap({360.0f + GlobalVar::relativeSize.x, 199.0f});
    harness.stepSeconds(3.0);
    ASSERT_TRUE(pw::Director::getInstance()->hasEnded());
    EXPECT_EQ(harness.getScreenLog(),
              (std::vector<std::string>{"SceneMenu", "SceneSetting", "SceneMenu", "SceneExit", "SceneBye"}));
    storeFile = readBytes(harness.store().getPath());
  }
  ASSERT_FALSE(storeFile.empty());

  // A new start on the same device: only the store's file is carried over.
  GameHarness harness;
  {
    std::ofstream out(harness.store().getPath(), std::ios::binary | std::ios::trunc);
    out << storeFile;
  }
  pw::KeyValueStore::reopenShared();
  EXPECT_FLOAT_EQ(harness.store().getFloatForKey(CustomVar::VAR_MUSIC_VOLUME), 0.25f);
  EXPECT_FLOAT_EQ(harness.store().getFloatForKey(CustomVar::VAR_SOUND_VOLUME), 0.75f);
  harness.startGame();
  ASSERT_TRUE(harness.stepUntil([&] { return harness.getScreenAs<SceneLoading>() != nullptr; }, 20.0));
  EXPECT_FLOAT_EQ(harness.audio().getBackgroundMusicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(harness.audio().getEffectsVolume(), 0.75f);
  ASSERT_TRUE(harness.stepUntil(
      [&] { return harness.countAudio("playBackgroundMusic sfx/theme.ogg loop=1") == 1; }, 8.0));
  // Before the title's volumes only the maker's splash jingle is heard; every sound of the game comes after.
  const std::vector<std::string> lines = harness.getAudioLines();
  const auto music = std::find(lines.begin(), lines.end(), "setBackgroundMusicVolume 0.25");
  const auto effects = std::find(lines.begin(), lines.end(), "setEffectsVolume 0.75");
  ASSERT_NE(music, lines.end());
  ASSERT_NE(effects, lines.end());
  for (auto line = lines.begin(); line != std::max(music, effects); ++line) {
    if (line->rfind("play", 0) == 0) {
      EXPECT_EQ(line->rfind("playEffect splash/", 0), 0u) << *line;
    }
  }
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("set", 0) == 0; }),
            2);
  EXPECT_FLOAT_EQ(harness.audio().getBackgroundMusicVolume(), 0.25f);
}

}  // namespace
