// The play selection: its opening, the music, the one accepted choice and
// where each button leads.
#include "scenes/scene_pilih_bermain.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/scene.hpp"
#include "play/scene_bermain01.hpp"
#include "play/scene_bermain02.hpp"
#include "play/scene_bermain03.hpp"
#include "play/scene_bermain04.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;

// Design places of the buttons, before rx.
constexpr pw::Vec2 kKotak{126.0f, 384.0f};
constexpr pw::Vec2 kTebakGambar{379.0f, 384.0f};
constexpr pw::Vec2 kBerkendara{634.0f, 377.0f};
constexpr pw::Vec2 kKavrolin{894.0f, 372.0f};
constexpr pw::Vec2 kKembali{965.0f, 709.0f};  // tied to the right edge

// Each test gets a fresh fixture and so its own harness; open() has to run before at() and back(),
// because both read the offset from the screen pointer it sets.
class ScenePilihBermainTest : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so no test looks up frames without the
    // packs.
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }
  void open() {
    harness.runScene(ScenePilihBermain::scene());
    // One tick runs before the screen is fetched, so every time counted after open() is a tick
    // further into the opening.
    harness.stepTicks(1);
    screen = harness.getScreenAs<ScenePilihBermain>();
    ASSERT_NE(screen, nullptr);
  }
  [[nodiscard]] pw::Vec2 at(const pw::Vec2& p) const { return {p.x + screen->getRx(), p.y}; }
  // The right edge moves by twice the offset, a centred place by once: with getRx() at 171, x 965
  // becomes 1307, where at() would give 1136.
  [[nodiscard]] pw::Vec2 back() const { return {kKembali.x + 2.0f * screen->getRx(), kKembali.y}; }
  [[nodiscard]] size_t countAudio(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : harness.getAudioLines()) {
      // The whole line has to match, so the same sound with another loop flag is not counted.
      n += l == line ? 1 : 0;
    }
    return n;
  }
  // The touch sound stands for an accepted press: the tests expect 0 while frozen and 1 after a
  // choice.
  [[nodiscard]] size_t touches() const { return countAudio("playEffect sfx/touch.ogg loop=0"); }

  GameHarness harness;
  ScenePilihBermain* screen = nullptr;
};

TEST_F(ScenePilihBermainTest, OpeningSlidesInWhileFrozenAndStartsTheThemeInSilence) {
  open();
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"ScenePilihBermain"});
  EXPECT_EQ(countAudio("playBackgroundMusic sfx/theme.ogg loop=1"), 1u);
  EXPECT_EQ(countAudio("playEffect sfx/voices_id/title_pilih_bermain.ogg loop=0"), 1u);
  EXPECT_TRUE(screen->isFrozen());
  // Presses during the opening: no sound, no destination.
  harness.stepSeconds(0.6);
  harness.tap(at(kKotak));
  // The back key needs no position on screen, so this press tests the freeze even while the
  // buttons are still sliding.
  harness.pressBack();
  EXPECT_EQ(touches(), 0u);
  harness.stepSeconds(0.5);  // 1.1 s
  EXPECT_FALSE(screen->isFrozen());
  // Everything has slid to its place.
  EXPECT_EQ(harness.findByFrameName("ButtonKotak1.png")->getParent()->getPosition(), at(kKotak));
  EXPECT_EQ(harness.findByFrameName("ButtonKavrolin1.png")->getParent()->getPosition(), at(kKavrolin));
  EXPECT_EQ(harness.findByFrameName("ButtonKembali1.png")->getParent()->getPosition(), back());
  EXPECT_EQ(harness.findByFrameName("TitlePilih.png")->getPosition(), at({512.0f, 682.0f}));
  EXPECT_EQ(harness.findByFrameName("PanelPilihPermainan.png")->getOpacity(), 255);
  harness.stepSeconds(2.0);
  // Two more seconds on the same screen show that the ignored presses were dropped, not kept until
  // the freeze ended.
  EXPECT_NE(harness.getScreenAs<ScenePilihBermain>(), nullptr);
}

TEST_F(ScenePilihBermainTest, ThemeAlreadyPlayingGoesOnWithoutARestart) {
  // This call is itself logged, so a count of 1 below means the screen added no start of its own;
  // a restart would make it 2.
  TirvoAudio::playBackgroundMusic("sfx/theme", true);
  open();
  EXPECT_EQ(countAudio("playBackgroundMusic sfx/theme.ogg loop=1"), 1u);
}

TEST_F(ScenePilihBermainTest, KotakOpensTheSortingGameAfterTheClosing) {
  open();
  // The opening lasts about 1.1 s, so 1.2 s leaves the buttons at rest and accepting presses.
  harness.stepSeconds(1.2);
  harness.tap(at(kKotak));
  harness.tap(back());  // a second press during the closing is ignored
  EXPECT_EQ(touches(), 1u);
  EXPECT_EQ(screen->getDestination(), ScenePilihBermain::kToBermain01);
  // The game comes 1.5 s after the press: 1.3 s plus the few ticks of the taps stays short of
  // that, and the next 0.3 s passes it.
  harness.stepSeconds(1.3);
  EXPECT_EQ(harness.getScreenAs<ScenePilihBermain>(), screen);
  harness.stepSeconds(0.3);
  EXPECT_NE(harness.getScreenAs<SceneBermain01>(), nullptr);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneBermain01");
}

TEST_F(ScenePilihBermainTest, TebakGambarOpensTheMemoryGameAfterTheClosing) {
  open();
  harness.stepSeconds(1.2);
  harness.tap(at(kTebakGambar));
  EXPECT_EQ(touches(), 1u);
  EXPECT_EQ(screen->getDestination(), ScenePilihBermain::kToBermain02);
  // A single wait of 1.6 s covers the 1.5 s closing; the Kotak test checks that the change does
  // not come early.
  harness.stepSeconds(1.6);
  EXPECT_NE(harness.getScreenAs<SceneBermain02>(), nullptr);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneBermain02");
}

TEST_F(ScenePilihBermainTest, BerkendaraOpensTheRideAfterTheClosing) {
  open();
  harness.stepSeconds(1.2);
  harness.tap(at(kBerkendara));
  EXPECT_EQ(touches(), 1u);
  EXPECT_EQ(screen->getDestination(), ScenePilihBermain::kToBermain03);
  harness.stepSeconds(1.6);
  EXPECT_NE(harness.getScreenAs<SceneBermain03>(), nullptr);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneBermain03");
}

TEST_F(ScenePilihBermainTest, KavrolinOpensTheBusTripAfterTheClosing) {
  open();
  harness.stepSeconds(1.2);
  harness.tap(at(kKavrolin));
  EXPECT_EQ(touches(), 1u);
  EXPECT_EQ(screen->getDestination(), ScenePilihBermain::kToBermain04);
  harness.stepSeconds(1.6);
  EXPECT_NE(harness.getScreenAs<SceneBermain04>(), nullptr);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneBermain04");
}

TEST_F(ScenePilihBermainTest, BackKeyAfterTheOpeningLeadsToTheMenu) {
  open();
  harness.stepSeconds(1.2);
  // The key takes the same path as a button: one touch sound, a destination, then the closing.
  harness.pressBack();
  EXPECT_EQ(touches(), 1u);
  EXPECT_EQ(screen->getDestination(), ScenePilihBermain::kToMenu);
  harness.stepSeconds(1.6);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneMenu");
}

TEST_F(ScenePilihBermainTest, Screenshot) {
  open();
  harness.stepSeconds(1.2);
  const std::string folder = std::string(KAVROLIN_TEST_DATA_HOME) + "/screens/";
  std::filesystem::create_directories(folder);
  // Only the saving is checked; the picture is not compared with a reference.
  EXPECT_TRUE(harness.saveFrame(folder + "pilih_bermain.png"));
}

}  // namespace
