// The car check driven through the harness: the opening and every check's
// animation as one timeline, the freeze while a check is explained, each
// check once, all six in any order to the cheer and the closing (five never),
// back at any moment, and frames of the car looked at.
#include "learn/scene_belajar_mobil.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/screen_registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/particle_system.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "services/global_var.hpp"
#include "support/easing.hpp"
#include "support/game_harness.hpp"
#include "support/screen_requests.hpp"

namespace {

using Check = SceneBelajarMobil::Check;
using kavrolin::ScreenId;
using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;
using kavrolin::test::ScreenRequests;

constexpr int kTicks = 60;

// The design's numbers, per check in button order: where its button rests, its voice, how long it holds
// the other checks, and how long after the press its completion comes.
struct CheckDesign {
  Check check;
  float x;
  const char* voice;
  double freezeSeconds;
  int completionTicks;
};
constexpr CheckDesign kDesign[] = {
    {SceneBelajarMobil::kSabuk, 174, "check_mobil_sabuk_pengaman", 1.75, 60},
    {SceneBelajarMobil::kTidur, 310, "check_mobil_waspada", 2.75, 1},
    {SceneBelajarMobil::kBan, 442, "check_mobil_ban", 3.1, 60},
    {SceneBelajarMobil::kPerkakas, 578, "check_mobil_perkakas", 2.55, 60},
    {SceneBelajarMobil::kP3K, 712, "check_mobil_obat", 2.35, 60},
    {SceneBelajarMobil::kMesin, 844, "check_mobil_mesin", 3.1, 120},
};
constexpr float kButtonY = 700.0f;
const std::string kBenar = "playEffect sfx/benar.ogg loop=0";
const std::string kCheer = "playEffect sfx/cheer.ogg loop=0";
const std::string kTouch = "playEffect sfx/touch.ogg loop=0";

std::string voiceLine(const char* voice) {
  return std::string("playEffect sfx/voices_id/") + voice + ".ogg loop=0";
}

class SceneBelajarMobilTest : public testing::Test {
 protected:
  explicit SceneBelajarMobilTest(HarnessOptions options = {}) : harness(options) {}
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    // The first interstitial of a session is never shown; this screen's request is the one we look for.
    TirvoAds::_isFirstAd = false;
    harness.runScene(SceneBelajarMobil::scene());
    built = harness.getTicks();
    screen = harness.getScreenAs<SceneBelajarMobil>();
    ASSERT_NE(screen, nullptr);
  }
  [[nodiscard]] float rx() const { return GlobalVar::relativeSize.x; }
  [[nodiscard]] pw::Vec2 at(float x, float y) const { return {x + rx(), y}; }
  [[nodiscard]] static const CheckDesign& design(Check c) { return kDesign[static_cast<size_t>(c)]; }
  [[nodiscard]] int now() const { return static_cast<int>(harness.getTicks() - built); }
  void stepTo(int tick) {
    ASSERT_GE(tick, now());
    harness.stepTicks(tick - now());
  }
  // A press on a check button; the handler runs on the tick this returns.
  int press(Check c) {
    harness.tap(at(design(c).x, kButtonY));
    return now();
  }
  // Presses the check and waits until its explanation is over.
  void doCheck(Check c) {
    const int pressed = press(c);
    stepTo(pressed + static_cast<int>(design(c).freezeSeconds * kTicks + 0.5) + 1);
  }
  [[nodiscard]] pw::Node* picture(const std::string& name) const { return harness.findByFrameName(name); }
  [[nodiscard]] pw::Node* button(Check c) const {
    return picture(std::string("Button") +
                   std::array{"SabukPengaman", "Tidur", "Ban", "Perkakas", "P3K",
                              "Mesin"}[static_cast<size_t>(c)] +
                   "1.png")
        ->getParent();
  }
  // The check marks, in check order (all "Benar.png" at z 2, added in that order).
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
  SceneBelajarMobil* screen = nullptr;
};

TEST_F(SceneBelajarMobilTest, OpeningLaysOutTheCarAndHoldsTheChecksFor2Point4Seconds) {
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneBelajarMobil"});
  EXPECT_EQ(harness.countAudio("playBackgroundMusic sfx/theme.ogg loop=1"), 1u);
  EXPECT_EQ(harness.countAudio("playEffect sfx/voices_id/title_check_mobil.ogg loop=0"), 1u);
  // The car as laid out, and which of its pieces wait for a check.
  const struct {
    const char* name;
    float x, y;
    int z;
    bool shown;
  } pieces[] = {
      {"BackgroundBelajarMobil.png", 512, 384, 0, true},
      {"MobilBelakang.png", 510, 466, 0, true},
      {"MobilKotakP3K.png", 516, 448, 0, false},
      {"MobilKotakPeralatan.png", 508, 411, 0, false},
      {"MobilKursiDepan.png", 510, 429, 0, true},
      {"MobilPenumpangSabukPengaman.png", 600, 394, 0, false},
      {"MobilPenumpangKepala.png", 606, 479, 0, true},
      {"MobilPenumpangKepala2.png", 606, 479, 0, false},
      {"MobilSopirKepala.png", 409, 516, 0, true},
      {"MobilSopirKepala2.png", 409, 516, 0, false},
      {"MobilSopirSabukPengaman.png", 421, 408, 0, false},
      {"MobilSopirTangan.png", 402, 389, 0, true},
      {"MobilAtas.png", 510, 441, 0, true},
      {"MobilBanKanan.png", 312, 191, 0, false},
      {"MobilBanKiri.png", 707, 191, 0, false},
      {"MobilBawah.png", 510, 240, 3, true},
      {"Kap1.png", 510, 349, 3, true},
      {"Kap2.png", 510, 431, 3, false},
      {"MobilMesin.png", 510, 292, 3, false},
  };
  const auto& children = harness.getScreen()->getChildren();
  size_t previous = 0;
  for (const auto& p : pieces) {
    SCOPED_TRACE(p.name);
    pw::Node* node = picture(p.name);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), at(p.x, p.y));
    EXPECT_EQ(node->getLocalZOrder(), p.z);
    EXPECT_EQ(node->isVisible(), p.shown);
    // Added in table order, so later pieces are drawn over earlier ones.
    const size_t index =
        static_cast<size_t>(std::find(children.begin(), children.end(), node) - children.begin());
    EXPECT_GE(index, previous);
    previous = index;
  }
  ASSERT_EQ(marks().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(marks()[i]->getPosition(), at(kDesign[i].x, kButtonY));
    EXPECT_EQ(marks()[i]->getScale(), 0.0f);
    EXPECT_EQ(marks()[i]->getLocalZOrder(), 2);
  }
  // Frozen for the whole opening: a press does nothing.
  stepTo(120);
  press(SceneBelajarMobil::kMesin);
  EXPECT_EQ(countAnyVoice(), 0u);
  EXPECT_TRUE(screen->isToDo(SceneBelajarMobil::kMesin));
  stepTo(143);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(144);
  EXPECT_FALSE(screen->isFrozen());
}

// One timeline from the design's numbers: the buttons fly in (0.5 s back-out
// after 0 to 1.0 s, the rightmost first); then the engine (up 200 in 0.5 s,
// 0.25 s rest, a full turn in 0.5 s, 0.25 s rest, down in 0.5 s, then its
// check mark grows to 0.5 in 0.5 s back-out), the freeze of each check
// (its voice length), the tyres (copies jump to their places in 1 s, 50
// high; then both slide 30 out in 0.5 s back-out), rest (done on the next
// step), the seat belt (jumps 100 high in 1 s), the boxes, and after the
// sixth the cheer at 1 s and the closing at 2 s (up 300 in 0.5 s back-in),
// the learn selection 1.6 s later.
TEST_F(SceneBelajarMobilTest, TimelineOfTheOpeningEveryCheckAndTheEnd) {
  ScreenRequests requests;
  const double W = GlobalVar::winSize.width;
  using kavrolin::test::ease::backIn;
  using kavrolin::test::ease::backOut;
  auto flyIn = [&](Check c, int tick) {
    const double delay[] = {60, 48, 36, 24, 12, 0};
    const double t = std::clamp((tick - delay[static_cast<size_t>(c)]) / 30.0, 0.0, 1.0);
    return design(c).x + rx() - W + W * backOut(t);
  };
  for (int tick : {0, 6, 15, 27, 30, 42, 51, 66, 75, 84, 90, 100}) {
    stepTo(tick);
    for (const auto& d : kDesign) {
      EXPECT_NEAR(button(d.check)->getPositionX(), flyIn(d.check, tick), 1e-2) << "tick " << tick;
      EXPECT_EQ(button(d.check)->getPositionY(), kButtonY);
    }
  }
  stepTo(150);
  pw::Node* mesin = picture("MobilMesin.png");
  pw::Node* kap1 = picture("Kap1.png");
  pw::Node* kap2 = picture("Kap2.png");
  const int P = press(SceneBelajarMobil::kMesin);
  EXPECT_EQ(harness.countAudio(voiceLine("check_mobil_mesin")), 1u);
  EXPECT_TRUE(mesin->isVisible() && kap2->isVisible() && !kap1->isVisible());
  const struct {
    int dt;
    double y, rotation, mark;
    bool frozen;
  } engine[] = {{15, 392, 0, 0, true},      {30, 492, 0, 0, true},
                {45, 492, 0, 0, true},      {60, 492, 180, 0, true},
                {75, 492, 360, 0, true},    {90, 492, 360, 0, true},
                {105, 392, 360, 0, true},   {119, 298.67, 360, 0, true},
                {120, 292, 360, 0, true},   {135, 292, 360, 0.5 * backOut(0.5), true},
                {150, 292, 360, 0.5, true}, {185, 292, 360, 0.5, true},
                {186, 292, 360, 0.5, false}};
  for (const auto& row : engine) {
    stepTo(P + row.dt);
    SCOPED_TRACE("engine +" + std::to_string(row.dt));
    EXPECT_NEAR(mesin->getPositionY(), row.y, 1e-2);
    EXPECT_NEAR(mesin->getRotation(), row.rotation, 1e-3);
    EXPECT_NEAR(marks()[5]->getScale(), row.mark, 1e-4);
    EXPECT_EQ(screen->isFrozen(), row.frozen);
    EXPECT_EQ(harness.countAudio(kBenar), row.dt >= 120 ? 1u : 0u);
    EXPECT_EQ(kap1->isVisible(), row.dt >= 120);
    EXPECT_EQ(kap2->isVisible(), row.dt < 120);
    EXPECT_EQ(mesin->isVisible(), row.dt < 120);
  }

  // Tyres: two copies start on the button, at z 3.
  const int Q = press(SceneBelajarMobil::kBan);
  std::vector<pw::Node*> copies;
  for (const char* name : {"MobilBanKanan.png", "MobilBanKiri.png"}) {
    for (pw::Node* n : harness.findAllByFrameName(name)) {
      if (n->getLocalZOrder() == 3) {
        copies.push_back(n);
      }
    }
  }
  ASSERT_EQ(copies.size(), 2u);
  const pw::Vec2 from = at(442, kButtonY);
  EXPECT_EQ(copies[0]->getPosition(), from);
  stepTo(Q + 30);
  EXPECT_NEAR(copies[0]->getPositionX(), from.x + (312 + rx() - from.x) * 0.5, 1e-2);
  EXPECT_NEAR(copies[0]->getPositionY(), kButtonY + (191 - kButtonY) * 0.5 + 4 * 50 * 0.25, 1e-2);
  EXPECT_NEAR(copies[1]->getPositionX(), from.x + (707 + rx() - from.x) * 0.5, 1e-2);
  stepTo(Q + 59);
  EXPECT_FALSE(picture("MobilBanKanan.png")->isVisible());
  stepTo(Q + 60);
  EXPECT_EQ(harness.findAllByFrameName("MobilBanKanan.png").size(), 1u);
  EXPECT_EQ(harness.findAllByFrameName("MobilBanKiri.png").size(), 1u);
  pw::Node* kanan = picture("MobilBanKanan.png");
  pw::Node* kiri = picture("MobilBanKiri.png");
  EXPECT_TRUE(kanan->isVisible() && kiri->isVisible());
  EXPECT_EQ(harness.countAudio(kBenar), 2u);
  for (int dt : {75, 90}) {
    stepTo(Q + dt);
    const double slide = 30 * backOut((dt - 60) / 30.0);
    EXPECT_NEAR(kanan->getPositionX(), 312 + rx() - slide, 1e-2);
    EXPECT_NEAR(kiri->getPositionX(), 707 + rx() + slide, 1e-2);
  }
  stepTo(Q + 185);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(Q + 186);
  EXPECT_FALSE(screen->isFrozen());

  // Rest: the heads change at once, two star bursts rise at the heads, the check completes on the next step.
  const int R = press(SceneBelajarMobil::kTidur);
  EXPECT_TRUE(picture("MobilSopirKepala2.png")->isVisible());
  EXPECT_TRUE(picture("MobilPenumpangKepala2.png")->isVisible());
  EXPECT_FALSE(picture("MobilSopirKepala.png")->isVisible());
  std::vector<pw::Vec2> bursts;
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    if (auto* stars = dynamic_cast<pw::ParticleSystem*>(child)) {
      bursts.push_back(stars->getPosition());
      EXPECT_EQ(stars->getLocalZOrder(), 10);
      EXPECT_EQ(stars->getDuration(), 1.0f);
      EXPECT_TRUE(stars->isBlendAdditive() && stars->isAutoRemoveOnFinish());
    }
  }
  EXPECT_EQ(bursts, (std::vector<pw::Vec2>{at(409, 516), at(606, 479)}));
  EXPECT_EQ(screen->getCompletedCount(), 2);
  stepTo(R + 1);
  EXPECT_EQ(screen->getCompletedCount(), 3);
  EXPECT_EQ(picture("MobilPenumpangKepala.png"), nullptr);  // gone for good
  stepTo(R + 164);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(R + 165);
  EXPECT_FALSE(screen->isFrozen());

  // The seat belt jumps 100 high from its button to the driver's belt.
  const int S = press(SceneBelajarMobil::kSabuk);
  pw::Node* belt = nullptr;
  for (pw::Node* n : harness.findAllByFrameName("MobilSopirSabukPengaman.png")) {
    if (n->getLocalZOrder() == 1) {
      belt = n;
    }
  }
  ASSERT_NE(belt, nullptr);
  stepTo(S + 15);
  const pw::Vec2 beltFrom = at(174, kButtonY);
  EXPECT_NEAR(belt->getPositionY(), beltFrom.y + (408 - beltFrom.y) * 0.25 + 4 * 100 * 0.25 * 0.75, 1e-2);
  stepTo(S + 60);
  EXPECT_EQ(harness.findAllByFrameName("MobilSopirSabukPengaman.png").size(), 1u);
  EXPECT_TRUE(picture("MobilSopirSabukPengaman.png")->isVisible());
  EXPECT_TRUE(picture("MobilPenumpangSabukPengaman.png")->isVisible());
  stepTo(S + 104);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(S + 105);
  EXPECT_FALSE(screen->isFrozen());

  const int U = press(SceneBelajarMobil::kP3K);
  stepTo(U + 60);
  EXPECT_TRUE(picture("MobilKotakP3K.png")->isVisible());
  stepTo(U + 140);
  EXPECT_TRUE(screen->isFrozen());
  stepTo(U + 141);
  EXPECT_FALSE(screen->isFrozen());

  // The sixth: the tool box. The cheer a second after it lands, the closing a second later.
  const int V = press(SceneBelajarMobil::kPerkakas);
  stepTo(V + 59);
  EXPECT_FALSE(picture("MobilKotakPeralatan.png")->isVisible());
  stepTo(V + 60);
  EXPECT_TRUE(picture("MobilKotakPeralatan.png")->isVisible());
  EXPECT_TRUE(screen->isFrozen());
  stepTo(V + 119);
  EXPECT_EQ(harness.countAudio(kCheer), 0u);
  stepTo(V + 120);
  EXPECT_EQ(harness.countAudio(kCheer), 1u);
  stepTo(V + 180);
  EXPECT_EQ(button(SceneBelajarMobil::kSabuk)->getPositionY(), kButtonY);
  for (int dt : {195, 210}) {
    stepTo(V + dt);
    const double rise = 300 * backIn((dt - 180) / 30.0);
    EXPECT_NEAR(button(SceneBelajarMobil::kSabuk)->getPositionY(), kButtonY + rise, 1e-2);
    EXPECT_NEAR(marks()[0]->getPositionY(), kButtonY + rise, 1e-2);
  }
  stepTo(V + 275);
  EXPECT_TRUE(requests.asked.empty());
  stepTo(V + 276);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
  EXPECT_EQ(interstitials(), 1u);
}

TEST_F(SceneBelajarMobilTest, ACheckPressedDuringAnotherExplanationDoesNothingAndStaysToDo) {
  stepTo(150);
  const int pressed = press(SceneBelajarMobil::kBan);
  // Every other check, during the tyres' 3.1 s, even after their animation is over.
  for (const auto& d : kDesign) {
    if (d.check == SceneBelajarMobil::kBan) {
      continue;
    }
    press(d.check);
  }
  stepTo(pressed + 120);
  press(SceneBelajarMobil::kMesin);
  EXPECT_EQ(countAnyVoice(), 1u);
  EXPECT_EQ(harness.countAudio(kBenar), 1u);
  for (const auto& d : kDesign) {
    EXPECT_EQ(screen->isToDo(d.check), d.check != SceneBelajarMobil::kBan) << d.voice;
  }
  EXPECT_FALSE(picture("Kap2.png")->isVisible());
  // Once the explanation is over, the engine can be checked.
  stepTo(pressed + 186);
  press(SceneBelajarMobil::kMesin);
  EXPECT_EQ(harness.countAudio(voiceLine("check_mobil_mesin")), 1u);
  EXPECT_TRUE(picture("Kap2.png")->isVisible());
}

TEST_F(SceneBelajarMobilTest, ADoneCheckPressedAgainDoesNothing) {
  stepTo(150);
  ScreenRequests requests;
  for (const auto& d : kDesign) {
    doCheck(d.check);
    // Again once its explanation is over (the sixth leads straight to the end, so only the first five).
    if (d.check != SceneBelajarMobil::kMesin) {
      doCheck(d.check);
    }
  }
  // Pressed while the cheer is on its way, too.
  press(SceneBelajarMobil::kBan);
  EXPECT_TRUE(requests.asked.empty());
  for (const auto& d : kDesign) {
    EXPECT_EQ(harness.countAudio(voiceLine(d.voice)), 1u) << d.voice;
    EXPECT_FALSE(screen->isToDo(d.check));
  }
  EXPECT_EQ(screen->getCompletedCount(), 6);
  EXPECT_EQ(harness.countAudio(kBenar), 6u);
  EXPECT_EQ(harness.findAllByFrameName("MobilBanKanan.png").size(), 1u);
}

// Any order of the six leads to the cheer and the closing; five never do.
class SceneBelajarMobilOrderTest : public SceneBelajarMobilTest,
                                   public testing::WithParamInterface<std::vector<Check>> {};

TEST_P(SceneBelajarMobilOrderTest, SixChecksInThisOrderEndInTheCheerAndTheClosing) {
  ScreenRequests requests;
  stepTo(150);
  const std::vector<Check>& order = GetParam();
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    doCheck(order[i]);
  }
  // Five done: nothing more happens, however long the child waits.
  harness.stepSeconds(10.0);
  EXPECT_EQ(screen->getCompletedCount(), 5);
  EXPECT_EQ(harness.countAudio(kCheer), 0u);
  EXPECT_TRUE(requests.asked.empty());
  EXPECT_FALSE(screen->isFrozen());
  const int last = press(order.back());
  const int landed = last + design(order.back()).completionTicks;
  stepTo(landed);
  EXPECT_EQ(screen->getCompletedCount(), 6);
  EXPECT_EQ(harness.countAudio(kBenar), 6u);
  stepTo(landed + 59);
  EXPECT_EQ(harness.countAudio(kCheer), 0u);
  stepTo(landed + 60);
  EXPECT_EQ(harness.countAudio(kCheer), 1u);
  stepTo(landed + 120 + 95);
  EXPECT_TRUE(requests.asked.empty());
  stepTo(landed + 120 + 96);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
  harness.stepSeconds(3.0);
  EXPECT_EQ(requests.asked.size(), 1u);
  EXPECT_EQ(interstitials(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SceneBelajarMobilOrderTest,
    testing::Values(
        std::vector<Check>{SceneBelajarMobil::kSabuk, SceneBelajarMobil::kTidur, SceneBelajarMobil::kBan,
                           SceneBelajarMobil::kPerkakas, SceneBelajarMobil::kP3K, SceneBelajarMobil::kMesin},
        std::vector<Check>{SceneBelajarMobil::kMesin, SceneBelajarMobil::kP3K, SceneBelajarMobil::kPerkakas,
                           SceneBelajarMobil::kBan, SceneBelajarMobil::kTidur, SceneBelajarMobil::kSabuk},
        std::vector<Check>{SceneBelajarMobil::kBan, SceneBelajarMobil::kSabuk, SceneBelajarMobil::kMesin,
                           SceneBelajarMobil::kTidur, SceneBelajarMobil::kP3K, SceneBelajarMobil::kPerkakas}),
    [](const auto& p) {
      return std::string(std::array<const char*, 3>{"Forward", "Reverse", "Mixed"}[p.index]);
    });

// Back works in every state and the screen is left exactly once, 1.6 s after the first back.
struct BackMoment {
  const char* name;
  std::function<void(GameHarness&)> before;
  int secondBackAfter;  // ticks after the first back for a second press, or -1
};

class SceneBelajarMobilBackTest : public SceneBelajarMobilTest,
                                  public testing::WithParamInterface<BackMoment> {};

TEST_P(SceneBelajarMobilBackTest, BackLeavesOnceForTheLearnSelection) {
  ScreenRequests requests;
  GetParam().before(harness);
  harness.pressBack();
  const int backAt = now() - 1;  // the key acts on the press, one tick before the release
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  EXPECT_TRUE(screen->isFrozen());
  if (GetParam().secondBackAfter >= 0) {
    stepTo(backAt + GetParam().secondBackAfter);
    harness.pressBack();
  }
  stepTo(backAt + 95);
  EXPECT_TRUE(requests.asked.empty());
  stepTo(backAt + 96);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
  harness.stepSeconds(4.0);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::PilihBelajar});
  EXPECT_EQ(interstitials(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SceneBelajarMobilBackTest,
    testing::Values(BackMoment{"DuringTheOpening", [](GameHarness& game) { game.stepTicks(30); }, -1},
                    BackMoment{"Idle", [](GameHarness& game) { game.stepTicks(200); }, -1},
                    BackMoment{"DuringAnExplanation",
                               [](GameHarness& game) {
                                 game.stepTicks(150);
                                 game.tap({844 + GlobalVar::relativeSize.x, kButtonY});
                                 game.stepTicks(40);
                               },
                               -1},
                    BackMoment{"TwiceDuringTheClosing", [](GameHarness& game) { game.stepTicks(200); }, 40},
                    BackMoment{"AfterTheSixthCheck",
                               [](GameHarness& game) {
                                 game.stepTicks(150);
                                 for (const auto& d : kDesign) {
                                   game.tap({d.x + GlobalVar::relativeSize.x, kButtonY});
                                   game.stepTicks(static_cast<int>(d.freezeSeconds * kTicks) + 2);
                                 }
                               },
                               -1}),
    [](const auto& p) { return std::string(p.param.name); });

// An explanation that ends while the buttons are still rising away lets no check start: the closing has
// the last word.
TEST_F(SceneBelajarMobilTest, AfterBackTheEndOfAnExplanationLetsNoCheckStart) {
  ScreenRequests requests;
  stepTo(150);
  const int pressed = press(SceneBelajarMobil::kSabuk);  // holds the others for 1.75 s
  stepTo(pressed + 90);
  harness.pressBack();
  stepTo(pressed + 106);
  EXPECT_LT(button(SceneBelajarMobil::kBan)->getPositionY(), 768.0f);  // still on screen
  harness.tapNode(button(SceneBelajarMobil::kBan));
  EXPECT_EQ(harness.countAudio(voiceLine("check_mobil_ban")), 0u);
  EXPECT_TRUE(screen->isToDo(SceneBelajarMobil::kBan));
  EXPECT_TRUE(screen->isFrozen());
}

// Frames of the car at both screen shapes: before any check, in the middle of the engine's turn and of the
// tyres' jump, with the star bursts, and with all six done.
class SceneBelajarMobilLooksTest : public SceneBelajarMobilTest, public testing::WithParamInterface<float> {
 protected:
  SceneBelajarMobilLooksTest() : SceneBelajarMobilTest({.frameWidth = GetParam(), .frameHeight = 768.0f}) {}
  void save(const std::string& name) {
    const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(harness.saveFrame(folder + "belajar_mobil_" + name + "_" +
                                  std::to_string(static_cast<int>(GetParam())) + ".png"));
  }
};

TEST_P(SceneBelajarMobilLooksTest, Screenshots) {
  stepTo(150);
  save("before");
  int p = press(SceneBelajarMobil::kMesin);
  stepTo(p + 60);
  save("engine");
  stepTo(p + 190);
  p = press(SceneBelajarMobil::kBan);
  stepTo(p + 30);
  save("tyres");
  stepTo(p + 190);
  p = press(SceneBelajarMobil::kTidur);
  stepTo(p + 20);
  save("rest");
  stepTo(p + 170);
  for (Check c : {SceneBelajarMobil::kSabuk, SceneBelajarMobil::kPerkakas, SceneBelajarMobil::kP3K}) {
    doCheck(c);
  }
  stepTo(now() + 20);
  save("done");
}

INSTANTIATE_TEST_SUITE_P(Shapes, SceneBelajarMobilLooksTest, testing::Values(1024.0f, 1366.0f));

}  // namespace
