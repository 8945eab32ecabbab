/*
 * Runs the main menu in a simulated game and checks, tick by tick, where its pictures stand, how
 * its opening plays out, how it answers touches and where its buttons and the back key lead. The
 * common fixture opens the menu and remembers the tick it was built on, so opening it has to come
 * before stepping to a second. After that the tests inject input, step to a tick and compare the
 * recorded sounds, host calls, log lines and screen names with what is expected. Language, exit
 * panel flags, unit pictures and the tablet answer are set before the menu opens.
 */
#include "scenes/scene_menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "platform/desktop_host.hpp"
#include "platform/host_classes.hpp"
#include "platform/host_settings.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/tirvo_internal_ads.hpp"
#include "scenes/scene_exit.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"
#include "support/unit_pictures.hpp"

namespace {

namespace fs = std::filesystem;
using kavrolin::RecordingHost;
using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;

// Turns delays into tick counts: 0.9 s is 54 ticks, 2.9 s is 174 and 4.3 s is 258.
constexpr int kTicksPerSecond = 60;

// Compares whole lines, so the same sound recorded with another loop value is not counted.
size_t countLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&text](const std::string& l) { return l == text; }));
}

// Only the method name is compared; calls with the same name add up whatever else they carry.
size_t countHostCalls(const RecordingHost& host, const std::string& method) {
  size_t n = 0;
  for (const auto& call : host.getCalls()) {
    n += call.method == method ? 1 : 0;
  }
  return n;
}

// These must equal the recorded lines character for character, the loop value included: the theme
// loops, the other sounds play once.
const std::string kTouch = "playEffect sfx/touch.ogg loop=0";
const std::string kTheme = "playBackgroundMusic sfx/theme.ogg loop=1";
const std::string kTitleVoice = "playEffect sfx/voices_id/title.ogg loop=0";
const std::string kTitleSubVoice = "playEffect sfx/voices_id/title_sub.ogg loop=0";
const std::string kWoohoo = "playEffect sfx/woohoo.ogg loop=0";
const std::string kBusSound = "playEffect sfx/transportasi_mobil1.ogg loop=0";

// The menu built on a fresh harness; `built` is the tick count when it was
// built, so a delay of s seconds started then ends at built + 60·s.
class MenuTest : public testing::Test {
 protected:
  explicit MenuTest(HarnessOptions options = {}) : harness(options) {}

  // A skip raised in SetUp keeps the test body from running, so the tests below need not check the
  // packs again.
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }

  // Call this before stepToSecond or any use of `menu`. The tick is read after runScene, so ticks
  // spent there do not count towards the delays. `menu` is not refreshed when the screen changes;
  // from then on it serves only to compare addresses with the current screen.
  SceneMenu* openMenu() {
    harness.runScene(SceneMenu::scene());
    built = harness.getTicks();
    menu = harness.getScreenAs<SceneMenu>();
    return menu;
  }
  // Steps to the tick `seconds` after the build.
  void stepToSecond(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest tick. Without it, a product that lands just
    // under a whole number, such as 256.9999 for 4.3 s less one tick, would be cut to 256 instead
    // of 257.
    const auto target = built + static_cast<uint64_t>(seconds * kTicksPerSecond + 0.5);
    // The counts are unsigned, so a target already passed would wrap round to a huge step. The
    // assertion leaves only this helper; the calling test carries on, marked as failed.
    ASSERT_LE(harness.getTicks(), target);
    harness.stepTicks(static_cast<int>(target - harness.getTicks()));
  }
  [[nodiscard]] float rx() const { return GlobalVar::relativeSize.x; }
  // Takes a point of the 1024 wide layout and shifts it to where it is on screen: on a 1366 wide
  // screen x 512 becomes 683. It does not suit pictures tied to the right, which need twice the
  // shift.
  [[nodiscard]] pw::Vec2 at(float x, float y) const { return {x + rx(), y}; }
  // Counts since the last clearCalls on the audio recorder, or since the harness was made if there
  // was none.
  [[nodiscard]] size_t count(const std::string& line) const {
    return countLines(harness.getAudioLines(), line);
  }
  // For a button this gives the picture inside the menu item, so tests that want the button's
  // scale or its running actions ask the parent.
  [[nodiscard]] pw::Node* picture(const std::string& name) const { return harness.findByFrameName(name); }

  GameHarness harness;
  SceneMenu* menu = nullptr;
  uint64_t built = 0;
};

struct Placed {
  const char* picture;
  float x;
  float y;
  // Shifts by 2·rx instead of rx, which keeps the distance to the right edge: the settings button
  // is at 949 + 342 = 1291 on a 1366 wide screen and at 949 on a 1024 wide one, 75 from the edge
  // on both.
  bool tiedRight;
};

// Every picture where the player sees it once the opening has ended.
constexpr Placed kPlaced[] = {
    {"BackgroundMenu.png", 512, 384, false},  {"BusBanDadah.png", 787, 108, false},
    {"BusBadan.png", 1010, 172, false},       {"LampuMerah1.png", 59, 696, false},
    {"LampuMerah2.png", 59, 696, false},      {"LampuKuning1.png", 127, 696, false},
    {"LampuKuning2.png", 127, 696, false},    {"LampuHijau1.png", 196, 696, false},
    {"LampuHijau2.png", 196, 696, false},     {"DulboBadan.png", 164, 72, false},
    {"DulboTanganDadah.png", 325, 74, false}, {"TitleKavrolin.png", 512, 590, false},
    {"LogoTirvo.png", 918, 663, false},       {"ButtonBelajar1.png", 390, 324, false},
    {"ButtonBermain1.png", 638, 324, false},  {"ButtonSetting1.png", 949, 75, true},
};

TEST(SceneMenuLayoutTest, PicturesStandWhereTheFrameSaysAtWideAndSquareScreens) {
  for (const auto& [width, height, expectedRx] :
       {std::tuple{1366.0f, 768.0f, 171.0f}, std::tuple{1024.0f, 768.0f, 0.0f}}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(SceneMenu::scene());
    harness.stepSeconds(SceneMenu::kOpeningSeconds);
    const float rx = GlobalVar::relativeSize.x;
    // 171 is half of the 342 that a 1366 wide screen has beyond the 1024 wide layout.
    EXPECT_NEAR(rx, expectedRx, 0.5f);
    for (const auto& placed : kPlaced) {
      SCOPED_TRACE(placed.picture);
      pw::Node* node = harness.findByFrameName(placed.picture);
      ASSERT_NE(node, nullptr);
      // A button's place in the table is that of its menu item, so the parent is measured when the
      // picture sits in one; other pictures are measured themselves.
      const pw::Vec2 position = GameHarness::getWorldPosition(
          dynamic_cast<pw::MenuItemSprite*>(node->getParent()) ? node->getParent() : node);
      EXPECT_NEAR(position.x, placed.x + (placed.tiedRight ? 2 : 1) * rx, 0.01f);
      EXPECT_NEAR(position.y, placed.y, 0.01f);
    }
    auto* menu = harness.getScreenAs<SceneMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getButtonMenu()->getLocalZOrder(), 1);
    // The three are Belajar, Bermain and the settings button.
    EXPECT_EQ(menu->getButtonMenu()->getChildrenCount(), 3u);
    EXPECT_EQ(harness.findByFrameName("DulboTanganDadah.png")->getAnchorPoint(), pw::Vec2(0.5f, 0.0f));
    EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneMenu"});
    EXPECT_EQ(countHostCalls(harness.host(), "hideBanner"), 1u);
    EXPECT_FALSE(TirvoAds::_allowBanner.load());

    const std::string png = harness.getWritablePath() + "menu.png";
    ASSERT_TRUE(harness.saveFrame(png));
    // The frame is saved on every run but copied out only when the variable is set. The folder it
    // names must exist, since copy_file throws when it cannot write.
    if (const char* keep = std::getenv("KAVROLIN_KEEP_FRAMES")) {
      fs::copy_file(png, std::string(keep) + "/menu_" + std::to_string(static_cast<int>(width)) + ".png",
                    fs::copy_options::overwrite_existing);
    }
  }
}

TEST_F(MenuTest, OpeningPlaysTheTitleThenStartsTheThemeAtTwoSecondsAndTheIdleLoopsAtOneAndAHalf) {
  ASSERT_NE(openMenu(), nullptr);
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTitleVoice});
  // The title is busy from the first tick with the voice that opens the menu, while the mascot and
  // the bus can be touched at once.
  EXPECT_FALSE(menu->isTitleReady());
  EXPECT_TRUE(menu->isDulboReady());
  EXPECT_TRUE(menu->isBusReady());
  EXPECT_EQ(picture("TitleKavrolin.png")->getOpacity(), 0);
  EXPECT_EQ(picture("ButtonBelajar1.png")->getParent()->getScale(), 0.0f);

  // Stopping one tick short and then on the tick itself pins an event exactly: here 89 ticks show
  // nothing yet and 90 show the opening ended. The checks at 2.0 s and 4.3 s work the same way.
  stepToSecond(1.5 - 1.0 / kTicksPerSecond);
  EXPECT_EQ(TirvoAds::_crossInterstitialCounter, 0);
  stepToSecond(1.5);
  EXPECT_EQ(TirvoAds::_crossInterstitialCounter, 1);
  EXPECT_EQ(picture("TitleKavrolin.png")->getOpacity(), 255);
  EXPECT_EQ(picture("ButtonBelajar1.png")->getParent()->getScale(), 1.0f);

  stepToSecond(2.0 - 1.0 / kTicksPerSecond);
  EXPECT_EQ(count(kTheme), 0u);
  stepToSecond(2.0);
  // The whole list is compared, so order counts too: on the tick at 2.0 s the theme starts before
  // the title's second voice.
  EXPECT_EQ(harness.getAudioLines(), (std::vector<std::string>{kTitleVoice, kTheme, kTitleSubVoice}));

  stepToSecond(4.3 - 1.0 / kTicksPerSecond);
  EXPECT_FALSE(menu->isTitleReady());
  stepToSecond(4.3);
  EXPECT_TRUE(menu->isTitleReady());

  // The lit red lamp blinks from the end of the opening: off, then on 1.2 s later.
  pw::Node* red = picture("LampuMerah2.png");
  // At 4.3 s the lamp is in its second dark spell, from 3.9 s to 5.1 s; the next check is at 1.5 +
  // 3.6 = 5.1 s, when it lights again.
  EXPECT_FALSE(red->isVisible());
  stepToSecond(1.5 + 1.2 * 3);
  EXPECT_TRUE(red->isVisible());
}

TEST_F(MenuTest, TouchedPicturesAnimateOnlyWhileReadyAndAreReadyAgainOnTime) {
  ASSERT_NE(openMenu(), nullptr);
  // Past 4.3 s the title is ready as well, so all three touchable pictures start from rest.
  stepToSecond(5.0);
  // From here the counts start at zero, which is why the theme, started back at 2.0 s, is later
  // expected 0 times.
  harness.audio().clearCalls();

  // The mascot: ready again 0.9 s after the touch.
  harness.touchBegan(at(164, 72));
  harness.stepTicks(1);
  // Read between press and release. The waits below are worked out as target less current ticks,
  // so the ticks used up by further taps do not shift the moment being checked.
  const uint64_t mascotTouched = harness.getTicks();
  harness.touchEnded(at(164, 72));
  EXPECT_FALSE(menu->isDulboReady());
  EXPECT_EQ(count(kWoohoo), 1u);
  // A tap in mid-animation must neither play the sound again nor, as the next checks show, put off
  // the moment the mascot is ready.
  harness.tap(at(164, 72));
  EXPECT_EQ(count(kWoohoo), 1u);
  harness.stepTicks(static_cast<int>(mascotTouched + 54 - 1 - harness.getTicks()));
  EXPECT_FALSE(menu->isDulboReady());
  harness.stepTicks(1);
  EXPECT_TRUE(menu->isDulboReady());
  // 0.9 s in, the hand is 0.3 s into its 0.5 s turn from -10° back to 0°.
  EXPECT_NEAR(picture("DulboTanganDadah.png")->getRotation(), -10.0f + 10.0f * 0.3f / 0.5f, 0.01f);

  // The bus: ready again 2.9 s after the touch, and it stays at 0.9 of its size.
  pw::Node* bus = picture("BusBadan.png");
  // The second round starts with the body already at 0.9 and must take the same time and end at
  // 0.9 again, so the shrinking does not build up from touch to touch.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    harness.touchBegan(at(1010, 172));
    harness.stepTicks(1);
    const uint64_t busTouched = harness.getTicks();
    harness.touchEnded(at(1010, 172));
    EXPECT_FALSE(menu->isBusReady());
    EXPECT_EQ(count(kBusSound), static_cast<size_t>(round + 1));
    // 2.9 s is 174 ticks. One tick earlier the body has its final size but the bus still refuses
    // touches.
    harness.stepTicks(static_cast<int>(busTouched + 174 - 1 - harness.getTicks()));
    EXPECT_FALSE(menu->isBusReady());
    EXPECT_FLOAT_EQ(bus->getScale(), 0.9f);
    harness.stepTicks(1);
    EXPECT_TRUE(menu->isBusReady());
    EXPECT_FLOAT_EQ(picture("BusBanDadah.png")->getRotation(), 0.0f);
  }

  // The title: a touch before 4.3 s have passed does nothing; after that it plays again.
  harness.touchBegan(at(512, 590));
  harness.stepTicks(1);
  const uint64_t titleTouched = harness.getTicks();
  harness.touchEnded(at(512, 590));
  EXPECT_EQ(count(kTitleVoice), 1u);
  // 120 ticks are 2.0 s, the same gap between the two voices as in the opening.
  harness.stepTicks(static_cast<int>(titleTouched + 120 - harness.getTicks()));
  EXPECT_EQ(count(kTitleSubVoice), 1u);
  // The theme plays on: the title's second half does not start it again.
  EXPECT_EQ(count(kTheme), 0u);
  // Ready again 4.3 s (258 ticks) after the touch: a touch one tick earlier is ignored.
  harness.stepTicks(static_cast<int>(titleTouched + 256 - harness.getTicks()));
  // A tap takes two ticks, from 256 to 258 here. Its press comes too early and is dropped,
  // although the title is ready by the time the tap is over; the next tap is the first to count.
  harness.tap(at(512, 590));
  EXPECT_EQ(count(kTitleVoice), 1u);
  EXPECT_EQ(harness.getTicks(), titleTouched + 258);
  EXPECT_TRUE(menu->isTitleReady());
  harness.tap(at(512, 590));
  EXPECT_EQ(count(kTitleVoice), 2u);
  harness.stepSeconds(2.0);
  EXPECT_EQ(count(kTitleSubVoice), 2u);
  EXPECT_EQ(harness.getScreen(), menu);
}

struct TabletCase {
  const char* name;
  // True puts in a desktop host that takes the answer from the environment; false lets the
  // recording host answer isTablet itself.
  bool viaEnvironment;
};

class MenuTabletTest : public MenuTest, public testing::WithParamInterface<TabletCase> {};

TEST_P(MenuTabletTest, OnATabletTheMascotIsHiddenAndOutOfReach) {
  if (GetParam().viaEnvironment) {
    // The variable is needed only while readHostSettings runs. It is removed straight after, so
    // that later tests in the same process do not see a tablet.
    setenv("KAVROLIN_TABLET", "1", 1);
    kavrolin::setHostTransport(std::make_shared<kavrolin::DesktopHost>(kavrolin::readHostSettings(),
                                                                       kavrolin::DesktopHost::Services{}));
    unsetenv("KAVROLIN_TABLET");
  } else {
    harness.host().setAnswer(kavrolin::host::kCreativeWrapper, "isTablet", true);
  }
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(5.0);
  for (const char* part : {"DulboBadan.png", "DulboTanganDadah.png"}) {
    pw::Node* node = picture(part);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isVisible());
    EXPECT_FLOAT_EQ(node->getPositionX(), SceneMenu::kTabletMascotX);
  }
  harness.audio().clearCalls();
  // Taps the spot where the mascot stands on other devices; there must be no sound and no
  // animation started.
  harness.tap(at(164, 72));
  EXPECT_EQ(count(kWoohoo), 0u);
  EXPECT_TRUE(menu->isDulboReady());
}

// The case name ends up in the test's name, where GoogleTest accepts only letters, digits and
// underscores and wants each one unique.
INSTANTIATE_TEST_SUITE_P(Hosts, MenuTabletTest,
                         testing::Values(TabletCase{"RecordingHost", false}, TabletCase{"Environment", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuTest, PressesDuringTheOpeningAndTheClosingAreTakenAndTheLastDestinationWins) {
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(0.4);
  harness.tap(at(638, 324));  // Bermain, still growing in
  const uint64_t firstPress = harness.getTicks();
  EXPECT_EQ(menu->getDestination(), SceneMenu::kToPilihBermain);
  // Closing does not freeze the menu, which is why the back key just below can still change the
  // destination.
  EXPECT_FALSE(menu->isFrozen());
  harness.pressBack();  // while the menu closes
  EXPECT_EQ(menu->getDestination(), SceneMenu::kToExit);
  EXPECT_EQ(count(kTouch), 2u);

  // The first closing still ends 1.0 s after the first press and reads the last destination.
  harness.stepTicks(static_cast<int>(firstPress + 59 - harness.getTicks()));
  EXPECT_EQ(harness.getScreen(), menu);
  harness.stepTicks(1);
  EXPECT_NE(harness.getScreenAs<SceneExit>(), nullptr);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneMenu", "SceneExit"}));
  // Bermain on its own would ask for the banner. None is asked for here, because the banner too
  // goes by the destination held when the closing ends.
  EXPECT_EQ(countHostCalls(harness.host(), "showBanner"), 0u);
  EXPECT_GE(count("stopAllEffects"), 1u);
}

// Belajar and Bermain shrink to scale 0 in the first half second of the
// closing and stay there for the second half: no tap, not even in the
// bottom-left corner that lies inside their own boxes in local terms, may
// press them again.
TEST_F(MenuTest, ButtonsShrunkToNothingByTheClosingTakeNoTap) {
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(SceneMenu::kOpeningSeconds);
  harness.tap(at(638, 324));
  const uint64_t press = harness.getTicks();
  // 0.55 s is 33 ticks, just past the half second of shrinking. The three taps below add 6, so
  // they all fall inside the 60 ticks of the closing.
  harness.stepSeconds(0.55);
  ASSERT_EQ(picture("ButtonBermain1.png")->getParent()->getScale(), 0.0f);
  for (const pw::Vec2& corner : {pw::Vec2(6.0f, 6.0f), pw::Vec2(1.0f, 1.0f), pw::Vec2(40.0f, 30.0f)}) {
    harness.tap(corner);
  }
  EXPECT_EQ(count(kTouch), 1u);
  // The screen still changes 60 ticks after the first press, so the taps neither restarted the
  // closing nor altered its destination.
  harness.stepTicks(static_cast<int>(press + 60 - harness.getTicks()));
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneMenu", "ScenePilihBermain"}));
}

struct DestinationCase {
  const char* name;
  float x;
  float y;
  bool tiedRight;
  int destination;
  // Whether the host is asked to show the banner on the tick the next screen opens.
  bool banner;
  const char* nextScreen;  // null: no such screen in the game yet, the menu stays
};

class MenuDestinationTest : public MenuTest, public testing::WithParamInterface<DestinationCase> {};

// The learn selection is not in the game yet: its button plays the touch
// sound and the menu stays as it is.
TEST_P(MenuDestinationTest, ButtonsCloseTheMenuAskForTheBannerWhereTheyShouldAndOpenTheirScreen) {
  const DestinationCase& c = GetParam();
  ASSERT_NE(openMenu(), nullptr);
  // The theme and the title's second voice came at 2.0 s, so once the record is cleared the press
  // should be the only sound in it.
  stepToSecond(2.5);
  harness.audio().clearCalls();
  harness.tap({c.x + (c.tiedRight ? 2 : 1) * rx(), c.y});
  const uint64_t pressed = harness.getTicks();
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTouch});
  if (c.nextScreen == nullptr) {
    EXPECT_EQ(menu->getDestination(), SceneMenu::kToExit);
    EXPECT_FALSE(menu->isFrozen());
    harness.stepSeconds(2.0);
    EXPECT_EQ(harness.getScreen(), menu);
    EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTouch});
    EXPECT_EQ(countHostCalls(harness.host(), "showBanner"), 0u);
    EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneMenu"});
    EXPECT_EQ(picture("ButtonBelajar1.png")->getParent()->getNumberOfRunningActions(), 1u);  // still pulsing
    return;
  }
  EXPECT_EQ(menu->getDestination(), c.destination);
  // At 59 ticks nothing has happened yet; at 60 the banner request and the new screen come
  // together.
  harness.stepTicks(static_cast<int>(pressed + 59 - harness.getTicks()));
  EXPECT_EQ(harness.getScreen(), menu);
  EXPECT_EQ(countHostCalls(harness.host(), "showBanner"), 0u);
  harness.stepTicks(1);
  EXPECT_EQ(countHostCalls(harness.host(), "showBanner"), c.banner ? 1u : 0u);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneMenu", c.nextScreen}));
  EXPECT_NE(harness.getScreen(), menu);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MenuDestinationTest,
    testing::Values(
        DestinationCase{"Setting", 949, 75, true, SceneMenu::kToSetting, false, "SceneSetting"},
        DestinationCase{"Belajar", 390, 324, false, SceneMenu::kToPilihBelajar, true, "ScenePilihBelajar"},
        DestinationCase{"Bermain", 638, 324, false, SceneMenu::kToPilihBermain, true, "ScenePilihBermain"}),
    [](const auto& param) { return std::string(param.param.name); });

// The back key's way to the exit question, with and without an exit unit on disk.
struct BackCase {
  const char* name;
  // 0 looks for the picture of unit 5, 1 for that of unit 6.
  int language;
  // Whether it is the panel's turn. Offering the panel clears the flag and going to the question
  // sets it, so the two take turns when a picture is ready.
  bool shouldShowExitAds;
  long unit5Bytes;  // <0: no file, 0: an empty file, more: a picture that decodes
  long unit6Bytes;
  // Only null or not null matters to the test; which unit the ping belongs to follows from the
  // language.
  const char* pingLine;  // the view ping the check sends, or null
  bool panelOffered;     // the exit unit was ready and the panel would be shown
};

class MenuBackTest : public MenuTest, public testing::WithParamInterface<BackCase> {
 protected:
  // A positive size merely selects a real picture: 100 does not mean 100 bytes, since the same 60
  // by 40 PNG is stored whatever the number.
  void writeUnit(int id, long bytes) {
    if (bytes < 0) {
      return;
    }
    if (bytes == 0) {
      // An ofstream does not create folders, so without this the empty file would not come into
      // being and the case would be the same as having no file.
      fs::create_directories(fs::path(harness.getWritablePath()) / "internal");
      std::ofstream(TirvoInternalAds::getAdImagePath(id), std::ios::binary) << "";
      return;
    }
    // A picture that decodes, read as a finished download is.
    ASSERT_TRUE(kavrolin::test::putUnitPicture(id, kavrolin::test::makePngBytes(60, 40)));
  }
};

TEST_P(MenuBackTest, BackKeyGoesToTheExitQuestion) {
  const BackCase& c = GetParam();
  GlobalVar::language = c.language;
  TirvoInternalAds::shouldShowExitAds = c.shouldShowExitAds;
  writeUnit(5, c.unit5Bytes);
  writeUnit(6, c.unit6Bytes);
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(SceneMenu::kOpeningSeconds);
  harness.audio().clearCalls();
  harness.pressBack();
  // Counted from one tick before pressBack returned, so the exit question is expected 59 ticks
  // after the current count.
  const uint64_t pressed = harness.getTicks() - 1;
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTouch});
  EXPECT_EQ(menu->getDestination(), SceneMenu::kToExit);
  // Both units are checked in every case, so a ping for the wrong language's unit fails as surely
  // as a missing one.
  EXPECT_EQ(harness.countLog("no view ping for unit 5"), c.pingLine != nullptr && c.language == 0 ? 1u : 0u);
  EXPECT_EQ(harness.countLog("no view ping for unit 6"), c.pingLine != nullptr && c.language == 1 ? 1u : 0u);
  if (c.panelOffered) {
    // The panel comes instead of the question, and the next back goes to the question.
    EXPECT_NE(harness.findByName(TirvoInternalAds::kLayerExit), nullptr);
    EXPECT_TRUE(TirvoInternalAds::isShowingExitAds);
    EXPECT_FALSE(TirvoInternalAds::shouldShowExitAds);
    EXPECT_FALSE(menu->getButtonMenu()->isEnabled());
    // Waits as long as a closing would take, to show that the back key started none.
    harness.stepTicks(static_cast<int>(pressed + 60 - harness.getTicks()));
    EXPECT_EQ(harness.getScreen(), menu);
    return;
  }
  // Going to the question always leaves the panel to be offered next time.
  EXPECT_TRUE(TirvoInternalAds::shouldShowExitAds);
  EXPECT_FALSE(TirvoInternalAds::isShowingExitAds);
  harness.stepTicks(static_cast<int>(pressed + 60 - harness.getTicks()));
  EXPECT_NE(harness.getScreenAs<SceneExit>(), nullptr);
}

// The panel needs three things at once: its turn, a file for the language's own unit, and a
// picture in it that is not empty. The cases take these away one by one; EnglishUsesUnitSix has a
// good picture for unit 5 and still goes to the question.
INSTANTIATE_TEST_SUITE_P(ExitUnits, MenuBackTest,
                         testing::Values(BackCase{"NoFeed", 0, true, -1, -1, nullptr, false},
                                         BackCase{"PanelShownLastTime", 0, false, 100, -1, nullptr, false},
                                         BackCase{"IndonesianUnitReady", 0, true, 100, -1, "5", true},
                                         BackCase{"EmptyPictureIsNotReady", 0, true, 0, -1, nullptr, false},
                                         BackCase{"EnglishUsesUnitSix", 1, true, 100, -1, nullptr, false},
                                         BackCase{"EnglishUnitReady", 1, true, -1, 100, "6", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuTest, WhileTheExitPanelShowsTouchesPassAndTheBackKeyOnlyClosesIt) {
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(5.0);
  // The panel's state is set by hand, flag and disabled buttons, so the test needs no unit
  // picture.
  TirvoInternalAds::isShowingExitAds = true;
  menu->getButtonMenu()->setEnabled(false);
  harness.audio().clearCalls();
  for (const pw::Vec2& point : {at(512, 590), at(164, 72), at(1010, 172)}) {
    harness.tap(point);
  }
  EXPECT_TRUE(harness.getAudioLines().empty());
  // Still ready means the touches started nothing, not merely that they made no sound.
  EXPECT_TRUE(menu->isTitleReady() && menu->isDulboReady() && menu->isBusReady());

  harness.pressBack();
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTouch});
  EXPECT_TRUE(menu->getButtonMenu()->isEnabled());
  // Twice the length of a closing, so a change of screen set off by the back key would have shown
  // by now.
  harness.stepSeconds(2.0);
  EXPECT_EQ(harness.getScreen(), menu);
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneMenu"});
}

TEST_F(MenuTest, ComingBackWhileTheThemePlaysDoesNotStartItAgain) {
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(3.0);
  EXPECT_EQ(count(kTheme), 1u);
  harness.pressBack();
  // One second for the menu to close, then the exit question's own opening, after which its close
  // is pressed.
  harness.stepSeconds(1.0 + SceneExit::kOpeningSeconds);
  ASSERT_NE(harness.getScreenAs<SceneExit>(), nullptr);
  harness.pressBack();  // the exit question's close
  ASSERT_NE(harness.getScreenAs<SceneMenu>(), nullptr);
  // Goes past 2.0 s of the second visit. The record was not cleared, so the counts cover both
  // visits: the title's second voice is heard twice and the theme once.
  harness.stepSeconds(3.0);
  EXPECT_EQ(count(kTheme), 1u);
  EXPECT_EQ(count(kTitleSubVoice), 2u);
  EXPECT_EQ(count("stopBackgroundMusic"), 0u);
  EXPECT_TRUE(harness.audio().isBackgroundMusicPlaying());
}

}  // namespace
