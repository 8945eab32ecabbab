/*
 * Checks the report card from its opening to the main menu: where pictures and numbers stand, what
 * the numbers say for a given store, when the back key is taken and how the animations run. The
 * store is filled before the screen opens, since the labels keep what was read then. Fixture tests
 * remember the tick the screen was built on and step to ticks counted from there, so each check
 * falls on an exact frame.
 */
#include "scenes/scene_rapor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

namespace fs = std::filesystem;
using kavrolin::test::GameHarness;

// A press that is taken plays this once, so counting it tells taken presses from ignored ones.
const std::string kTouch = "playEffect sfx/touch.ogg loop=0";
constexpr uint64_t kOpeningTicks = 60;  // 1.0 s

// Index i belongs to module i + 1 here, in kBestKeys and in the arrays of CardCase.
const char* const kPlayKeys[] = {"VAR_TOTAL_PLAY1", "VAR_TOTAL_PLAY2", "VAR_TOTAL_PLAY3", "VAR_TOTAL_PLAY4"};
const char* const kBestKeys[] = {"highscore1", "highscore2", "highscore3", "highscore4"};

// What the progress store holds for modules 1 to 4, and what the card shows for it.
struct CardCase {
  const char* name;
  int plays[4];
  int best[4];
  const char* playsShown[4];
  const char* bestShown[4];
};

// The cases sit on both sides of each limit: 999 gets a zero in front, 1000 fits as it is, 10000
// is held to 9999 and -3 to 0000.
const CardCase kCards[] = {
    {"FreshInstall",
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {"0000", "0000", "0000", "0000"},
     {"0000", "0000", "0000", "0000"}},
    {"ThreeDigitsArePadded",
     {7, 42, 999, 100},
     {9, 150, 999, 130},
     {"0007", "0042", "0999", "0100"},
     {"0009", "0150", "0999", "0130"}},
    {"MoreThanFourDigitsShowTheMostFourCanSay",
     {999, 1000, 10000, -3},
     {12345, 99999, 10000, 9999},
     {"0999", "1000", "9999", "0000"},
     {"9999", "9999", "9999", "9999"}},
};

void fillStore(pw::KeyValueStore& store, const CardCase& c) {
  for (int i = 0; i < 4; ++i) {
    store.setIntegerForKey(kPlayKeys[i], c.plays[i]);
    store.setIntegerForKey(kBestKeys[i], c.best[i]);
  }
}

class RaporTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }
  // Sets screen and built, which labels() and the tick sums in the tests depend on, so it comes
  // first in a test; the caller checks the result for null.
  SceneRapor* open() {
    harness.runScene(SceneRapor::scene());
    built = harness.getTicks();
    screen = harness.getScreenAs<SceneRapor>();
    return screen;
  }
  // Takes an absolute tick, not a distance, and only goes forward. The assertion also guards the
  // unsigned subtraction, which would wrap to a huge count for a tick already past. It ends this
  // helper only; the calling test runs on.
  void stepToTick(uint64_t tick) {
    ASSERT_LE(harness.getTicks(), tick);
    harness.stepTicks(static_cast<int>(tick - harness.getTicks()));
  }
  // Looks only at the screen's direct children, so a label nested deeper would not be found.
  [[nodiscard]] std::vector<pw::Label*> labels() const {
    std::vector<pw::Label*> found;
    for (pw::Node* node : screen->getChildren()) {
      if (auto* label = dynamic_cast<pw::Label*>(node)) {
        found.push_back(label);
      }
    }
    return found;
  }

  GameHarness harness;
  SceneRapor* screen = nullptr;
  uint64_t built = 0;
};

TEST(SceneRaporLayout, PicturesAndNumbersStandInTheirPlacesAndNoNumberIsCut) {
  struct Placed {
    const char* picture;
    float x;
    float y;
  };
  constexpr Placed kPlaced[] = {{"Background.png", 512, 384},
                                {"PanelRapor.png", 512, 384},
                                {"RaporPermainan.png", 444, 420},
                                {"TitleRapor.png", 512, 682}};
  constexpr float kColumns[] = {240, 420, 600, 780};
  for (const auto& [width, height] : {std::pair{1024.0f, 768.0f}, std::pair{1366.0f, 768.0f}}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    fillStore(harness.store(), kCards[2]);
    harness.runScene(SceneRapor::scene());
    harness.stepTicks(static_cast<int>(kOpeningTicks));
    auto* screen = harness.getScreenAs<SceneRapor>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneRapor"});
    const float rx = GlobalVar::relativeSize.x;
    const auto& children = screen->getChildren();
    for (size_t i = 0; i < std::size(kPlaced); ++i) {
      SCOPED_TRACE(kPlaced[i].picture);
      pw::Node* node = harness.findByFrameName(kPlaced[i].picture);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node, children.at(i));  // drawn in this order, under the numbers
      EXPECT_EQ(node->getPosition(), pw::Vec2(kPlaced[i].x + rx, kPlaced[i].y));
    }
    // Eight labels after the pictures: play counts, then best scores, by module.
    for (size_t i = 0; i < 8; ++i) {
      // Children 0 to 3 are the pictures, so the labels are children 4 to 11. For i = 5 the column
      // is 5 % 4 = 1, x 420, and the row is the lower one at 283: the best score of module 2.
      auto* label = dynamic_cast<pw::Label*>(children.at(4 + i));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->getPosition(), pw::Vec2(kColumns[i % 4] + rx, i < 4 ? 387.0f : 283.0f));
      EXPECT_EQ(label->getTextColor(), (pw::Color4B{40, 9, 0, 255}));
      EXPECT_EQ(label->getHorizontalAlignment(), pw::TextHAlignment::Center);
      EXPECT_TRUE(label->isVisible());
      // Four digits at most, drawn whole, and inside its column: the columns are 180 apart.
      EXPECT_EQ(label->getString().size(), 4u);
      const pw::Rect box = label->getBoundingBox();
      // For four digits this asks for more than 80, while the limit below keeps centred neighbours
      // 180 apart from touching.
      EXPECT_GT(box.size.width, 20.0f * static_cast<float>(label->getString().size()));
      EXPECT_LT(box.size.width, 180.0f);
    }
    // The frame name finds the picture; the button that carries the position is its parent. It
    // moves by twice the rx that shifts the pictures.
    pw::Node* back = harness.findByFrameName("ButtonKembali1.png")->getParent();
    EXPECT_EQ(back->getPosition(), pw::Vec2(965 + 2 * rx, 709));
    EXPECT_EQ(screen->getButtonMenu()->getLocalZOrder(), 1);
    const std::string png = harness.getWritablePath() + "rapor.png";
    ASSERT_TRUE(harness.saveFrame(png));
    // Frames are kept only when the variable names a folder, which must exist already, as
    // copy_file throws on failure. The width in the name keeps the two rounds apart:
    // rapor_1024.png and rapor_1366.png.
    if (const char* keep = std::getenv("KAVROLIN_KEEP_FRAMES")) {
      fs::copy_file(png, std::string(keep) + "/rapor_" + std::to_string(static_cast<int>(width)) + ".png",
                    fs::copy_options::overwrite_existing);
    }
  }
}

class RaporCardTest : public RaporTest, public testing::WithParamInterface<CardCase> {};

TEST_P(RaporCardTest, TheNumbersAreReadOnceWhenTheCardOpensAndShownWithFourDigits) {
  const CardCase& c = GetParam();
  fillStore(harness.store(), c);
  ASSERT_NE(open(), nullptr);
  stepToTick(built + kOpeningTicks);
  for (int module = 1; module <= 4; ++module) {
    SCOPED_TRACE(module);
    ASSERT_NE(screen->getPlayCountLabel(module), nullptr);
    ASSERT_NE(screen->getBestScoreLabel(module), nullptr);
    EXPECT_EQ(screen->getPlayCountLabel(module)->getString(), c.playsShown[module - 1]);
    EXPECT_EQ(screen->getBestScoreLabel(module)->getString(), c.bestShown[module - 1]);
  }
  // A change to the store while the card is open is not shown.
  harness.store().setIntegerForKey("VAR_TOTAL_PLAY1", 321);
  // 321 and 4321 differ from what every case shows in these two labels, so a label read again
  // would be noticed.
  harness.store().setIntegerForKey("highscore4", 4321);
  harness.stepSeconds(1.0);
  EXPECT_EQ(screen->getPlayCountLabel(1)->getString(), c.playsShown[0]);
  EXPECT_EQ(screen->getBestScoreLabel(4)->getString(), c.bestShown[3]);
}

INSTANTIATE_TEST_SUITE_P(Stores, RaporCardTest, testing::ValuesIn(kCards),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RaporTest, BackDuringTheOpeningDoesNothingAndAfterItLeadsToTheMainMenu) {
  ASSERT_NE(open(), nullptr);
  harness.audio().clearCalls();
  // The back key and the back button during the 1.0 s opening.
  stepToTick(built + 50);
  harness.pressBack();
  harness.tapNode(harness.findByFrameName("ButtonKembali1.png")->getParent());
  // The two presses use up ticks themselves, so this proves that both still fell inside the
  // opening.
  EXPECT_LT(harness.getTicks(), built + kOpeningTicks);
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
  EXPECT_EQ(screen->getDestination(), SceneRapor::kToMenu);
  // 1.5 s is 90 ticks, more than the 10 or fewer left of the opening and the 60 of a closing
  // together, so a press held back until the opening ended would show by now.
  harness.stepSeconds(1.5);
  ASSERT_EQ(harness.getScreen(), screen);
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneRapor"});

  pw::Director::getInstance()->handleKey(pw::KeyCode::Back, true);
  harness.stepTicks(1);
  const uint64_t pressed = harness.getTicks();
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  // A second press while it closes is not taken.
  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  // The closing lasts 60 ticks from the press: on tick 59 the card is still there, on tick 60 the
  // menu has replaced it.
  stepToTick(pressed + 59);
  EXPECT_EQ(harness.getScreen(), screen);
  stepToTick(pressed + 60);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneRapor", "SceneMenu"}));
}

TEST_F(RaporTest, OpeningAndClosingFollowTheirTimeline) {
  // Ticks of 1/60 s from the build, then from the back key's press.
  struct Row {
    uint64_t tick;
    bool closing;
    int panelOpacity;  // -1: not checked
    float tableScale;  // NaN: not checked
    float titleY;      // NaN: not checked
    bool numbersShown;
    bool frozen;
  };
  // NaN equals nothing, not even itself, so the loop has to ask std::isnan instead of comparing
  // with kAny.
  constexpr float kAny = std::numeric_limits<float>::quiet_NaN();
  // Opening rows come first and ticks rise within each half, because stepToTick cannot go back.
  const Row kRows[] = {
      {0, false, 0, 0.0f, 982.0f, false, true},     // built: panel clear, table unscaled, title 300 higher
      {24, false, -1, kAny, kAny, false, true},     // half way
      {48, false, 255, 1.0f, 682.0f, false, true},  // 0.8 s: all in place, numbers still hidden
      {59, false, 255, 1.0f, 682.0f, false, true},
      {60, false, 255, 1.0f, 682.0f, true, false},  // 1.0 s: the numbers show, live
      {1, true, -1, kAny, kAny, false, true},       // the back key: numbers hidden at once
      {48, true, 0, 0.0f, 982.0f, false, true},     // 0.8 s: panel clear, table gone, title 300 up
      {59, true, 0, 0.0f, 982.0f, false, true},
  };
  fillStore(harness.store(), kCards[1]);
  ASSERT_NE(open(), nullptr);
  pw::Node* panel = harness.findByFrameName("PanelRapor.png");
  pw::Node* table = harness.findByFrameName("RaporPermainan.png");
  pw::Node* title = harness.findByFrameName("TitleRapor.png");
  ASSERT_TRUE(panel != nullptr && table != nullptr && title != nullptr);
  ASSERT_EQ(labels().size(), 8u);
  uint64_t from = built;
  for (const Row& row : kRows) {
    // from still equals built until the first closing row, so the key is pressed once, from the
    // fully opened state of tick 60.
    if (row.closing && from == built) {
      harness.pressBack();
      // pressBack has already moved one tick past the press; taking it off makes the press tick 0,
      // so the row with tick 1 is checked right here without a step.
      from = harness.getTicks() - 1;
    }
    SCOPED_TRACE((row.closing ? "closing tick " : "opening tick ") + std::to_string(row.tick));
    stepToTick(from + row.tick);
    EXPECT_EQ(screen->isFrozen(), row.frozen);
    if (row.panelOpacity >= 0) {
      EXPECT_EQ(panel->getOpacity(), row.panelOpacity);
    }
    if (!std::isnan(row.tableScale)) {
      EXPECT_NEAR(table->getScale(), row.tableScale, 1e-5f);
    }
    if (!std::isnan(row.titleY)) {
      EXPECT_NEAR(title->getPositionY(), row.titleY, 0.01f);
    }
    for (const pw::Label* label : labels()) {
      EXPECT_EQ(label->isVisible(), row.numbersShown);
    }
  }
  EXPECT_EQ(harness.getScreen(), screen);
  stepToTick(from + 60);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneRapor", "SceneMenu"}));
}

}  // namespace
