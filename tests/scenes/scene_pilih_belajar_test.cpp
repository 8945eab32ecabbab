// The learn selection: its opening and the mascot's waves as one timeline,
// the presses it ignores, the first choice that wins and where each button
// leads.
#include "scenes/scene_pilih_belajar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/screen_registry.hpp"
#include "engine/core/scene.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "support/easing.hpp"
#include "support/game_harness.hpp"
#include "support/screen_requests.hpp"

namespace {

using kavrolin::ScreenId;
using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;
using kavrolin::test::ScreenRequests;

// Design places, before rx.
constexpr pw::Vec2 kMotor{124.0f, 328.0f};
constexpr pw::Vec2 kMobil{902.0f, 328.0f};
constexpr pw::Vec2 kKembali{965.0f, 709.0f};  // tied to the right edge
constexpr pw::Vec2 kTitle{512.0f, 692.0f};
constexpr pw::Vec2 kBadan{516.0f, 391.0f};
constexpr pw::Vec2 kTanganKanan{311.0f, 339.0f};
constexpr pw::Vec2 kTanganKiri{668.0f, 358.0f};
constexpr const char* kTouch = "playEffect sfx/touch.ogg loop=0";

class ScenePilihBelajarTest : public testing::Test {
 protected:
  explicit ScenePilihBelajarTest(HarnessOptions options = {}) : harness(options) {}
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }
  void open() {
    harness.runScene(ScenePilihBelajar::scene());
    screen = harness.getScreenAs<ScenePilihBelajar>();
    ASSERT_NE(screen, nullptr);
    motor = harness.findByFrameName("ButtonBelajarMotor1.png")->getParent();
    mobil = harness.findByFrameName("ButtonBelajarMobil1.png")->getParent();
    back = harness.findByFrameName("ButtonKembali1.png")->getParent();
    title = harness.findByFrameName("TitleBelajar.png");
    badan = harness.findByFrameName("CharaQuorviBadan.png");
    kanan = harness.findByFrameName("CharaQuorviTanganKanan.png");
    kiri = harness.findByFrameName("CharaQuorviTanganKiri.png");
  }
  [[nodiscard]] float rx() const { return GlobalVar::relativeSize.x; }
  [[nodiscard]] float winW() const { return GlobalVar::winSize.width; }
  [[nodiscard]] pw::Vec2 at(const pw::Vec2& p) const { return {p.x + rx(), p.y}; }
  [[nodiscard]] pw::Vec2 backAt() const { return {kKembali.x + 2.0f * rx(), kKembali.y}; }
  // A button press that acts on the lift; afterwards the tick of the press is the current one.
  void press(const pw::Vec2& point) {
    harness.touchBegan(point);
    harness.stepTicks(1);
    harness.touchEnded(point);
    harness.stepTicks(1);
  }

  GameHarness harness;
  ScenePilihBelajar* screen = nullptr;
  pw::Node* motor = nullptr;
  pw::Node* mobil = nullptr;
  pw::Node* back = nullptr;
  pw::Node* title = nullptr;
  pw::Node* badan = nullptr;
  pw::Node* kanan = nullptr;
  pw::Node* kiri = nullptr;
};

TEST_F(ScenePilihBelajarTest, OpeningStartsTheThemeAndTheTitleVoiceAndIgnoresPresses) {
  open();
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"ScenePilihBelajar"});
  EXPECT_EQ(harness.countAudio("playBackgroundMusic sfx/theme.ogg loop=1"), 1u);
  EXPECT_EQ(harness.countAudio("playEffect sfx/voices_id/title_pilih_belajar.ogg loop=0"), 1u);
  EXPECT_TRUE(screen->isFrozen());
  harness.stepSeconds(0.8);
  // The buttons have nearly arrived; pressing them, or back, does nothing yet: no sound, no wave.
  for (const pw::Vec2& p : {at(kMotor), at(kMobil), backAt()}) {
    harness.tap(p);
  }
  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
  EXPECT_EQ(screen->getDestination(), ScenePilihBelajar::kToMenu);
  harness.stepSeconds(3.0);
  EXPECT_EQ(harness.getScreenAs<ScenePilihBelajar>(), screen);
}

TEST_F(ScenePilihBelajarTest, ThemeAlreadyPlayingGoesOn) {
  TirvoAudio::playBackgroundMusic("sfx/theme", true);
  open();
  EXPECT_EQ(harness.countAudio("playBackgroundMusic sfx/theme.ogg loop=1"), 1u);
}

// The opening and the idle loops from the design's own numbers: everything
// moves for 0.9 s (buttons and title back-out, back button linear, the
// mascot's three parts fall by the screen width with a bounce), the hands
// start at +30 / -30 degrees, and at 1.0 s the hands go to 0 in 0.3 s, out
// again in 0.2 s and back in 0.2 s while both lesson buttons pulse to 1.2
// and back, 1 s each way.
TEST_F(ScenePilihBelajarTest, TimelineOfTheOpeningTheWaveAndThePulse) {
  open();
  const double w = winW();
  struct Row {
    int tick;
    double kanan;
    double kiri;
    double scale;
  };
  const Row rows[] = {
      {0, 30, -30, 1.0},   {9, 30, -30, 1.0},  {27, 30, -30, 1.0},  {45, 30, -30, 1.0},
      {54, 30, -30, 1.0},  {60, 30, -30, 1.0}, {69, 15, -15, 1.03}, {78, 0, 0, 1.06},
      {84, 15, -15, 1.08}, {90, 30, -30, 1.1}, {96, 15, -15, 1.12}, {102, 0, 0, 1.14},
      {120, 0, 0, 1.2},    {150, 0, 0, 1.1},   {180, 0, 0, 1.0},    {210, 0, 0, 1.1},
  };
  int now = 0;
  for (const Row& row : rows) {
    harness.stepTicks(row.tick - now);
    now = row.tick;
    SCOPED_TRACE("tick " + std::to_string(row.tick));
    const double t = std::min(1.0, row.tick / 54.0);
    EXPECT_NEAR(motor->getPositionX(), kMotor.x + rx() - w + w * kavrolin::test::ease::backOut(t), 1e-2);
    EXPECT_NEAR(mobil->getPositionX(), kMobil.x + rx() + w - w * kavrolin::test::ease::backOut(t), 1e-2);
    EXPECT_NEAR(title->getPositionY(), kTitle.y + 400.0 - 400.0 * kavrolin::test::ease::backOut(t), 1e-2);
    EXPECT_NEAR(back->getPositionX(), backAt().x + 300.0 * (1.0 - t), 1e-2);
    EXPECT_NEAR(back->getPositionY(), backAt().y + 300.0 * (1.0 - t), 1e-2);
    const double fall = w - w * kavrolin::test::ease::bounceOut(t);
    EXPECT_NEAR(badan->getPositionY(), kBadan.y + fall, 1e-2);
    EXPECT_NEAR(kanan->getPositionY(), kTanganKanan.y + fall, 1e-2);
    EXPECT_NEAR(kiri->getPositionY(), kTanganKiri.y + fall, 1e-2);
    EXPECT_NEAR(kanan->getRotation(), row.kanan, 1e-3);
    EXPECT_NEAR(kiri->getRotation(), row.kiri, 1e-3);
    // The pulse: a second up to 1.2, a second back.
    EXPECT_NEAR(motor->getScale(), row.scale, 1e-3);
    EXPECT_NEAR(mobil->getScale(), row.scale, 1e-3);
    EXPECT_EQ(screen->isFrozen(), row.tick < 60);
  }
  EXPECT_EQ(badan->getPositionX(), at(kBadan).x);
  EXPECT_EQ(kanan->getPositionX(), at(kTanganKanan).x);
  EXPECT_EQ(kiri->getPositionX(), at(kTanganKiri).x);
}

// The mascot waves the hand beside the chosen lesson twice (0.2 s a move),
// the buttons and the title leave in 0.9 s with back-in easing while the
// mascot stays, and the lesson opens 1.0 s after the press.
struct ChoiceCase {
  const char* name;
  pw::Vec2 button;
  int destination;
  ScreenId screen;
  bool rightHand;  // the hand that waves
  double degrees;
};

class ScenePilihBelajarChoiceTest : public ScenePilihBelajarTest,
                                    public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ScenePilihBelajarChoiceTest, TheChosenLessonOpensAfterTheWaveAndTheClosing) {
  const ChoiceCase& c = GetParam();
  open();
  ScreenRequests requests;
  harness.stepTicks(125);  // the pulse is under way, the hands rest at 0
  const pw::Vec2 point = c.name == std::string("Kembali") ? backAt() : at(c.button);
  press(point);
  const float scaleAtPress = motor->getScale();
  ASSERT_GT(scaleAtPress, 1.05f);
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  EXPECT_EQ(screen->getDestination(), c.destination);
  EXPECT_TRUE(screen->isFrozen());
  // A second press during the closing changes nothing.
  harness.tap(c.destination == ScenePilihBelajar::kToBelajarMotor ? at(kMobil) : at(kMotor));
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  const double w = winW();
  pw::Node* waving = c.rightHand ? kanan : kiri;
  pw::Node* resting = c.rightHand ? kiri : kanan;
  const struct {
    int tick;
    double wave;
  } rows[] = {{6, 0.5},  {12, 1.0}, {18, 0.5}, {24, 0.0}, {30, 0.5},
              {36, 1.0}, {42, 0.5}, {48, 0.0}, {54, 0.0}};
  int now = 2;  // the tap above
  for (const auto& row : rows) {
    harness.stepTicks(row.tick - now);
    now = row.tick;
    SCOPED_TRACE("tick " + std::to_string(row.tick));
    const double t = std::min(1.0, row.tick / 54.0);
    EXPECT_NEAR(waving->getRotation(), c.destination == 0 ? 0.0 : c.degrees * row.wave, 1e-3);
    EXPECT_NEAR(resting->getRotation(), 0.0, 1e-3);
    EXPECT_NEAR(motor->getPositionX(), kMotor.x + rx() - w * kavrolin::test::ease::backIn(t), 1e-2);
    EXPECT_NEAR(mobil->getPositionX(), kMobil.x + rx() + w * kavrolin::test::ease::backIn(t), 1e-2);
    EXPECT_NEAR(title->getPositionY(), kTitle.y + 400.0 * kavrolin::test::ease::backIn(t), 1e-2);
    EXPECT_NEAR(back->getPositionX(), backAt().x + 300.0 * t, 1e-2);
    // The pulse stopped where it was; the mascot stays.
    EXPECT_EQ(motor->getScale(), scaleAtPress);
    EXPECT_EQ(badan->getPosition(), at(kBadan));
  }
  harness.stepTicks(59 - now);
  EXPECT_TRUE(requests.asked.empty());
  EXPECT_EQ(harness.getScreenAs<ScenePilihBelajar>(), screen);
  harness.stepTicks(1);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{c.screen});
  harness.stepSeconds(2.0);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{c.screen});
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ScenePilihBelajarChoiceTest,
    testing::Values(ChoiceCase{"Kembali", kKembali, ScenePilihBelajar::kToMenu, ScreenId::Menu, true, 0.0},
                    ChoiceCase{"BelajarMotor", kMotor, ScenePilihBelajar::kToBelajarMotor,
                               ScreenId::BelajarMotor, true, 30.0},
                    ChoiceCase{"BelajarMobil", kMobil, ScenePilihBelajar::kToBelajarMobil,
                               ScreenId::BelajarMobil, false, -30.0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScenePilihBelajarTest, TheBackKeyLeadsToTheMenuThroughTheClosing) {
  open();
  harness.stepSeconds(1.1);
  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  EXPECT_EQ(screen->getDestination(), ScenePilihBelajar::kToMenu);
  harness.stepSeconds(1.1);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneMenu");
}

class ScenePilihBelajarLooksTest : public ScenePilihBelajarTest, public testing::WithParamInterface<float> {
 protected:
  ScenePilihBelajarLooksTest() : ScenePilihBelajarTest({.frameWidth = GetParam(), .frameHeight = 768.0f}) {}
};

TEST_P(ScenePilihBelajarLooksTest, Screenshot) {
  open();
  harness.stepSeconds(2.0);
  const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(
      harness.saveFrame(folder + "pilih_belajar_" + std::to_string(static_cast<int>(GetParam())) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScenePilihBelajarLooksTest, testing::Values(1024.0f, 1366.0f));

}  // namespace
