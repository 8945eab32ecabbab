// Captions of the spoken voices: C switches them (remembered in the store),
// the voice playing shows its Indonesian text at the bottom of the screen,
// and the table comes from the voice table the asset build speaks.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/caption_strip.hpp"
#include "app/screen_id.hpp"
#include "app/screen_registry.hpp"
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

// The band on screen: wherever it is drawn (over the running scene or in it).
pw::Node* captionBand() {
  pw::Director* director = pw::Director::getInstance();
  if (pw::Node* overlay = director->getOverlay()) {
    if (pw::Node* band = overlay->getChildByName(kavrolin::CaptionStrip::kName)) {
      return band;
    }
  }
  pw::Scene* scene = director->getRunningScene();
  return scene != nullptr ? scene->getChildByName(kavrolin::CaptionStrip::kName) : nullptr;
}

const pw::Label* captionLabel() {
  pw::Node* band = captionBand();
  if (band == nullptr || band->getChildren().empty()) {
    return nullptr;
  }
  return dynamic_cast<const pw::Label*>(band->getChildren().front());
}

std::string captionShown() {
  const pw::Label* label = captionLabel();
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

// A screen says its title while it is being built, before it replaces the
// screen before it: the caption must be there on the new screen.
TEST(Captions, TheVoiceAScreenSaysWhileItIsBuiltIsCaptionedOnThatScreen) {
  struct Opening {
    kavrolin::ScreenId screen;
    const char* caption;
  };
  const Opening openings[] = {
      {kavrolin::ScreenId::Menu, "Kavrolin!"},
      {kavrolin::ScreenId::PilihBelajar, "Ayo belajar!"},
      {kavrolin::ScreenId::BelajarMobil, "Ayo periksa mobil!"},
      {kavrolin::ScreenId::BelajarMotor, "Ayo pakai perlengkapan motor!"},
      {kavrolin::ScreenId::Bermain01, "Pisahkan alat dan obat!"},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(kavrolin::screenName(opening.screen));
    GameHarness harness;
    harness.startGame();
    harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Setting));
    harness.stepSeconds(1.0);
    harness.pressKey(pw::KeyCode::C);
    harness.stepSeconds(2.0);  // the switch's own caption has gone
    pw::Scene* before = harness.getRunningScene();
    pw::Director::getInstance()->replaceScene(kavrolin::makeScreen(opening.screen));
    bool seen = false;
    for (int tick = 0; tick < 60 && !seen; ++tick) {
      harness.stepTicks(1);
      seen = harness.getRunningScene() != before && captionShown() == opening.caption;
    }
    EXPECT_TRUE(seen) << "the new screen never showed \"" << opening.caption << "\"";
  }
}

// At every shape the game supports, the longest caption stays inside its
// band and the band inside the screen, the text still at a size a child reads.
TEST(Captions, TheLongestCaptionFitsItsBandAtEveryShape) {
  const kavrolin::VoiceCaption* longest = &kavrolin::kVoiceCaptions[0];
  for (std::size_t i = 0; i < kavrolin::kVoiceCaptionCount; ++i) {
    if (std::string(kavrolin::kVoiceCaptions[i].text).size() > std::string(longest->text).size()) {
      longest = &kavrolin::kVoiceCaptions[i];
    }
  }
  struct Shape {
    const char* name;
    float width;
    float height;
  };
  const Shape shapes[] = {{"16:9", 1366, 768}, {"4:3", 1024, 768}, {"5:4", 1280, 1024}, {"2:1", 1536, 768}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    kavrolin::test::HarnessOptions options;
    options.frameWidth = shape.width;
    options.frameHeight = shape.height;
    GameHarness harness(options);
    harness.startGame();
    harness.runScene(SceneMenu::scene());
    harness.stepSeconds(SceneMenu::kOpeningSeconds + 5.0);
    kavrolin::CaptionStrip::show(longest->text, longest->seconds);
    const pw::Label* label = captionLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), longest->text);
    pw::Director* director = pw::Director::getInstance();
    const float left = director->getVisibleOrigin().x;
    const float right = left + director->getVisibleSize().width;
    const pw::Rect band = GameHarness::getWorldBoundingBox(captionBand());
    const pw::Rect text = GameHarness::getWorldBoundingBox(label);
    EXPECT_GE(band.getMinX(), left);
    EXPECT_LE(band.getMaxX(), right);
    EXPECT_GE(text.getMinX(), band.getMinX() + 8.0f) << "text wider than its band";
    EXPECT_LE(text.getMaxX(), band.getMaxX() - 8.0f) << "text wider than its band";
    EXPECT_GE(text.getMinY(), band.getMinY());
    EXPECT_LE(text.getMaxY(), band.getMaxY());
    EXPECT_GE(label->getScaleX(), 0.99f) << "broken into lines, not shrunk";
  }
}

}  // namespace
