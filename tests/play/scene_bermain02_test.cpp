// The memory card game's rules, driven through the harness: the help and its
// opening, the board-size choice, every board's deal and preview, turning
// pairs, the taps that must do nothing, the clock, and leaving with back at
// the awkward moments.
#include "play/scene_bermain02.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/key_value_store.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "play/memory_driver.hpp"
#include "scenes/scene_pilih_bermain.hpp"
#include "scenes/scene_result.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::MemoryDriver;

constexpr const char* kKartu = "playEffect sfx/kartu.ogg loop=0";
constexpr const char* kTouch = "playEffect sfx/touch.ogg loop=0";

class SceneBermain02Test : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    pw::seedRandom(1234);
    harness.runScene(SceneBermain02::scene());
    harness.stepTicks(1);
    ASSERT_NE(driver.game(), nullptr);
  }

  [[nodiscard]] size_t countInterstitialRequests() const {
    size_t n = 0;
    for (const auto& call : harness.host().getCalls()) {
      n += call.method == "showInterstitialAds" || call.method == "showInterstitial" ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] size_t countScreens(const std::string& name) const {
    size_t n = 0;
    for (const auto& s : harness.getScreenLog()) {
      n += s == name ? 1 : 0;
    }
    return n;
  }
  // The text of the label inside the panel showing the picture.
  [[nodiscard]] std::string panelText(const std::string& panel) const {
    pw::Node* node = harness.findByFrameName(panel);
    if (node == nullptr) {
      return "";
    }
    for (pw::Node* child : node->getChildren()) {
      if (const auto* label = dynamic_cast<const pw::Label*>(child)) {
        return label->getString();
      }
    }
    return "";
  }
  [[nodiscard]] std::string timerText() const { return panelText("PanelTimer.png"); }
  [[nodiscard]] std::string scoreText() const { return panelText("PanelSkor.png"); }

  GameHarness harness;
  MemoryDriver driver{harness};
};

TEST_F(SceneBermain02Test, OpeningPlaysTheTitleAndIgnoresPressesForItsLength) {
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneBermain02"});
  EXPECT_EQ(harness.countAudio("playBackgroundMusic sfx/gameplay.ogg loop=1"), 1u);
  EXPECT_EQ(harness.countAudio("playEffect sfx/voices_id/title_bermain_tebak_gambar.ogg loop=0"), 1u);
  EXPECT_TRUE(driver.game()->isFrozen());
  harness.stepSeconds(1.0);
  harness.tap(MemoryDriver::at(MemoryDriver::kStartButton));
  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
  EXPECT_NE(harness.findByFrameName("HelpTeks.png"), nullptr);
  harness.stepSeconds(0.85);  // 1.85 s
  EXPECT_FALSE(driver.game()->isFrozen());
  // The help stays until start; the panels wait above the screen.
  harness.stepSeconds(5.0);
  EXPECT_NE(harness.findByFrameName("HelpTeks.png"), nullptr);
  EXPECT_EQ(harness.findByFrameName("PanelSetting.png")->getPositionY(), 1152.0f);
  EXPECT_EQ(harness.findByFrameName("PanelTimer.png")->getPositionY(), 832.0f);
  EXPECT_EQ(timerText(), "00:00");
  EXPECT_EQ(scoreText(), "0000");
}

TEST_F(SceneBermain02Test, HelpLoopsSwayTheTextAndBlinkTheArrowsInTurn) {
  pw::Node* text = harness.findByFrameName("HelpTeks.png");
  pw::Node* up = harness.findByFrameName("HelpPanahAtas.png");
  pw::Node* down = harness.findByFrameName("HelpPanahBawah.png");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  const float x0 = 512.0f + MemoryDriver::rx();
  // Ticks from the build; the arrows repeat every 0.8 s, the text every 2 s.
  struct Row {
    int tick;
    float textDx;
    bool upShown;
    bool downShown;
  };
  const Row rows[] = {
      {6, 2.0f, true, false},           // 0.1 s
      {24, 8.0f, false, false},         // 0.4 s
      {33, 9.0f, false, true},          // 0.55 s: the text went 10 right in 0.5 s, now 20 back in 1 s
      {45, 5.0f, false, true},          // 0.75 s
      {54, 2.0f, true, false},          // 0.9 s, the arrows' second lap
      {90, -10.0f, false, true},        // 1.5 s
      {99, -7.0f, true, false},         // 1.65 s
      {128, 8.0f / 3.0f, false, true},  // 2.133 s, the text's second lap
  };
  int now = 1;  // the harness stepped one tick after the build
  for (const Row& row : rows) {
    harness.stepTicks(row.tick - now);
    now = row.tick;
    EXPECT_NEAR(text->getPositionX() - x0, row.textDx, 1e-3f) << "tick " << row.tick;
    EXPECT_EQ(up->isVisible(), row.upShown) << "tick " << row.tick;
    EXPECT_EQ(down->isVisible(), row.downShown) << "tick " << row.tick;
  }
}

TEST_F(SceneBermain02Test, StartRemovesTheHelpAndABoardSizeIsChosenOnce) {
  driver.openBoardChoice();
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  for (const char* help :
       {"HelpTeks.png", "HelpPanahAtas.png", "HelpPanahBawah.png", "Kartu00Tutup.png", "Kartu03.png"}) {
    EXPECT_EQ(harness.findByFrameName(help), nullptr) << help;
  }
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    EXPECT_EQ(dynamic_cast<pw::LayerColor*>(child), nullptr);
  }
  EXPECT_FALSE(harness.findByFrameName("ButtonMulai1.png")->getParent()->isVisible());
  // Two board sizes in the same moment: the first is taken, the second makes no sound.
  driver.tapBoardButton(3);
  driver.tapBoardButton(1);
  EXPECT_EQ(harness.countAudio(kTouch), 2u);
  EXPECT_EQ(driver.game()->getBoardMode(), 3);
  harness.stepSeconds(1.0);
  EXPECT_EQ(driver.game()->getCardCount(), 12);
  // The two top panels came down once, to y 732.
  EXPECT_NEAR(harness.findByFrameName("PanelTimer.png")->getPositionY(), 732.0f, 1e-3f);
  EXPECT_NEAR(harness.findByFrameName("PanelSkor.png")->getPositionY(), 732.0f, 1e-3f);
  EXPECT_NEAR(harness.findByFrameName("PanelSetting.png")->getPositionY(), 1152.0f, 1e-3f);
}

// One table of the design's times: the board-size panel and its buttons come
// down with back-out easing, go up with back-in, the top panels come down in
// 0.4 s, the cards of the first board flip open in turn, show their faces for
// 2 s and flip shut. Values are computed here from the easing formulas.
double backOut(double t) {
  const double s = 1.70158;
  const double u = t - 1.0;
  return u * u * ((s + 1.0) * u + s) + 1.0;
}
double backIn(double t) {
  const double s = 1.70158;
  return t * t * ((s + 1.0) * t - s);
}

TEST_F(SceneBermain02Test, TimelineOfTheChoiceThePanelsAndTheFirstPreview) {
  harness.stepSeconds(SceneBermain02::kOpeningSeconds + 0.1);
  // Start: the button acts when the finger lifts; its tick is tick 0 of the drop.
  harness.touchBegan(MemoryDriver::at(MemoryDriver::kStartButton));
  harness.stepTicks(1);
  harness.touchEnded(MemoryDriver::at(MemoryDriver::kStartButton));
  harness.stepTicks(1);
  pw::Node* panel = harness.findByFrameName("PanelSetting.png");
  pw::Node* b2x2 = harness.findByFrameName("Button2x21.png")->getParent();
  pw::Node* b4x3 = harness.findByFrameName("Button4x31.png")->getParent();
  pw::Node* b7x4 = harness.findByFrameName("Button7x41.png")->getParent();
  pw::Node* timer = harness.findByFrameName("PanelTimer.png");
  pw::Node* skor = harness.findByFrameName("PanelSkor.png");
  struct Drop {
    pw::Node* node;
    double from;
  };
  const Drop drops[] = {{panel, 1152.0}, {b2x2, 1222.0}, {b4x3, 1128.0}, {b7x4, 1038.0}};
  int now = 0;
  for (int tick : {3, 9, 15, 21, 27, 30, 40}) {
    harness.stepTicks(tick - now);
    now = tick;
    const double t = std::min(1.0, tick / 30.0);
    for (const Drop& d : drops) {
      EXPECT_NEAR(d.node->getPositionY(), d.from - 768.0 * backOut(t), 1e-2) << "drop tick " << tick;
    }
  }
  EXPECT_NEAR(b2x2->getPositionY(), 454.0f, 1e-3f);
  EXPECT_NEAR(b7x4->getPositionY(), 270.0f, 1e-3f);

  // The 2x2 board: its button acts on the lift; that tick is tick 0 of the choice.
  harness.touchBegan(MemoryDriver::at(MemoryDriver::kBoardButtons[0]));
  harness.stepTicks(1);
  harness.touchEnded(MemoryDriver::at(MemoryDriver::kBoardButtons[0]));
  harness.stepTicks(1);
  now = 0;
  for (int tick : {6, 12, 18, 24}) {
    harness.stepTicks(tick - now);
    now = tick;
    EXPECT_NEAR(panel->getPositionY(), 384.0 + 768.0 * backIn(tick / 30.0), 1e-2) << "away tick " << tick;
    EXPECT_NEAR(b4x3->getPositionY(), 360.0 + 768.0 * backIn(tick / 30.0), 1e-2) << "away tick " << tick;
    EXPECT_NEAR(timer->getPositionY(), 832.0 - 100.0 * backOut(tick / 24.0), 1e-2) << "hud tick " << tick;
    EXPECT_NEAR(skor->getPositionY(), 832.0 - 100.0 * backOut(tick / 24.0), 1e-2) << "hud tick " << tick;
  }
  // The board is dealt when the buttons have gone, 0.5 s after the choice.
  harness.stepTicks(29 - now);
  now = 29;
  EXPECT_EQ(driver.game()->getCardCount(), 0);
  harness.stepTicks(1);
  now = 30;
  ASSERT_EQ(driver.game()->getCardCount(), 4);
  EXPECT_NEAR(panel->getPositionY(), 1152.0f, 1e-3f);

  // Card i of the 2x2 board starts i / 4 s after the deal: 0.2 s to close up, the face, 0.2 s to open,
  // 2 s shown, 0.2 s, face hidden, 0.2 s.
  struct Flip {
    int tick;  // after the deal
    int card;
    double scaleX;
    bool faceUp;
  };
  const Flip flips[] = {
      {15, 1, 1.0, false},     {18, 1, 0.75, false},     {21, 1, 0.5, false},       {26, 1, 1.0 / 12, false},
      {28, 1, 1.0 / 12, true}, {33, 1, 0.5, true},       {39, 1, 1.0, true},        {45, 3, 1.0, false},
      {51, 3, 0.5, false},     {63, 3, 0.5, true},       {150, 1, 1.0, true},       {159, 1, 1.0, true},
      {165, 1, 0.5, true},     {170, 1, 1.0 / 12, true}, {172, 1, 1.0 / 12, false}, {177, 1, 0.5, false},
      {183, 1, 1.0, false},    {189, 3, 1.0, true},      {195, 3, 0.5, true},       {207, 3, 0.5, false},
      {213, 3, 1.0, false},
  };
  for (const Flip& f : flips) {
    harness.stepTicks(f.tick + 30 - now);
    now = f.tick + 30;
    pw::Node* card = driver.game()->getCard(f.card);
    ASSERT_NE(card, nullptr);
    EXPECT_NEAR(card->getScaleX(), f.scaleX, 1e-3) << "card " << f.card << " tick " << f.tick;
    EXPECT_EQ(card->getScaleY(), 1.0f) << "card " << f.card << " tick " << f.tick;
    EXPECT_EQ(driver.game()->isFaceUp(f.card), f.faceUp) << "card " << f.card << " tick " << f.tick;
  }
  // Touches come 4 s after the deal; the clock was started at 2.8 s and first ticks at 3.8 s.
  harness.stepTicks(30 + 227 - now);
  EXPECT_EQ(timerText(), "00:00");
  EXPECT_FALSE(driver.game()->isTouchEnabled());
  harness.stepTicks(1);
  EXPECT_EQ(timerText(), "00:59");
  harness.stepTicks(11);
  EXPECT_FALSE(driver.game()->isTouchEnabled());
  harness.stepTicks(1);
  EXPECT_TRUE(driver.game()->isTouchEnabled());
}

// The design's board table: cards, columns, rows (top first) and scale.
struct BoardCase {
  int mode;
  int cards;
  std::vector<float> xs;
  std::vector<float> ys;
  float scale;
};

class SceneBermain02BoardTest : public testing::TestWithParam<BoardCase> {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }
  GameHarness harness;
};

// The pictures of the board in card order, checking every card's place, scale and face on the way.
std::vector<std::string> checkDeal(const MemoryDriver& driver, const BoardCase& c) {
  SceneBermain02* game = driver.game();
  std::vector<std::string> faces;
  EXPECT_EQ(game->getCardCount(), c.cards);
  std::map<std::string, int> counts;
  const size_t columns = c.xs.size();
  for (int i = 0; i < c.cards; ++i) {
    pw::Node* card = game->getCard(i);
    EXPECT_NE(card, nullptr) << i;
    if (card == nullptr) {
      continue;
    }
    const pw::Vec2 expected{c.xs[static_cast<size_t>(i) % columns] + MemoryDriver::rx(),
                            c.ys[static_cast<size_t>(i) / columns] + 30.0f};
    EXPECT_EQ(card->getPosition(), expected) << "card " << i;
    EXPECT_EQ(card->getScaleY(), c.scale) << "card " << i;
    EXPECT_EQ(card->getTag(), i);
    const std::string face = driver.faceOf(i);
    EXPECT_FALSE(face.empty()) << "card " << i;
    faces.push_back(face);
    ++counts[face];
  }
  EXPECT_EQ(counts.size(), static_cast<size_t>(c.cards / 2));
  for (const auto& [face, count] : counts) {
    EXPECT_EQ(count, 2) << face;
  }
  // Nothing else on the layer carries a card tag.
  for (int tag = c.cards; tag < SceneBermain02::kMaxCards; ++tag) {
    EXPECT_EQ(game->getChildByTag(tag), nullptr) << tag;
  }
  return faces;
}

TEST_P(SceneBermain02BoardTest, DealsPairsInPlaceAndDealsAgainWithNewPicturesWhenCleared) {
  const BoardCase& c = GetParam();
  pw::seedRandom(77);
  harness.runScene(SceneBermain02::scene());
  harness.stepTicks(1);
  MemoryDriver driver(harness);
  driver.startBoard(c.mode);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> first = checkDeal(driver, c);
  // The preview is over: every card face down at full size.
  for (int i = 0; i < c.cards; ++i) {
    EXPECT_FALSE(driver.game()->isFaceUp(i)) << i;
    EXPECT_EQ(driver.game()->getCard(i)->getScaleX(), c.scale) << i;
  }

  std::vector<std::vector<std::string>> boards{first};
  // Three boards cleared pair by pair; each new one is a fresh deal of the same size.
  for (int board = 0; board < 3; ++board) {
    const pw::RefPtr<pw::Node> oldCard(driver.game()->getCard(0));
    for (int pair = 0; pair < c.cards / 2; ++pair) {
      driver.playMatch();
      ASSERT_FALSE(HasFatalFailure()) << "board " << board << " pair " << pair;
    }
    EXPECT_EQ(driver.game()->getScore(), 10 * (c.cards / 2) * (board + 1));
    // The last pair: touches stay off, the new board comes 1 s after the check.
    EXPECT_FALSE(driver.game()->isTouchEnabled());
    harness.stepSeconds(0.2);
    EXPECT_EQ(oldCard->getParent(), driver.game());
    harness.stepSeconds(0.8);
    EXPECT_EQ(oldCard->getParent(), nullptr);
    ASSERT_TRUE(driver.waitForTouches(4.5));
    boards.push_back(checkDeal(driver, c));
    EXPECT_EQ(driver.game()->getBoardMode(), c.mode);
    EXPECT_TRUE(driver.game()->isRunning());
  }
  // Four deals of the same board: not the same cards every time.
  std::set<std::vector<std::string>> distinct(boards.begin(), boards.end());
  EXPECT_GT(distinct.size(), 1u);

  // The same seed deals the same first board; another seed another one.
  auto dealWithSeed = [&c](uint32_t seed) {
    GameHarness again;
    pw::seedRandom(seed);
    again.runScene(SceneBermain02::scene());
    again.stepTicks(1);
    MemoryDriver d(again);
    d.openBoardChoice();
    d.tapBoardButton(c.mode);
    again.stepSeconds(0.6);
    std::vector<std::string> faces;
    for (int i = 0; i < c.cards; ++i) {
      faces.push_back(d.faceOf(i));
    }
    return faces;
  };
  EXPECT_EQ(dealWithSeed(77), first);
  bool differs = false;
  for (uint32_t seed : {78u, 79u, 80u}) {
    differs = differs || dealWithSeed(seed) != first;
  }
  EXPECT_TRUE(differs);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SceneBermain02BoardTest,
    testing::Values(BoardCase{1, 4, {387, 637}, {520, 248}, 1.0f},
                    BoardCase{2, 6, {272, 512, 752}, {520, 248}, 0.85f},
                    BoardCase{3, 12, {212, 412, 612, 812}, {568, 384, 200}, 0.65f},
                    BoardCase{4, 24, {137, 287, 437, 587, 737, 887}, {586, 450, 318, 184}, 0.45f},
                    BoardCase{5, 28, {152, 272, 392, 512, 632, 752, 872}, {586, 450, 318, 184}, 0.45f}),
    [](const testing::TestParamInfo<BoardCase>& param) { return "Mode" + std::to_string(param.param.mode); });

TEST_F(SceneBermain02Test, AMatchScoresTenWithItsMarksAndStaysOpen) {
  driver.startBoard(3);
  ASSERT_FALSE(HasFatalFailure());
  const int first = driver.firstClosedCard();
  const int second = driver.partnerOf(first);
  const size_t flips = harness.countAudio(kKartu);
  driver.tapCard(first);
  EXPECT_EQ(harness.countAudio(kKartu), flips + 1);
  EXPECT_EQ(driver.game()->getOpenCount(), 1);
  ASSERT_TRUE(driver.waitForTouches(0.5));
  driver.tapCard(second);
  EXPECT_EQ(harness.countAudio(kKartu), flips + 2);
  EXPECT_EQ(driver.game()->getOpenCount(), 2);
  ASSERT_TRUE(harness.stepUntil([&] { return driver.game()->getOpenCount() == 0; }, 1.0));
  harness.stepTicks(1);
  EXPECT_EQ(driver.game()->getScore(), 10);
  EXPECT_EQ(harness.countAudio("playEffect sfx/benar.ogg loop=0"), 1u);
  pw::Node* tick = harness.findByFrameName("Benar.png");
  pw::Node* points = harness.findByFrameName("PoinPlus10.png");
  ASSERT_NE(tick, nullptr);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(tick->getLocalZOrder(), 2);
  EXPECT_EQ(points->getLocalZOrder(), 2);
  EXPECT_EQ(tick->getPosition(), driver.game()->getCard(second)->getPosition());
  EXPECT_TRUE(driver.game()->isTouchEnabled());
  // The score label changes when the points reach the score panel.
  EXPECT_EQ(scoreText(), "0000");
  harness.stepSeconds(0.55);
  EXPECT_EQ(scoreText(), "0010");
  EXPECT_EQ(harness.findByFrameName("Benar.png"), nullptr);
  EXPECT_EQ(harness.findByFrameName("PoinPlus10.png"), nullptr);
  EXPECT_TRUE(driver.game()->isFaceUp(first));
  EXPECT_TRUE(driver.game()->isFaceUp(second));
}

TEST_F(SceneBermain02Test, AMissCostsTwoButNeverGoesBelowZero) {
  driver.startBoard(4);
  ASSERT_FALSE(HasFatalFailure());
  // At 0 a miss stays at 0, with the voice and the cross.
  driver.playMiss();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(driver.game()->getScore(), 0);
  EXPECT_EQ(harness.countAudio("playEffect sfx/voices_id/salah.ogg loop=0"), 1u);
  harness.stepSeconds(0.3);
  EXPECT_EQ(scoreText(), "0000");
  // 10, then 8, 6, 4, 2, 0 and 0.
  driver.playMatch();
  const int expected[] = {8, 6, 4, 2, 0, 0};
  for (const int score : expected) {
    driver.playMiss();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(driver.game()->getScore(), score);
  }
  harness.stepSeconds(0.3);
  EXPECT_EQ(scoreText(), "0000");
  EXPECT_EQ(harness.countAudio("playEffect sfx/voices_id/salah.ogg loop=0"), 7u);
}

TEST_F(SceneBermain02Test, AMissShowsItsMarksAndTurnsBothCardsBack) {
  driver.startBoard(2);
  ASSERT_FALSE(HasFatalFailure());
  driver.playMatch();
  const int first = driver.firstClosedCard();
  const int second = driver.closedCardUnlike(first);
  driver.tapCard(first);
  ASSERT_TRUE(driver.waitForTouches(0.5));
  driver.tapCard(second);
  ASSERT_TRUE(harness.stepUntil([&] { return driver.game()->getOpenCount() == 0; }, 1.0));
  harness.stepTicks(1);
  EXPECT_EQ(driver.game()->getScore(), 8);
  EXPECT_EQ(scoreText(), "0008");  // at once, not when the points arrive
  pw::Node* cross = harness.findByFrameName("Salah.png");
  ASSERT_NE(cross, nullptr);
  EXPECT_NE(harness.findByFrameName("PoinMinus2.png"), nullptr);
  EXPECT_EQ(cross->getPosition(), driver.game()->getCard(second)->getPosition());
  EXPECT_FALSE(driver.game()->isTouchEnabled());
  ASSERT_TRUE(driver.waitForTouches(0.5));
  EXPECT_FALSE(driver.game()->isFaceUp(first));
  EXPECT_FALSE(driver.game()->isFaceUp(second));
  EXPECT_EQ(driver.game()->getCard(first)->getScaleX(), 0.85f);
}

TEST_F(SceneBermain02Test, TapsThatMustDoNothing) {
  driver.openBoardChoice();
  driver.tapBoardButton(3);
  // During the preview.
  ASSERT_TRUE(harness.stepUntil([&] { return driver.game()->getCardCount() == 12; }, 1.0));
  harness.stepSeconds(3.0);
  for (int i = 0; i < 12; ++i) {
    driver.tapCard(i);
  }
  EXPECT_EQ(driver.game()->getOpenCount(), 0);
  ASSERT_TRUE(driver.waitForTouches(2.0));
  for (int i = 0; i < 12; ++i) {
    EXPECT_FALSE(driver.game()->isFaceUp(i)) << i;
  }

  // Outside every card.
  harness.tap(MemoryDriver::at(MemoryDriver::kNowhere));
  EXPECT_EQ(driver.game()->getOpenCount(), 0);
  EXPECT_TRUE(driver.game()->isTouchEnabled());

  // On the open first card, and a second finger on another card while the first is being pressed.
  const int first = driver.firstClosedCard();
  const int partner = driver.partnerOf(first);
  const int other = driver.closedCardUnlike(first);
  const size_t flips = harness.countAudio(kKartu);
  harness.touchBegan(driver.cardCentre(first), 0);
  harness.touchBegan(driver.cardCentre(other), 1);
  harness.stepTicks(1);
  harness.touchEnded(driver.cardCentre(first), 0);
  harness.touchEnded(driver.cardCentre(other), 1);
  harness.stepTicks(1);
  EXPECT_EQ(driver.game()->getOpenCount(), 1);
  EXPECT_EQ(harness.countAudio(kKartu), flips + 1);
  ASSERT_TRUE(driver.waitForTouches(0.5));
  driver.tapCard(first);
  EXPECT_EQ(driver.game()->getOpenCount(), 1);
  EXPECT_TRUE(driver.game()->isTouchEnabled());

  // A third card while two are turning.
  driver.tapCard(partner);
  EXPECT_EQ(driver.game()->getOpenCount(), 2);
  // The check comes 42 ticks after the second card; these taps all fall before it.
  for (int wait : {0, 10, 20}) {
    harness.stepTicks(wait);
    driver.tapCard(other);
    EXPECT_EQ(driver.game()->getOpenCount(), 2) << wait;
  }
  ASSERT_TRUE(driver.waitForTouches(1.0));
  EXPECT_EQ(driver.game()->getScore(), 10);

  // On a matched card.
  driver.tapCard(first);
  driver.tapCard(partner);
  EXPECT_EQ(driver.game()->getOpenCount(), 0);
  EXPECT_TRUE(driver.game()->isTouchEnabled());
  harness.stepSeconds(1.0);
  EXPECT_EQ(driver.game()->getScore(), 10);
  EXPECT_EQ(harness.countAudio(kKartu), flips + 2);

  // After the time is up.
  ASSERT_TRUE(harness.stepUntil([&] { return !driver.game()->isRunning(); }, 61.0));
  const int closed = driver.firstClosedCard();
  ASSERT_GE(closed, 0);
  driver.tapCard(closed);
  EXPECT_EQ(driver.game()->getOpenCount(), 0);
  EXPECT_FALSE(driver.game()->isFaceUp(closed));
  EXPECT_EQ(driver.game()->getScore(), 10);
}

TEST_F(SceneBermain02Test, TheClockCountsDownTicksTheLastTenAndRingsAtZero) {
  driver.openBoardChoice();
  driver.tapBoardButton(1);
  // The deal comes 0.5 s after the choice, the first clock tick 3.8 s after the deal.
  harness.stepSeconds(0.5);
  ASSERT_EQ(driver.game()->getCardCount(), 4);
  harness.stepTicks(227);
  EXPECT_EQ(timerText(), "00:00");
  harness.stepTicks(1);
  EXPECT_EQ(timerText(), "00:59");
  EXPECT_EQ(driver.game()->getSecondsLeft(), 59);
  harness.stepTicks(59);
  EXPECT_EQ(timerText(), "00:59");
  harness.stepTicks(1);
  EXPECT_EQ(timerText(), "00:58");
  // 10 s left: no tick yet; every second below that ticks.
  harness.stepSeconds(48.0);
  EXPECT_EQ(timerText(), "00:10");
  EXPECT_EQ(harness.countAudio("playEffect sfx/timetick.ogg loop=0"), 0u);
  harness.stepSeconds(1.0);
  EXPECT_EQ(timerText(), "00:09");
  EXPECT_EQ(harness.countAudio("playEffect sfx/timetick.ogg loop=0"), 1u);
  harness.stepSeconds(8.0);
  EXPECT_EQ(timerText(), "00:01");
  EXPECT_TRUE(driver.game()->isRunning());
  EXPECT_EQ(harness.countAudio("playEffect sfx/timering.ogg loop=0"), 0u);
  harness.stepSeconds(1.0);
  EXPECT_EQ(timerText(), "00:00");
  EXPECT_EQ(harness.countAudio("playEffect sfx/timetick.ogg loop=0"), 10u);
  EXPECT_EQ(harness.countAudio("playEffect sfx/timering.ogg loop=0"), 1u);
  EXPECT_FALSE(driver.game()->isRunning());
  EXPECT_EQ(driver.game()->getDestination(), SceneBermain02::kToResult);
  // The result 1 s later; the clock does not go on below zero.
  harness.stepTicks(59);
  ASSERT_NE(driver.game(), nullptr);
  EXPECT_EQ(driver.game()->getSecondsLeft(), 0);
  harness.stepTicks(2);
  EXPECT_NE(harness.getScreenAs<SceneResult>(), nullptr);
  EXPECT_EQ(GlobalVar::resultsGame, 2);
  EXPECT_EQ(GlobalVar::resultsScore, 0);
  EXPECT_EQ(GlobalVar::resultsStar, 0);
  EXPECT_EQ(countScreens("SceneResult"), 1u);
}

TEST(SceneBermain02StarsTest, SharedStarBands) {
  const std::pair<int, int> bands[] = {{0, 0}, {1, 1}, {49, 1}, {50, 2}, {129, 2}, {130, 3}, {400, 3}};
  for (const auto& [score, stars] : bands) {
    EXPECT_EQ(SceneBermain02::getStars(score), stars) << score;
  }
}

// Leaving with back: the moment, and where it leads.
struct BackCase {
  std::string name;
  // Brings the game to the moment back is pressed.
  void (*reach)(GameHarness&, MemoryDriver&);
};

class SceneBermain02BackTest : public testing::TestWithParam<BackCase> {};

TEST_P(SceneBermain02BackTest, BackLeavesOnceToThePlaySelectionWithOneInterstitialAndNoResult) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  TirvoAds::_isFirstAd = false;
  GlobalVar::resultsGame = 4;
  GlobalVar::resultsScore = 77;
  GlobalVar::resultsStar = 2;
  harness.runScene(SceneBermain02::scene());
  harness.stepTicks(1);
  MemoryDriver driver(harness);
  GetParam().reach(harness, driver);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_NE(driver.game(), nullptr);
  const size_t touches = harness.countAudio(kTouch);
  // Pressed twice: one touch sound, one leave.
  harness.pressBack();
  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), touches + 1);
  // The game leaves 0.3 s (18 ticks) after the first press; two presses took 4 ticks, the first counting 3.
  harness.stepTicks(14);
  ASSERT_NE(driver.game(), nullptr);
  harness.stepTicks(2);
  EXPECT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
  harness.stepSeconds(3.0);
  size_t selections = 0;
  for (const auto& s : harness.getScreenLog()) {
    selections += s == "ScenePilihBermain" ? 1 : 0;
  }
  EXPECT_EQ(selections, 1u);
  EXPECT_EQ(harness.getScreenLog().size(), 2u);
  size_t requests = 0;
  for (const auto& call : harness.host().getCalls()) {
    requests += call.method == "showInterstitialAds" || call.method == "showInterstitial" ? 1 : 0;
  }
  EXPECT_EQ(requests, 1u);
  EXPECT_EQ(GlobalVar::resultsGame, 4);
  EXPECT_EQ(GlobalVar::resultsScore, 77);
  EXPECT_EQ(GlobalVar::resultsStar, 2);
  EXPECT_EQ(harness.store().getIntegerForKey("VAR_TOTAL_PLAY2"), 0);
  const auto lines = harness.getAudioLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "stopAllEffects"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "stopBackgroundMusic"), lines.end());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SceneBermain02BackTest,
    testing::Values(BackCase{"OnTheHelp", [](GameHarness& h, MemoryDriver&) { h.stepSeconds(2.0); }},
                    BackCase{"OnTheBoardChoice", [](GameHarness&, MemoryDriver& d) { d.openBoardChoice(); }},
                    BackCase{"DuringAPreview",
                             [](GameHarness& h, MemoryDriver& d) {
                               d.openBoardChoice();
                               d.tapBoardButton(5);
                               h.stepSeconds(2.0);
                             }},
                    BackCase{"DuringAFlip",
                             [](GameHarness& h, MemoryDriver& d) {
                               d.startBoard(2);
                               if (testing::Test::HasFatalFailure())
                                 return;
                               d.tapCard(0);
                               h.stepTicks(4);
                             }},
                    BackCase{"DuringTheCheck",
                             [](GameHarness& h, MemoryDriver& d) {
                               d.startBoard(3);
                               if (testing::Test::HasFatalFailure())
                                 return;
                               const int first = d.firstClosedCard();
                               d.tapCard(first);
                               ASSERT_TRUE(d.waitForTouches(0.5));
                               d.tapCard(d.partnerOf(first));
                               h.stepTicks(30);
                             }}),
    [](const testing::TestParamInfo<BackCase>& param) { return param.param.name; });

TEST_F(SceneBermain02Test, BackAfterTheTimeIsUpLeadsOnceToTheResult) {
  TirvoAds::_isFirstAd = false;
  driver.startBoard(1);
  ASSERT_FALSE(HasFatalFailure());
  driver.playMatch();
  ASSERT_TRUE(harness.stepUntil([&] { return !driver.game()->isRunning(); }, 61.0));
  harness.stepSeconds(0.2);
  harness.pressBack();
  harness.stepSeconds(0.35);
  EXPECT_NE(harness.getScreenAs<SceneResult>(), nullptr);
  // The bell's own leave, due 0.8 s later, does not open a second result.
  harness.stepSeconds(2.0);
  EXPECT_EQ(countScreens("SceneResult"), 1u);
  EXPECT_EQ(countScreens("ScenePilihBermain"), 0u);
  EXPECT_EQ(countInterstitialRequests(), 0u);
  EXPECT_EQ(GlobalVar::resultsGame, 2);
  EXPECT_EQ(GlobalVar::resultsScore, 10);
  EXPECT_EQ(GlobalVar::resultsStar, 1);
}

}  // namespace
