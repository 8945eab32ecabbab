// Captions of the spoken voices: C switches them (remembered in the store),
// the voice playing shows its Indonesian text at the bottom of the screen,
// and the table comes from the voice table the asset build speaks.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/caption_strip.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/services/key_value_store.hpp"
#include "scenes/scene_menu.hpp"
#include "services/tirvo_audio.hpp"
#include "services/voice_captions.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;

std::string captionShown() {
  pw::Scene* scene = pw::Director::getInstance()->getRunningScene();
  pw::Node* band = scene != nullptr ? scene->getChildByName(kavrolin::CaptionStrip::kName) : nullptr;
  if (band == nullptr || band->getChildren().empty()) {
    return {};
  }
  const auto* label = dynamic_cast<const pw::Label*>(band->getChildren().front());
  return label != nullptr ? label->getString() : std::string();
}

TEST(Captions, EveryVoiceOfTheSpokenTableHasItsCaption) {
  std::ifstream in(std::string(KAVROLIN_SOURCE_DIR_PATH) + "/assets/sound/voices.tsv");
  ASSERT_TRUE(in);
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    names.insert(line.substr(0, line.find('\t')));
  }
  ASSERT_GT(names.size(), 10u);
  EXPECT_EQ(kavrolin::kVoiceCaptionCount, names.size());
  for (const std::string& name : names) {
    const kavrolin::VoiceCaption* caption = kavrolin::findVoiceCaption(name);
    ASSERT_NE(caption, nullptr) << name;
    EXPECT_GT(caption->seconds, 0.0f);
  }
  // The written form wins over the spelling for the speech engine.
  EXPECT_STREQ(kavrolin::findVoiceCaption("title_bermain_memisahkan_ins")->text,
               "Masukkan alat ke kotak perkakas, dan obat ke kotak P3K.");
  EXPECT_STREQ(kavrolin::findVoiceCaption("title_sub")->text, "Mudik aman bersama keluarga!");
  EXPECT_EQ(kavrolin::findVoiceCaption("no such voice"), nullptr);
}

TEST(Captions, TheCKeySwitchesThemTheVoiceShowsItsTextAndTheChoiceIsRemembered) {
  GameHarness harness;
  harness.startGame();
  harness.runScene(SceneMenu::scene());
  // The menu says its title and subtitle once it has opened; the test speaks after them.
  harness.stepSeconds(SceneMenu::kOpeningSeconds + 5.0);
  EXPECT_FALSE(kavrolin::areCaptionsOn()) << "off until asked for";
  TirvoAudio::playEffect("sfx/title", false);
  harness.stepTicks(1);
  EXPECT_EQ(captionShown(), "");

  harness.pressKey(pw::KeyCode::C);
  EXPECT_TRUE(pw::KeyValueStore::shared().getBoolForKey(kavrolin::kCaptionsKey, false));
  TirvoAudio::playEffect("sfx/title_sub", false);
  harness.stepTicks(1);
  EXPECT_EQ(captionShown(), "Mudik aman bersama keluarga!");
  // It stays for as long as the voice lasts at most, then goes.
  harness.stepSeconds(2.0);
  EXPECT_EQ(captionShown(), "Mudik aman bersama keluarga!");
  harness.stepSeconds(0.5);
  EXPECT_EQ(captionShown(), "");
  // A new voice replaces the caption of the last.
  TirvoAudio::playEffect("sfx/title", false);
  TirvoAudio::playEffect("sfx/title_pilih_bermain", false);
  harness.stepTicks(1);
  EXPECT_EQ(captionShown(), "Pilih permainan!");

  harness.pressKey(pw::KeyCode::C);
  EXPECT_FALSE(kavrolin::areCaptionsOn());
  EXPECT_EQ(captionShown(), "") << "switching off takes the caption away";
  TirvoAudio::playEffect("sfx/title", false);
  harness.stepTicks(1);
  EXPECT_EQ(captionShown(), "");
}

}  // namespace
