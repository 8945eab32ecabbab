// The motorbike gear driven through the harness: the opening and every
// item's animation as one timeline, the hit boxes' edges, the freeze while an
// item is explained, each item once, the items without the rising sound, the
// finale after the sixth item in any order (five never), back at any moment,
// and frames of the rider looked at.
#include "learn/scene_belajar_motor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/screen_registry.hpp"
#include "engine/core/scene.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "services/global_var.hpp"
#include "support/easing.hpp"
#include "support/game_harness.hpp"
#include "support/screen_requests.hpp"

namespace {

using Item = SceneBelajarMotor::Item;
using kavrolin::ScreenId;
using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;
using kavrolin::test::ScreenRequests;

constexpr int kTicks = 60;

// The design's numbers per item: its icon (screen coordinates, no rx), its voice, its freeze, whether it
// flies in with "sfx/naik", how long until its completion and the wait after its mark has grown.
struct ItemDesign {
  Item item;
  const char* icon;
  pw::Vec2 at;
  const char* voice;
  double freezeSeconds;
  bool naik;
  int completionTicks;
  int checkDelayTicks;
};
constexpr ItemDesign kDesign[] = {
    {SceneBelajarMotor::kHelm, "ButtonHelm.png", {182, 641}, "check_motor_helm", 3.55, true, 90, 60},
    {SceneBelajarMotor::kSarungTangan,
     "ButtonSarungTangan.png",
     {68, 641},
     "check_motor_sarung_tangan",
     1.85,
     true,
     90,
     60},
    {SceneBelajarMotor::kSepatu, "ButtonSepatu.png", {182, 501}, "check_motor_alas_kaki", 2.25, true, 90, 60},
    {SceneBelajarMotor::kJaket, "ButtonJaket.png", {68, 501}, "check_motor_jaket", 1.75, true, 90, 60},
    {SceneBelajarMotor::kSpion, "ButtonSpion.png", {182, 360}, "check_motor_spion", 1.4, false, 60, 60},
    {SceneBelajarMotor::kLampu, "ButtonLampu.png", {68, 360}, "check_motor_lampu", 3.4, false, 60, 120},
};
const std::string kBenar = "playEffect sfx/benar.ogg loop=0";
const std::string kCheer = "playEffect sfx/cheer.ogg loop=0";
const std::string kNaik = "playEffect sfx/naik.ogg loop=0";
const std::string kTouch = "playEffect sfx/touch.ogg loop=0";

std::string voiceLine(const char* voice) {
  return std::string("playEffect sfx/voices_id/") + voice + ".ogg loop=0";
}

class SceneBelajarMotorTest : public testing::Test {
 protected:
  explicit SceneBelajarMotorTest(HarnessOptions options = {}) : harness(options) {}
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    // The first interstitial of a session is never shown; this screen's request is the one we look for.
    TirvoAds::_isFirstAd = false;
    harness.runScene(SceneBelajarMotor::scene());
    built = harness.getTicks();
    screen = harness.getScreenAs<SceneBelajarMotor>();
    ASSERT_NE(screen, nullptr);
  }
  [[nodiscard]] float rx() const { return GlobalVar::relativeSize.x; }
  [[nodiscard]] pw::Vec2 at(float x, float y) const { return {x + rx(), y}; }
  [[nodiscard]] static const ItemDesign& design(Item i) { return kDesign[static_cast<size_t>(i)]; }
  [[nodiscard]] int now() const { return static_cast<int>(harness.getTicks() - built); }
  void stepTo(int tick) {
    ASSERT_GE(tick, now());
    harness.stepTicks(tick - now());
  }
  // A touch at the point; the scene acts on the tick this returns (the touch's beginning), before any of
  // what it starts has stepped.
  int touch(const pw::Vec2& p) {
    harness.touchBegan(p);
    harness.stepTicks(1);
    const int began = now();
    // The lift is taken on the next tick; nothing of the scene reads it.
    harness.touchEnded(p);
    return began;
  }
  int press(Item i) { return touch(design(i).at); }
  void doItem(Item i) {
    const int began = press(i);
    stepTo(began + static_cast<int>(design(i).freezeSeconds * kTicks + 0.5) + 1);
  }
  [[nodiscard]] pw::Node* picture(const std::string& name) const { return harness.findByFrameName(name); }
  [[nodiscard]] std::vector<pw::Node*> marks() const { return harness.findAllByFrameName("Benar.png"); }
  [[nodiscard]] size_t interstitials() const {
    size_t n = 0;
    for (const auto& call : harness.host().getCalls()) {
      n += call.method == "showInterstitialAds" ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] size_t countAnyVoice() const {
    size_t n = 0;
    for (const auto& d : kDesign) {
      n += harness.countAudio(voiceLine(d.voice));
    }
    return n;
  }

  GameHarness harness;
  uint64_t built = 0;
  SceneBelajarMotor* screen = nullptr;
};

TEST_F(SceneBelajarMotorTest, OpeningLaysOutThePanelAndTheBareRiderAndHoldsTouchesFor2Point6Seconds) {
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneBelajarMotor"});
  EXPECT_EQ(harness.countAudio("playBackgroundMusic sfx/theme.ogg loop=1"), 1u);
  EXPECT_EQ(harness.countAudio("playEffect sfx/voices_id/title_check_motor.ogg loop=0"), 1u);
  stepTo(160);
  // The panel, icons and marks keep to the screen's left edge; the rider and the gear to the frame.
  EXPECT_EQ(picture("PanelButton.png")->getPosition(), pw::Vec2(125, 500));
  ASSERT_EQ(marks().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(picture(kDesign[i].icon)->getPosition(), kDesign[i].at);
    EXPECT_EQ(picture(kDesign[i].icon)->getScale(), 1.0f);
    EXPECT_EQ(marks()[i]->getPosition(), kDesign[i].at - pw::Vec2(0, 30));
    EXPECT_EQ(marks()[i]->getScale(), 0.0f);
  }
  EXPECT_EQ(picture("Orang.png")->getPosition(), at(513, 314));
  const struct {
    const char* name;
    float x, y;
  } gear[] = {{"Spion2.png", 446, 349},    {"Helm.png", 518, 463},  {"SarungTangan.png", 478, 311},
              {"Sepatu.png", 498, 175},    {"Jaket.png", 543, 339}, {"Spion1.png", 458, 346},
              {"LampuNyala.png", 270, 222}};
  const auto& children = harness.getScreen()->getChildren();
  const auto index = [&](pw::Node* n) {
    return std::find(children.begin(), children.end(), n) - children.begin();
  };
  for (const auto& g : gear) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(picture(g.name)->getPosition(), at(g.x, g.y));
    EXPECT_FALSE(picture(g.name)->isVisible());
  }
  // The second mirror behind the rider, every other piece over it.
  EXPECT_LT(index(picture("Spion2.png")), index(picture("Orang.png")));
  EXPECT_LT(index(picture("Orang.png")), index(picture("Helm.png")));
}

TEST_F(SceneBelajarMotorTest, TouchesDuringTheOpeningStartNothing) {
  stepTo(100);
  for (const auto& d : kDesign) {
    touch(d.at);
  }
  stepTo(155);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(156);
  EXPECT_FALSE(screen->isFrozen());
  EXPECT_EQ(countAnyVoice(), 0u);
  for (const auto& d : kDesign) {
    EXPECT_TRUE(screen->isToDo(d.item));
  }
}

// One timeline from the design's numbers: the icons grow to 1.0 in 0.4 s
// back-out after 0.2 to 1.2 s, the back button comes in linearly in 0.9 s,
// the panel in 0.2 s, the rider from the right in 0.9 s back-out; an item's
// icon pops (1.3, 0.5, 1.0, 0.7, 1.0 in 0.15, 0.1, 0.1, 0.075, 0.075 s), its
// gear moves 512 in 0.5 s and blinks 3 times in 1 s, its mark grows to 0.5
// in 0.5 s back-out; the voice holds the others for its freeze time; 1 s
// after the sixth mark has grown (2 s for the lamp) the cheer and a 2 s
// ride-off, then the closing (0.9 s, 400 to the left) and the learn
// selection 1.0 s after it began.
TEST_F(SceneBelajarMotorTest, TimelineOfTheOpeningEveryItemAndTheFinale) {
  ScreenRequests requests;
  using kavrolin::test::ease::backOut;
  const double W = GlobalVar::winSize.width;
  pw::Node* back = harness.findByFrameName("ButtonKembali1.png")->getParent();
  const pw::Vec2 backHome{965 + 2 * rx(), 709};
  for (int tick : {0, 6, 12, 18, 24, 30, 36, 54, 60, 72, 84, 96}) {
    stepTo(tick);
    SCOPED_TRACE("opening tick " + std::to_string(tick));
    for (size_t i = 0; i < 6; ++i) {
      const double t = std::clamp((tick - 12.0 * static_cast<double>(i + 1)) / 24.0, 0.0, 1.0);
      EXPECT_NEAR(picture(kDesign[i].icon)->getScale(), backOut(t), 1e-4);
    }
    const double t = std::min(1.0, tick / 54.0);
    EXPECT_NEAR(back->getPositionX(), backHome.x + 300 * (1 - t), 1e-2);
    EXPECT_NEAR(back->getPositionY(), backHome.y + 300 * (1 - t), 1e-2);
    EXPECT_NEAR(picture("PanelButton.png")->getPositionX(), 125 - 400 * (1 - std::min(1.0, tick / 12.0)),
                1e-2);
    EXPECT_NEAR(picture("Orang.png")->getPositionX(), 513 + rx() + W - W * backOut(t), 1e-2);
  }
  stepTo(160);

  // The helmet.
  pw::Node* icon = picture("ButtonHelm.png");
  pw::Node* helm = picture("Helm.png");
  const int P = press(SceneBelajarMotor::kHelm);
  EXPECT_EQ(harness.countAudio(voiceLine("check_motor_helm")), 1u);
  EXPECT_EQ(harness.countAudio(kNaik), 1u);
  EXPECT_TRUE(helm->isVisible());
  EXPECT_EQ(helm->getPosition(), at(518, 975));
  const struct {
    int dt;
    double iconScale, helmY;
    bool shown;
    double mark;
  } helmet[] = {{3, 1.1, 975 - 512 * 0.1, true, 0},
                {9, 1.3, 975 - 512 * 0.3, true, 0},
                {12, 0.9, 975 - 512 * 0.4, true, 0},
                {15, 0.5, 719, true, 0},
                {21, 1.0, 975 - 512 * 0.7, true, 0},
                {24, 0.8, 975 - 512 * 0.8, true, 0},
                {30, 1.0, 463, false, 0},
                {35, 1.0, 463, false, 0},
                {45, 1.0, 463, true, 0},
                {55, 1.0, 463, false, 0},
                {65, 1.0, 463, true, 0},
                {89, 1.0, 463, true, 0},
                {90, 1.0, 463, true, 0},
                {105, 1.0, 463, true, 0.5 * backOut(0.5)},
                {120, 1.0, 463, true, 0.5}};
  for (const auto& row : helmet) {
    stepTo(P + row.dt);
    SCOPED_TRACE("helmet +" + std::to_string(row.dt));
    EXPECT_NEAR(icon->getScale(), row.iconScale, 1e-4);
    EXPECT_NEAR(helm->getPositionY(), row.helmY, 1e-2);
    EXPECT_EQ(helm->getPositionX(), at(518, 0).x);
    EXPECT_EQ(helm->isVisible(), row.shown);
    EXPECT_NEAR(marks()[0]->getScale(), row.mark, 1e-4);
    EXPECT_EQ(harness.countAudio(kBenar), row.dt >= 90 ? 1u : 0u);
  }
  stepTo(P + 212);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(P + 213);
  EXPECT_FALSE(screen->isFrozen());

  // The gloves come from just off the left edge, the jacket from just off the right edge.
  const int Q = press(SceneBelajarMotor::kSarungTangan);
  pw::Node* gloves = picture("SarungTangan.png");
  EXPECT_EQ(gloves->getPosition(), pw::Vec2(-34, 311));
  stepTo(Q + 15);
  EXPECT_NEAR(gloves->getPositionX(), -34 + (512 + rx()) / 2, 1e-2);
  stepTo(Q + 30);
  EXPECT_NEAR(gloves->getPositionX(), 478 + rx(), 1e-2);
  stepTo(Q + 110);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(Q + 111);
  EXPECT_FALSE(screen->isFrozen());

  const int R = press(SceneBelajarMotor::kSepatu);
  pw::Node* shoes = picture("Sepatu.png");
  EXPECT_EQ(shoes->getPosition(), at(498, -337));
  stepTo(R + 30);
  EXPECT_NEAR(shoes->getPositionY(), 175, 1e-2);
  stepTo(R + 134);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(R + 135);
  EXPECT_FALSE(screen->isFrozen());

  const int S = press(SceneBelajarMotor::kJaket);
  pw::Node* jacket = picture("Jaket.png");
  EXPECT_EQ(jacket->getPosition(), pw::Vec2(1055 + 2 * rx(), 339));
  stepTo(S + 15);
  EXPECT_NEAR(jacket->getPositionX(), 1055 + 2 * rx() - (512 + rx()) / 2, 1e-2);
  stepTo(S + 30);
  EXPECT_NEAR(jacket->getPositionX(), 543 + rx(), 1e-2);
  stepTo(S + 104);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(S + 105);
  EXPECT_FALSE(screen->isFrozen());

  // The mirrors light up where they are and blink; no rising sound.
  const int T = press(SceneBelajarMotor::kSpion);
  EXPECT_EQ(harness.countAudio(kNaik), 4u);
  for (int dt : {5, 15, 59}) {
    stepTo(T + dt);
    const bool shown = std::fmod(dt / 60.0, 1.0 / 3.0) > 1.0 / 6.0;
    EXPECT_EQ(picture("Spion1.png")->isVisible(), shown) << dt;
    EXPECT_EQ(picture("Spion2.png")->isVisible(), shown) << dt;
  }
  stepTo(T + 60);
  EXPECT_EQ(harness.countAudio(kBenar), 5u);
  EXPECT_TRUE(picture("Spion1.png")->isVisible() && picture("Spion2.png")->isVisible());
  stepTo(T + 83);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(T + 84);
  EXPECT_FALSE(screen->isFrozen());

  // The lamp, the sixth (once the mirror's own delayed check has passed): its mark grows for 0.5 s, waits
  // 2 s, and then the finale.
  stepTo(T + 150);
  const int U = press(SceneBelajarMotor::kLampu);
  EXPECT_EQ(harness.countAudio(kNaik), 4u);
  stepTo(U + 60);
  EXPECT_EQ(harness.countAudio(kBenar), 6u);
  EXPECT_EQ(screen->getCompletedCount(), 6);
  stepTo(U + 209);
  EXPECT_EQ(harness.countAudio(kCheer), 0u);
  EXPECT_EQ(picture("Orang.png")->getPosition(), at(513, 314));
  stepTo(U + 210);
  EXPECT_EQ(harness.countAudio(kCheer), 1u);
  stepTo(U + 270);
  EXPECT_NEAR(picture("Orang.png")->getPositionX(), 513 + rx() - W / 2, 1e-2);
  EXPECT_NEAR(picture("Helm.png")->getPositionX(), 518 + rx() - W / 2, 1e-2);
  EXPECT_NEAR(picture("LampuNyala.png")->getPositionX(), 270 + rx() - W / 2, 1e-2);
  EXPECT_NEAR(picture("Spion2.png")->getPositionX(), 446 + rx() - W / 2, 1e-2);
  EXPECT_NEAR(picture("Sepatu.png")->getPositionX(), 498 + rx() - W / 2, 1e-2);
  EXPECT_EQ(picture("PanelButton.png")->getPositionX(), 125);
  stepTo(U + 330);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(U + 357);
  EXPECT_NEAR(picture("PanelButton.png")->getPositionX(), 125 - 200, 1e-2);
  EXPECT_NEAR(picture("ButtonHelm.png")->getPositionX(), 182 - 200, 1e-2);
  EXPECT_NEAR(marks()[5]->getPositionX(), 68 - 200, 1e-2);
  EXPECT_NEAR(back->getPositionX(), backHome.x + 150, 1e-2);
  stepTo(U + 389);
  EXPECT_TRUE(requests.asked.empty());
  stepTo(U + 390);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
  EXPECT_EQ(interstitials(), 1u);
}

// The hit boxes, edges included: just inside acts, just outside does not.
struct HitCase {
  const char* name;
  pw::Vec2 point;
  const char* voice;  // null: nothing
};

class SceneBelajarMotorHitTest : public SceneBelajarMotorTest, public testing::WithParamInterface<HitCase> {};

TEST_P(SceneBelajarMotorHitTest, ATouchStartsTheItemWhoseBoxHoldsIt) {
  const HitCase& c = GetParam();
  stepTo(160);
  touch(c.point);
  EXPECT_EQ(countAnyVoice(), c.voice != nullptr ? 1u : 0u);
  if (c.voice != nullptr) {
    EXPECT_EQ(harness.countAudio(voiceLine(c.voice)), 1u);
  }
  EXPECT_EQ(screen->isFrozen(), c.voice != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Edges, SceneBelajarMotorHitTest,
                         testing::Values(HitCase{"HelmLeftEdge", {132, 641}, "check_motor_helm"},
                                         HitCase{"HelmRightEdge", {232, 641}, "check_motor_helm"},
                                         HitCase{"HelmBottomEdge", {182, 591}, "check_motor_helm"},
                                         HitCase{"HelmTopEdge", {182, 691}, "check_motor_helm"},
                                         HitCase{"HelmCorner", {232, 691}, "check_motor_helm"},
                                         HitCase{"JustLeftOfHelm", {131.5f, 641}, nullptr},
                                         HitCase{"JustRightOfHelm", {232.5f, 641}, nullptr},
                                         HitCase{"JustAboveHelm", {182, 691.5f}, nullptr},
                                         HitCase{"BetweenGlovesAndHelm", {125, 600}, nullptr},
                                         HitCase{"RightOfThePanel", {233, 641}, nullptr},
                                         HitCase{"GlovesRightEdge", {118, 591}, "check_motor_sarung_tangan"},
                                         HitCase{"JustRightOfGloves", {118.5f, 641}, nullptr},
                                         HitCase{"GlovesLeftEdge", {18, 691}, "check_motor_sarung_tangan"},
                                         HitCase{"JustLeftOfGloves", {17.5f, 641}, nullptr},
                                         HitCase{"BetweenHelmAndShoes", {182, 570}, nullptr},
                                         HitCase{"ShoesTopEdge", {182, 551}, "check_motor_alas_kaki"},
                                         HitCase{"JacketBottomEdge", {68, 451}, "check_motor_jaket"},
                                         HitCase{"JustBelowJacket", {68, 450.5f}, nullptr},
                                         HitCase{"MirrorBottomEdge", {232, 310}, "check_motor_spion"},
                                         HitCase{"JustBelowMirror", {182, 309.5f}, nullptr},
                                         HitCase{"LampCentre", {68, 360}, "check_motor_lampu"},
                                         HitCase{"TheRider", {513, 314}, nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneBelajarMotorTest, OnAWideScreenTheBoxesStayAtTheLeftEdge) {
  ASSERT_GT(rx(), 100.0f);
  stepTo(160);
  // Where the icons would stand if they followed the frame: nothing there.
  touch({182 + rx(), 641});
  EXPECT_EQ(countAnyVoice(), 0u);
  touch({182, 641});
  EXPECT_EQ(harness.countAudio(voiceLine("check_motor_helm")), 1u);
}

TEST_F(SceneBelajarMotorTest, TouchesDuringAnExplanationStartNothingAndTheItemCanBeDoneLater) {
  stepTo(160);
  const int began = press(SceneBelajarMotor::kLampu);
  for (const auto& d : kDesign) {
    touch(d.at);
  }
  stepTo(began + 150);  // the lamp has blinked and grown its mark, its voice still holds
  press(SceneBelajarMotor::kHelm);
  EXPECT_EQ(countAnyVoice(), 1u);
  EXPECT_FALSE(picture("Helm.png")->isVisible());
  for (const auto& d : kDesign) {
    EXPECT_EQ(screen->isToDo(d.item), d.item != SceneBelajarMotor::kLampu) << d.voice;
  }
  stepTo(began + 204);
  press(SceneBelajarMotor::kHelm);
  EXPECT_EQ(harness.countAudio(voiceLine("check_motor_helm")), 1u);
  EXPECT_TRUE(picture("Helm.png")->isVisible());
}

TEST_F(SceneBelajarMotorTest, EachItemOnceAndOnlyTheFourPiecesOfGearRise) {
  ScreenRequests requests;
  stepTo(160);
  for (const auto& d : kDesign) {
    const size_t naikBefore = harness.countAudio(kNaik);
    doItem(d.item);
    EXPECT_EQ(harness.countAudio(kNaik) - naikBefore, d.naik ? 1u : 0u) << d.voice;
    if (d.item != SceneBelajarMotor::kLampu) {
      doItem(d.item);  // again: nothing
    }
  }
  for (const auto& d : kDesign) {
    EXPECT_EQ(harness.countAudio(voiceLine(d.voice)), 1u) << d.voice;
    EXPECT_FALSE(screen->isToDo(d.item));
  }
  EXPECT_EQ(harness.countAudio(kNaik), 4u);
  EXPECT_EQ(harness.countAudio(kBenar), 6u);
  EXPECT_EQ(screen->getCompletedCount(), 6);
}

// Six items in any order lead to the finale, which starts once the sixth item's mark has grown and its wait
// has passed (1.5 s after its completion, 2.5 s for the lamp); five never do.
class SceneBelajarMotorOrderTest : public SceneBelajarMotorTest,
                                   public testing::WithParamInterface<std::vector<Item>> {};

TEST_P(SceneBelajarMotorOrderTest, SixItemsInThisOrderEndInTheFinale) {
  ScreenRequests requests;
  stepTo(160);
  const std::vector<Item>& order = GetParam();
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    doItem(order[i]);
  }
  harness.stepSeconds(10.0);
  EXPECT_EQ(screen->getCompletedCount(), 5);
  EXPECT_EQ(harness.countAudio(kCheer), 0u);
  EXPECT_EQ(picture("Orang.png")->getPosition(), at(513, 314));
  const ItemDesign& last = design(order.back());
  const int done = press(order.back()) + last.completionTicks;
  const int finale = done + 30 + last.checkDelayTicks;
  stepTo(done);
  EXPECT_EQ(harness.countAudio(kBenar), 6u);
  stepTo(finale - 1);
  EXPECT_EQ(harness.countAudio(kCheer), 0u);
  stepTo(finale);
  EXPECT_EQ(harness.countAudio(kCheer), 1u);
  stepTo(finale + 120 + 59);
  EXPECT_TRUE(requests.asked.empty());
  stepTo(finale + 120 + 60);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
  harness.stepSeconds(3.0);
  EXPECT_EQ(requests.asked.size(), 1u);
  EXPECT_EQ(harness.countAudio(kCheer), 1u);
  EXPECT_EQ(interstitials(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SceneBelajarMotorOrderTest,
    testing::Values(std::vector<Item>{SceneBelajarMotor::kHelm, SceneBelajarMotor::kSarungTangan,
                                      SceneBelajarMotor::kSepatu, SceneBelajarMotor::kJaket,
                                      SceneBelajarMotor::kSpion, SceneBelajarMotor::kLampu},
                    std::vector<Item>{SceneBelajarMotor::kLampu, SceneBelajarMotor::kSpion,
                                      SceneBelajarMotor::kJaket, SceneBelajarMotor::kSepatu,
                                      SceneBelajarMotor::kSarungTangan, SceneBelajarMotor::kHelm},
                    std::vector<Item>{SceneBelajarMotor::kSpion, SceneBelajarMotor::kHelm,
                                      SceneBelajarMotor::kLampu, SceneBelajarMotor::kJaket,
                                      SceneBelajarMotor::kSepatu, SceneBelajarMotor::kSarungTangan}),
    [](const auto& p) {
      return std::string(std::array<const char*, 3>{"Forward", "Reverse", "Mixed"}[p.index]);
    });

// A fifth item's delayed check can come after the sixth item is done: the finale still runs once.
TEST_F(SceneBelajarMotorTest, TheFinaleRunsOnceWhenTwoDelayedChecksFindSixItems) {
  ScreenRequests requests;
  stepTo(160);
  for (Item i : {SceneBelajarMotor::kHelm, SceneBelajarMotor::kSarungTangan, SceneBelajarMotor::kSepatu,
                 SceneBelajarMotor::kJaket}) {
    doItem(i);
  }
  // The mirror (done after 1 s, checked 1.5 s later) and straight after its 1.4 s the lamp (done 1 s later).
  const int mirror = press(SceneBelajarMotor::kSpion);
  stepTo(mirror + 85);
  const int lamp = press(SceneBelajarMotor::kLampu);
  stepTo(lamp + 60);
  EXPECT_EQ(screen->getCompletedCount(), 6);
  stepTo(mirror + 150);
  EXPECT_EQ(harness.countAudio(kCheer), 1u);
  harness.stepSeconds(6.0);
  EXPECT_EQ(harness.countAudio(kCheer), 1u);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
}

struct BackMoment {
  const char* name;
  std::function<void(GameHarness&)> before;
  int secondBackAfter;  // ticks after the first back for a second press, or -1
};

class SceneBelajarMotorBackTest : public SceneBelajarMotorTest,
                                  public testing::WithParamInterface<BackMoment> {};

TEST_P(SceneBelajarMotorBackTest, BackLeavesOnceForTheLearnSelectionAndNothingStartsMeanwhile) {
  ScreenRequests requests;
  GetParam().before(harness);
  const size_t voices = countAnyVoice();
  harness.pressBack();
  const int backAt = now() - 1;  // the key acts on the press, one tick before the release
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  if (GetParam().secondBackAfter >= 0) {
    stepTo(backAt + GetParam().secondBackAfter);
    harness.pressBack();
  }
  // Whatever was being explained ends during the closing; the icons still start nothing.
  for (int dt : {30, 40, 50}) {
    stepTo(backAt + dt);
    for (const auto& d : kDesign) {
      touch(d.at);
    }
  }
  EXPECT_EQ(countAnyVoice(), voices);
  stepTo(backAt + 59);
  EXPECT_TRUE(requests.asked.empty());
  stepTo(backAt + 60);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
  harness.stepSeconds(4.0);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
  EXPECT_EQ(interstitials(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SceneBelajarMotorBackTest,
    testing::Values(BackMoment{"DuringTheOpening", [](GameHarness& game) { game.stepTicks(120); }, -1},
                    BackMoment{"Idle", [](GameHarness& game) { game.stepTicks(200); }, -1},
                    BackMoment{"DuringAnExplanation",
                               [](GameHarness& game) {
                                 game.stepTicks(200);
                                 game.tap({68, 360});  // the lamp: 3.4 s
                                 game.stepTicks(170);  // its voice ends 0.25 s into the closing
                               },
                               -1},
                    BackMoment{"TwiceDuringTheClosing", [](GameHarness& game) { game.stepTicks(200); }, 25},
                    BackMoment{"DuringTheRideOff",
                               [](GameHarness& game) {
                                 game.stepTicks(200);
                                 // The helmet fifth: its long voice lets its own check pass before the lamp
                                 // is done, so the lamp's check starts the finale.
                                 for (size_t i : {4, 1, 2, 3, 0, 5}) {
                                   game.tap(kDesign[i].at);
                                   game.stepTicks(static_cast<int>(kDesign[i].freezeSeconds * kTicks) + 2);
                                 }
                                 game.stepTicks(60);  // 0.5 s into the ride-off
                               },
                               -1}),
    [](const auto& p) { return std::string(p.param.name); });

// Frames of the rider at both screen shapes: bare, with the helmet on its way and the mirrors blinking, and
// fully dressed with the lamp on.
class SceneBelajarMotorLooksTest : public SceneBelajarMotorTest, public testing::WithParamInterface<float> {
 protected:
  SceneBelajarMotorLooksTest() : SceneBelajarMotorTest({.frameWidth = GetParam(), .frameHeight = 768.0f}) {}
  void save(const std::string& name) {
    const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(harness.saveFrame(folder + "belajar_motor_" + name + "_" +
                                  std::to_string(static_cast<int>(GetParam())) + ".png"));
  }
};

TEST_P(SceneBelajarMotorLooksTest, Screenshots) {
  stepTo(160);
  save("bare");
  const int helm = press(SceneBelajarMotor::kHelm);
  stepTo(helm + 15);
  save("helmet");
  stepTo(helm + 215);
  for (Item i : {SceneBelajarMotor::kSarungTangan, SceneBelajarMotor::kSepatu, SceneBelajarMotor::kJaket,
                 SceneBelajarMotor::kSpion}) {
    doItem(i);
  }
  // Just after the lamp's blink, before the mirror's delayed check starts the ride-off.
  const int lamp = press(SceneBelajarMotor::kLampu);
  stepTo(lamp + 61);
  save("dressed");
}

INSTANTIATE_TEST_SUITE_P(Shapes, SceneBelajarMotorLooksTest, testing::Values(1024.0f, 1366.0f));

// What a child sees of the gear's entrance and of the ride-off, in the drawn frame's pixels at every shape
// the game is played on: the jacket and the gloves start wholly outside the screen's edges (the tick they
// appear changes nothing at the edge they come in over), and once the rider has ridden off, no pixel of
// the road where the scooter stood has the shadow's colour.
struct Shape {
  const char* name;
  float width;
  float height;
};

class SceneBelajarMotorEdgesTest : public SceneBelajarMotorTest, public testing::WithParamInterface<Shape> {
 protected:
  SceneBelajarMotorEdgesTest()
      : SceneBelajarMotorTest({.frameWidth = GetParam().width, .frameHeight = GetParam().height}) {}
  // Enters an item and waits out its freeze.
  void finish(Item i, int began) { stepTo(began + static_cast<int>(design(i).freezeSeconds * kTicks) + 2); }
};

TEST_P(SceneBelajarMotorEdgesTest,
       TheJacketAndTheGlovesComeFromOffTheScreenAndTheShadowLeavesWithTheScooter) {
  const float width = GlobalVar::winSize.width;
  stepTo(160);
  // The jacket's rows at the right edge; the gloves' rows at the left edge (the panel stands still there).
  const pw::Rect rightEdge(width - 40.0f, 339.0f - 80.0f, 40.0f, 160.0f);
  const pw::Rect leftEdge(0.0f, 311.0f - 30.0f, 40.0f, 55.0f);
  const auto before = harness.drawPixels(rightEdge);
  ASSERT_FALSE(before.empty());
  const int jacket = press(SceneBelajarMotor::kJaket);
  ASSERT_TRUE(picture("Jaket.png")->isVisible());
  EXPECT_EQ(harness.drawPixels(rightEdge), before) << "the jacket starts on the screen";
  harness.stepTicks(4);
  EXPECT_NE(harness.drawPixels(rightEdge), before) << "the jacket comes in over the right edge";
  finish(SceneBelajarMotor::kJaket, jacket);

  const auto beforeGloves = harness.drawPixels(leftEdge);
  const int gloves = press(SceneBelajarMotor::kSarungTangan);
  ASSERT_TRUE(picture("SarungTangan.png")->isVisible());
  EXPECT_EQ(harness.drawPixels(leftEdge), beforeGloves) << "the gloves start on the screen";
  harness.stepTicks(4);
  EXPECT_NE(harness.drawPixels(leftEdge), beforeGloves) << "the gloves come in over the left edge";
  finish(SceneBelajarMotor::kSarungTangan, gloves);

  for (Item i : {SceneBelajarMotor::kHelm, SceneBelajarMotor::kSepatu, SceneBelajarMotor::kSpion,
                 SceneBelajarMotor::kLampu}) {
    doItem(i);
  }
  // Until the ride-off has taken the rider a whole screen width to the left; the scene closes 1 s later.
  pw::Node* rider = picture("Orang.png");
  ASSERT_NE(rider, nullptr);
  ASSERT_TRUE(harness.stepUntil([&] { return rider->getPositionX() <= 513.0f + rx() - width + 0.5f; }, 10.0));
  ASSERT_NE(harness.getScreenAs<SceneBelajarMotor>(), nullptr);
  const auto road = harness.drawPixels(pw::Rect(513.0f + rx() - 270.0f, 52.0f, 540.0f, 40.0f));
  ASSERT_FALSE(road.empty());
  // The shadow is the outline's brown at 22 % over the road's grey: (83, 83, 87).
  const auto shade = [](int ink, int grey) { return (22 * ink + 78 * grey) / 100; };
  const pw::Color4B shadow(static_cast<uint8_t>(shade(0x3B, 0x5A)), static_cast<uint8_t>(shade(0x2A, 0x5F)),
                           static_cast<uint8_t>(shade(0x20, 0x66)), 255);
  const auto near = [](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) <= 4; };
  const auto left = std::count_if(road.begin(), road.end(), [&](const pw::Color4B& c) {
    return near(c.r, shadow.r) && near(c.g, shadow.g) && near(c.b, shadow.b);
  });
  EXPECT_EQ(left, 0) << "something stays on the road after the ride-off";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SceneBelajarMotorEdgesTest,
                         testing::Values(Shape{"wide", 1366, 768}, Shape{"four_by_three", 1024, 768},
                                         Shape{"five_by_four", 1280, 1024}, Shape{"two_by_one", 1536, 768}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
