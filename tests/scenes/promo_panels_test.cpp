// The menu's promotion panels fed by the promo server on a free loopback
// port: the side strip and its pings, the exit panel and the back key's way
// through it, touches while it is up, and the timeline of both panels.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/focus_ring.hpp"
#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "platform/scene_toko_tirvo.hpp"
#include "platform/tirvo_internal_ads.hpp"
#include "promo_server.hpp"
#include "scenes/scene_exit.hpp"
#include "scenes/scene_menu.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"
#include "support/screen_requests.hpp"

namespace kavrolin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// SetUp makes the host answer getPackageName with this name, and the install button's address is
// later compared against the same constant, so the two cannot drift apart.
constexpr const char* kPackage = "com.tirvostudio.kavrolin";
// The whole recorded line for one touch sound. Tests compare the full list of audio lines with
// this single entry, so a second touch sound or another audio call also fails them.
const std::string kTouch = "playEffect sfx/touch.ogg loop=0";

size_t countLinesStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  size_t n = 0;
  for (const std::string& line : lines) {
    // rfind with position 0 looks at the start of the line and nowhere else, which makes this a
    // prefix test. Whatever follows the call's name in the line does not matter.
    n += line.rfind(start, 0) == 0 ? 1 : 0;
  }
  return n;
}

// The file a sprite of a plain picture shows ("internal/IconMore2.png"), or empty.
std::string pictureOf(const pw::Node* node) {
  // The cast gives null for a null node as well as for a node that is no sprite, so both end in
  // the empty string.
  const auto* sprite = dynamic_cast<const pw::Sprite*>(node);
  if (sprite == nullptr || sprite->getTexture() == nullptr) {
    return {};
  }
  const std::string& path = sprite->getTexture()->getPath();
  // Cuts away the folder in front of "internal/", so tests can compare against a fixed name
  // wherever the packs lie. A path without that part is returned whole.
  const size_t at = path.find("internal/");
  return at == std::string::npos ? path : path.substr(at);
}

class PanelTest : public testing::TestWithParam<float> {
 protected:
  PanelTest() : harness({.frameWidth = GetParam(), .frameHeight = 768.0f}) {}

  void SetUp() override {
    // A skip leaves SetUp here and the test body does not run, but TearDown still does, so it has
    // to cope with a server that was not created.
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    folder = fs::path(harness.getWritablePath()).parent_path() / "promo";
    fs::create_directories(folder);
    // Works on a copy, so a test may delete a picture without touching the samples. Copying again
    // for each test brings back what an earlier one removed.
    for (const auto& entry : fs::directory_iterator(PROMO_SAMPLE_FOLDER)) {
      fs::copy(entry.path(), folder / entry.path().filename(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    server = std::make_unique<promo::PromoServer>(promo::ServerOptions{.folder = folder.string()});
    ASSERT_TRUE(server->start());
    // Has to come after start(), since the port is picked freely, and before loadFeed() begins the
    // fetch. The last argument replaces a value that is already set.
    setenv("KAVROLIN_PROMO_SERVER", server->getAddress().c_str(), 1);
    harness.host().setAnswer(host::kCreativeWrapper, "getPackageName", std::string(kPackage));
  }
  void TearDown() override {
    // The unit list and the exit panel flags are static, so without this a test would begin with
    // what the previous one left behind.
    TirvoInternalAds::resetState();
    unsetenv("KAVROLIN_PROMO_SERVER");
    server.reset();
  }

  // Game ticks in real time until done() or the wait is over.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds wait = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= until) {
        return false;
      }
      harness.stepTicks(1);
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  // The feed fetched and every picture it could get on disk.
  void loadFeed(size_t pictures = 5) {
    TirvoInternalAds::init();
    ASSERT_TRUE(runUntil([&] {
      size_t onDisk = 0;
      for (const AdsStruct& unit : TirvoInternalAds::adsVector) {
        // Decoded, not only on disk: only a decoded picture is shown.
        onDisk +=
            pw::TextureCache::getInstance().hasTexture(TirvoInternalAds::getAdImagePath(unit.idUnit)) ? 1 : 0;
      }
      bool idle = true;
      for (bool busy : TirvoInternalAds::_isDownloading) {
        idle = idle && !busy;
      }
      return TirvoInternalAds::adsVector.size() == 5 && onDisk == pictures && idle;
    }));
  }
  SceneMenu* openMenu() {
    harness.runScene(SceneMenu::scene());
    built = harness.getTicks();
    menu = harness.getScreenAs<SceneMenu>();
    return menu;
  }
  void stepToSecond(uint64_t from, double seconds) {
    const auto target = from + static_cast<uint64_t>(std::lround(seconds * 60.0));
    ASSERT_LE(harness.getTicks(), target);
    harness.stepTicks(static_cast<int>(target - harness.getTicks()));
  }
  // Waits (in real time, the game ticking) until the server has counted these views.
  std::map<int, int> viewsAfterAWhile(const std::map<int, int>& expected) {
    (void)runUntil([&] { return server->getCounts().views == expected; }, 3000ms);
    const auto settle = std::chrono::steady_clock::now() + 150ms;
    (void)runUntil([&] { return std::chrono::steady_clock::now() >= settle; }, 300ms);
    return server->getCounts().views;
  }
  [[nodiscard]] pw::Node* strip() const { return harness.findByName(TirvoInternalAds::kLayerMore); }
  [[nodiscard]] pw::Menu* stripMenu() const {
    for (pw::Node* child : strip()->getChildren()) {
      if (auto* m = dynamic_cast<pw::Menu*>(child)) {
        return m;
      }
    }
    return nullptr;
  }
  // The strip background's opacity; -1 when there is none.
  [[nodiscard]] int backgroundOpacity() const {
    for (pw::Node* child : strip()->getChildren()) {
      if (auto* g = dynamic_cast<pw::LayerGradient*>(child)) {
        return g->getOpacity();
      }
    }
    return -1;
  }
  // The strip's buttons in order: tab, store, then the icons.
  [[nodiscard]] std::vector<pw::MenuItemSprite*> stripButtons() const {
    std::vector<pw::MenuItemSprite*> buttons;
    for (pw::Node* child : stripMenu()->getChildren()) {
      if (auto* b = dynamic_cast<pw::MenuItemSprite*>(child)) {
        buttons.push_back(b);
      }
    }
    return buttons;
  }
  [[nodiscard]] pw::Node* caption() const {
    for (pw::Node* child : strip()->getChildren()) {
      if (pictureOf(child) == "internal/PanelGameAd.png") {
        return child;
      }
    }
    return nullptr;
  }
  [[nodiscard]] pw::Node* exitPanel() const { return harness.findByName(TirvoInternalAds::kLayerExit); }
  [[nodiscard]] pw::MenuItem* exitButton(size_t i) const {
    auto* m = exitPanel()->getChildByName<pw::Menu>(TirvoInternalAds::kExitMenu);
    return dynamic_cast<pw::MenuItem*>(m->getChildren().at(i));
  }
  [[nodiscard]] float rx() const { return GlobalVar::relativeSize.x; }

  GameHarness harness;
  fs::path folder;
  std::unique_ptr<promo::PromoServer> server;
  // Borrowed from the running scene, so it has to be fetched again once another screen has run.
  SceneMenu* menu = nullptr;
  uint64_t built = 0;
};

TEST_P(PanelTest, TheStripShowsEveryIconUnitAndTheMenuBuildSendsTheirViewPings) {
  loadFeed();
  ASSERT_NE(openMenu(), nullptr);
  // Unit 5 is missing here on purpose: it belongs to the exit panel and joins the counts after the
  // back key below.
  EXPECT_EQ(viewsAfterAWhile({{1, 1}, {2, 1}, {3, 1}}), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
  stepToSecond(built, 1.5);
  const std::vector<pw::MenuItemSprite*> buttons = stripButtons();
  ASSERT_EQ(buttons.size(), 5u);  // tab, store, three icons
  EXPECT_EQ(backgroundOpacity(), 155);
  ASSERT_NE(caption(), nullptr);
  // The icons share the height below the tab with equal gaps, the first one gap under the tab.
  const float t = buttons[0]->getContentSize().height;
  const float f = buttons[2]->getContentSize().height;
  // Tab, three icons and four gaps fill the height down to 43. With t = 100 and f = 125 the gap is
  // (768 - 43 - 100 - 375) / 4 = 62.5, and the third icon ends at 105.5, one gap above 43.
  const float gap = (768.0f - 43.0f - t - 3.0f * f) / 4.0f;
  float above = 768.0f - t;
  for (size_t i = 2; i < 5; ++i) {
    const pw::Rect box = GameHarness::getWorldBoundingBox(buttons[i]);
    SCOPED_TRACE(i);
    EXPECT_NEAR(box.getMaxY(), above - gap, 0.5f);
    EXPECT_NEAR(box.getMidX(), 65.0f, 0.5f);
    // The bottom of this icon is the line from which the next gap is measured, so the loop depends
    // on the icons coming from top to bottom.
    above = box.getMinY();
    EXPECT_EQ(buttons[i]->getTag(), static_cast<int>(i) - 1);  // units 1, 2, 3
  }
  // The caption sits as far above the bottom as from the strip's sides; the store button where the menu says.
  const pw::Rect captionBox = GameHarness::getWorldBoundingBox(caption());
  // The strip is 130 wide, so a caption 100 wide leaves 15 on either side and must also sit 15
  // above the bottom.
  EXPECT_NEAR(captionBox.getMinY(), (130.0f - captionBox.size.width) * 0.5f, 0.5f);
  // The button keeps to the right edge, so it moves by the margins of both sides, while centred
  // things move by one rx.
  EXPECT_NEAR(GameHarness::getWorldPosition(buttons[1]).x, 949.0f + 2 * rx(), 0.5f);
  EXPECT_NEAR(GameHarness::getWorldPosition(buttons[1]).y, 175.0f, 0.5f);
  EXPECT_NEAR(GameHarness::getWorldBoundingBox(buttons[0]).getMinX(), 0.0f, 0.5f);
  EXPECT_NEAR(GameHarness::getWorldBoundingBox(buttons[0]).getMaxY(), 768.0f, 0.5f);
  // The exit unit is pinged when the back key looks at it, not before.
  harness.pressBack();
  EXPECT_EQ(viewsAfterAWhile({{1, 1}, {2, 1}, {3, 1}, {5, 1}}),
            (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {5, 1}}));
}

TEST_P(PanelTest, OneIconPictureMissingKeepsTheStripHiddenAndTheOtherPingsAreStillSent) {
  // Must happen before loadFeed(), so that the server has no picture to give for this unit. The
  // feed still lists five units, hence the 4 expected on disk.
  fs::remove(folder / "unit_icon_hewan.png");
  loadFeed(4);
  ASSERT_NE(openMenu(), nullptr);
  EXPECT_EQ(viewsAfterAWhile({{1, 1}, {3, 1}}), (std::map<int, int>{{1, 1}, {3, 1}}));
  stepToSecond(built, 1.5);
  // At the same 1.5 s the complete strip has reached 155, so a 0 here means the fade did not run
  // rather than that it is late.
  EXPECT_EQ(backgroundOpacity(), 0);
  EXPECT_EQ(stripButtons().size(), 2u);  // the tab and the store button only
  EXPECT_EQ(caption(), nullptr);
}

TEST_P(PanelTest, BackOffersThePanelClosingReturnsTheNextBackAsksAndThePanelComesAgain) {
  loadFeed();
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(built, 2.0);
  // Drops the sounds of the menu's opening, so the comparison below sees the back key's sound
  // alone.
  harness.audio().clearCalls();

  harness.pressBack();
  ASSERT_NE(exitPanel(), nullptr);
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTouch});
  EXPECT_FALSE(strip()->isVisible());
  EXPECT_FALSE(menu->getButtonMenu()->isEnabled());
  EXPECT_TRUE(TirvoInternalAds::isShowingExitAds);
  // Offering the panel uses up the offer. The next back therefore goes to the exit question, which
  // sets the flag again, so panel and question take turns.
  EXPECT_FALSE(TirvoInternalAds::shouldShowExitAds);
  harness.stepSeconds(1.0);

  // The close button: one touch sound although its handler runs twice.
  harness.audio().clearCalls();
  harness.tapNode(exitButton(1));
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTouch});
  // The overlay changes its name at once but needs 0.35 s to leave, so it is still found as
  // kLayerUsed here and is gone after the 0.4 s below.
  EXPECT_EQ(exitPanel(), nullptr);
  EXPECT_NE(harness.findByName(TirvoInternalAds::kLayerUsed), nullptr);
  EXPECT_TRUE(strip()->isVisible());
  EXPECT_TRUE(menu->getButtonMenu()->isEnabled());
  harness.stepSeconds(0.4);
  EXPECT_EQ(harness.findByName(TirvoInternalAds::kLayerUsed), nullptr);

  // The next back goes to the exit question and leaves the panel to be offered again.
  harness.pressBack();
  EXPECT_EQ(exitPanel(), nullptr);
  EXPECT_TRUE(TirvoInternalAds::shouldShowExitAds);
  harness.stepSeconds(1.0 + SceneExit::kOpeningSeconds);
  ASSERT_NE(harness.getScreenAs<SceneExit>(), nullptr);
  harness.pressBack();  // the question's close: back to the menu
  harness.stepTicks(2);
  // The earlier pointer belongs to the menu that ran before the question, so it must not be used
  // from here on.
  menu = harness.getScreenAs<SceneMenu>();
  ASSERT_NE(menu, nullptr);
  harness.stepSeconds(2.0);
  harness.pressBack();
  EXPECT_NE(exitPanel(), nullptr);

  // Back while the panel is up closes it like its close button.
  harness.stepSeconds(1.0);
  harness.audio().clearCalls();
  harness.pressBack();
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTouch});
  EXPECT_EQ(exitPanel(), nullptr);
  EXPECT_TRUE(strip()->isVisible());
  EXPECT_TRUE(menu->getButtonMenu()->isEnabled());
  EXPECT_EQ(harness.getScreen(), menu);
}

TEST_P(PanelTest, NoTouchReachesAMenuPictureOrButtonWhileThePanelIsUp) {
  loadFeed();
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(built, 5.0);
  // A press on the play button and one on a strip icon, both begun before the panel came.
  const pw::Vec2 play{638.0f + rx(), 324.0f};
  harness.touchBegan(play, 0);
  // Measured while the strip is still visible; the release further down has to hit the same point.
  const pw::Rect icon = GameHarness::getWorldBoundingBox(stripButtons()[2]);
  harness.touchBegan({icon.getMidX(), icon.getMidY()}, 1);
  harness.stepTicks(1);
  harness.pressBack();
  ASSERT_NE(exitPanel(), nullptr);
  harness.stepSeconds(1.0);
  // Clears the back key's own touch sound, so that an empty list at the end proves that none of
  // the touches was answered.
  harness.audio().clearCalls();
  // Both presses began on enabled buttons. Their releases must not count as taps now that the
  // panel has come between.
  harness.touchEnded(play, 0);
  harness.touchEnded({icon.getMidX(), icon.getMidY()}, 1);
  harness.stepTicks(2);
  // The title, the mascot and the bus, and the strip's tab under the panel.
  for (const pw::Vec2& point : {pw::Vec2{512.0f + rx(), 590.0f}, pw::Vec2{164.0f + rx(), 72.0f},
                                pw::Vec2{1010.0f + rx() - 60.0f, 172.0f}, pw::Vec2{40.0f, 740.0f}}) {
    harness.tap(point);
  }
  harness.stepSeconds(1.5);
  EXPECT_TRUE(harness.getAudioLines().empty());
  EXPECT_TRUE(menu->isTitleReady() && menu->isDulboReady() && menu->isBusReady());
  // The back key has already set this destination although the panel is up. A play button that
  // reacted would have changed it.
  EXPECT_EQ(menu->getDestination(), SceneMenu::kToExit);
  EXPECT_EQ(harness.getScreen(), menu);
  EXPECT_EQ(server->getCounts().clicks.size(), 0u);
  EXPECT_NE(exitPanel(), nullptr);
}

// The strip's tab leads to the more-apps page and its store button to the store page.
TEST_P(PanelTest, TheStripsTabOpensTheMoreAppsPage) {
  loadFeed();
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(built, 5.0);
  // Has to exist before the tap, to record the request. Comparing the whole list also catches a
  // second request.
  kavrolin::test::ScreenRequests requests;
  harness.tapNode(stripButtons()[0]);
  harness.stepSeconds(1.0);
  EXPECT_EQ(requests.asked, std::vector<kavrolin::ScreenId>{kavrolin::ScreenId::More});
}

TEST_P(PanelTest, TheStripsStoreButtonOpensTheStorePage) {
  loadFeed();
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(built, 5.0);
  kavrolin::test::ScreenRequests requests;
  harness.tapNode(stripButtons()[1]);
  harness.stepSeconds(1.0);
  EXPECT_EQ(requests.asked, std::vector<kavrolin::ScreenId>{kavrolin::ScreenId::TokoTirvo});
}

TEST_P(PanelTest, ThePanelsButtonsLeadWhereTheySay) {
  loadFeed();
  ASSERT_NE(openMenu(), nullptr);
  stepToSecond(built, 5.0);

  // The install button opens the exit unit's click address in the browser.
  const fs::path opened = fs::path(harness.getWritablePath()) / "opened.txt";
  const fs::path script = fs::path(harness.getWritablePath()) / "opener.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  setenv("PW_URL_OPENER", script.c_str(), 1);
  harness.pressBack();
  harness.stepSeconds(1.0);
  harness.tapNode(exitButton(3));
  (void)runUntil([&] { return fs::exists(opened); }, 3000ms);
  unsetenv("PW_URL_OPENER");
  std::ifstream in(opened);
  // Stays empty when nothing was opened, so the comparison fails instead of passing by accident.
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, server->getAddress() + "cross/v1/ads_click/5/" + kPackage + "/android");

  // The exit button: sound and music stop, and the farewell comes through a short fade.
  harness.audio().clearCalls();
  harness.tapNode(exitButton(2));
  EXPECT_EQ(countLinesStartingWith(harness.getAudioLines(), "stopBackgroundMusic"), 1u);
  harness.stepSeconds(0.5);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneBye");
}

// One table from the panels' own numbers: when each part starts and where it is when each step ends.
struct Moment {
  const char* what;
  // Turned into a tick by stepToSecond(), counted from built or from pressed.
  double seconds;  // after the build (strip) or the back key (panel)
  float value;
  // Zero asks for an exact match, as for swapped pictures and frame numbers. Moving values get
  // some room, since a tick rarely falls exactly on a step's end.
  float tolerance;
};

TEST_P(PanelTest, TheStripAndThePanelKeepTheirTimeline) {
  loadFeed();
  ASSERT_NE(openMenu(), nullptr);
  const std::vector<pw::MenuItemSprite*> buttons = stripButtons();
  ASSERT_EQ(buttons.size(), 5u);
  pw::MenuItemSprite* tab = buttons[0];
  pw::MenuItemSprite* store = buttons[1];
  // The store's decorations on its normal picture: item A, item B, the front.
  const std::vector<pw::Node*> storeParts = store->getNormalImage()->getChildren();
  ASSERT_EQ(storeParts.size(), 3u);
  pw::Node* itemA = storeParts[0];
  pw::Node* itemB = storeParts[1];
  pw::Node* front = storeParts[2];
  pw::Node* iconMore = tab->getNormalImage()->getChildren().at(0);
  // The functions look at the nodes when they are called, so one map serves all moments. The keys
  // must match the names in the table, because at() throws on an unknown one.
  const std::map<std::string, std::function<float()>> read = {
      {"background opacity", [&] { return static_cast<float>(backgroundOpacity()); }},
      {"tab scale", [&] { return tab->getScale(); }},
      {"store scale", [&] { return store->getScale(); }},
      {"icon 0 scale", [&] { return buttons[2]->getScale(); }},
      {"icon 2 scale", [&] { return buttons[4]->getScale(); }},
      {"item A scale", [&] { return itemA->getScale(); }},
      {"item A rotation", [&] { return itemA->getRotation(); }},
      {"item A swapped",
       [&] { return pictureOf(itemA) == "internal/store/menu/ItemBukuA.png" ? 1.0f : 0.0f; }},
      {"item B scale", [&] { return itemB->getScale(); }},
      {"item B rotation", [&] { return itemB->getRotation(); }},
      {"item B swapped",
       [&] { return pictureOf(itemB) == "internal/store/menu/ItemBukuB.png" ? 1.0f : 0.0f; }},
      {"front scale", [&] { return front->getScale(); }},
      {"icon-more frame",
       [&] {
         // Takes the digit in front of ".png": "internal/IconMore2.png" has 22 characters, so
         // index 17 holds '2' and the result is 2.
         return static_cast<float>(pictureOf(iconMore).back() == 'g'
                                       ? pictureOf(iconMore)[pictureOf(iconMore).size() - 5] - '0'
                                       : 0);
       }},
  };
  // Rows mostly come in pairs around a step: the tab is still at 0 at 0.15 s and full at 0.65 s.
  // Icon 2 runs 0.2 s behind icon 0. The store items change picture between 4.45 s and 4.55 s,
  // after item A has shrunk to 0 at 4.0 s and around the moment item B does at 4.5 s.
  constexpr Moment kStrip[] = {
      {"background opacity", 0.15, 0, 1},   {"background opacity", 0.41, 155, 7},
      {"tab scale", 0.15, 0, 0.01f},        {"tab scale", 0.65, 1, 0.01f},
      {"store scale", 0.17, 0, 0.01f},      {"store scale", 0.67, 1, 0.01f},
      {"icon 0 scale", 0.17, 0, 0.01f},     {"icon 0 scale", 0.68, 1, 0.01f},
      {"icon 2 scale", 0.37, 0, 0.01f},     {"icon 2 scale", 0.88, 1, 0.01f},
      {"front scale", 0.35, 1.05f, 0.004f}, {"front scale", 0.70, 1.0f, 0.004f},
      {"item A scale", 0.5, 1, 0.01f},      {"item A rotation", 1.5, -15, 0.5f},
      {"item A rotation", 1.75, -20, 0.5f}, {"item A rotation", 2.0, -15, 0.5f},
      {"item A rotation", 2.5, -15, 0.5f},  {"item A scale", 3.5, 1, 0.01f},
      {"item A scale", 4.0, 0, 0.01f},      {"item A swapped", 4.45, 0, 0},
      {"item A swapped", 4.55, 1, 0},       {"item B scale", 0.5, 0, 0.01f},
      {"item B scale", 1.0, 1, 0.01f},      {"item B rotation", 1.75, 20, 0.5f},
      {"item B rotation", 2.5, 15, 0.5f},   {"item B scale", 4.0, 1, 0.01f},
      {"item B scale", 4.5, 0, 0.01f},      {"item B swapped", 4.45, 0, 0},
      {"item B swapped", 4.55, 1, 0},       {"icon-more frame", 0.95, 1, 0},
      {"icon-more frame", 1.05, 2, 0},      {"icon-more frame", 2.05, 3, 0},
      {"icon-more frame", 3.05, 1, 0},
  };
  // Read in time order, whatever order the table lists the parts in.
  std::vector<Moment> strip(std::begin(kStrip), std::end(kStrip));
  // Needed because stepToSecond() refuses to go back. Rows with the same time keep their table
  // order and are read on the same tick.
  std::stable_sort(strip.begin(), strip.end(),
                   [](const Moment& a, const Moment& b) { return a.seconds < b.seconds; });
  for (const Moment& m : strip) {
    SCOPED_TRACE(std::string(m.what) + " at " + std::to_string(m.seconds));
    stepToSecond(built, m.seconds);
    EXPECT_NEAR(read.at(m.what)(), m.value, m.tolerance);
  }

  harness.stepSeconds(1.0);
  harness.pressBack();
  // The count is read after the key press has taken its tick, so the panel's second zero lies one
  // tick earlier.
  const uint64_t pressed = harness.getTicks() - 1;
  pw::Node* overlay = exitPanel();
  ASSERT_NE(overlay, nullptr);
  // Held: the overlay takes its children with it when it goes.
  pw::RefPtr<pw::Node> dimmer(overlay->getChildByTag(5));
  pw::RefPtr<pw::Node> panel(overlay->getChildren().at(1));
  // Sideways places are measured from the middle of the screen, so one table holds for both frame
  // widths.
  const float middle = GlobalVar::winSize.width * 0.5f;
  const std::map<std::string, std::function<float()>> readPanel = {
      {"dimmer opacity", [&] { return static_cast<float>(dimmer->getOpacity()); }},
      {"panel y", [&] { return GameHarness::getWorldPosition(panel.get()).y; }},
      {"panel x", [&] { return GameHarness::getWorldPosition(panel.get()).x - middle; }},
      {"panel width", [&] { return GameHarness::getWorldBoundingBox(panel.get()).size.width; }},
      {"unit scale", [&] { return exitButton(0)->getScale(); }},
      {"install scale", [&] { return exitButton(3)->getScale(); }},
      {"unit y", [&] { return GameHarness::getWorldPosition(exitButton(0)).y; }},
      {"close x", [&] { return GameHarness::getWorldPosition(exitButton(1)).x - middle; }},
      {"close y", [&] { return GameHarness::getWorldPosition(exitButton(1)).y; }},
      {"exit x", [&] { return GameHarness::getWorldPosition(exitButton(2)).x - middle; }},
      {"install y", [&] { return GameHarness::getWorldPosition(exitButton(3)).y; }},
  };
  // The dimmer climbs to 125 in 0.35 s, which is 21 ticks of about 6 each, so a tolerance of 7
  // forgives one tick. The panel starts at 1152, one frame height above its resting place at 384.
  constexpr Moment kPanel[] = {
      {"dimmer opacity", 0.175, 62.5f, 7}, {"dimmer opacity", 0.35, 125, 7},
      {"panel y", 0.15, 1152, 1},          {"panel y", 0.40, 384, 1},
      {"panel x", 0.40, 0, 0.5f},          {"panel width", 0.40, 723, 1},
      {"unit scale", 0.25, 0, 0.01f},      {"unit scale", 0.50, 1, 0.01f},
      {"install scale", 0.50, 1, 0.01f},   {"unit y", 0.5, 434, 0.5f},
      {"close x", 0.5, 336.5f, 0.5f},      {"close y", 0.5, 632.5f, 0.5f},
      {"exit x", 0.5, -120, 0.5f},         {"install y", 0.5, 212, 0.5f},
  };
  std::vector<Moment> panelMoments(std::begin(kPanel), std::end(kPanel));
  std::stable_sort(panelMoments.begin(), panelMoments.end(),
                   [](const Moment& a, const Moment& b) { return a.seconds < b.seconds; });
  for (const Moment& m : panelMoments) {
    SCOPED_TRACE(std::string(m.what) + " at " + std::to_string(m.seconds));
    stepToSecond(pressed, m.seconds);
    EXPECT_NEAR(readPanel.at(m.what)(), m.value, m.tolerance);
  }
  // Leaving: the dimmer fades and the rest rises by 768 in 0.35 s, then the overlay is gone.
  harness.pressBack();
  const uint64_t closed = harness.getTicks() - 1;
  stepToSecond(closed, 0.175);
  // From here on only the held nodes are read, because exitButton() finds its menu through the
  // name that the closing overlay has given up.
  EXPECT_NEAR(static_cast<float>(dimmer->getOpacity()), 62.5f, 12.0f);
  EXPECT_NEAR(GameHarness::getWorldPosition(panel.get()).y, 384.0f + 384.0f, 30.0f);
  EXPECT_NE(harness.findByName(TirvoInternalAds::kLayerUsed), nullptr);
  // 0.40 s is tick 24, three ticks after the 21 that the leaving takes.
  stepToSecond(closed, 0.40);
  EXPECT_EQ(harness.findByName(TirvoInternalAds::kLayerUsed), nullptr);
}

// A child at the keys leaves the store page with the back key and asks to leave the game: the exit panel
// covers the menu and owns the ring, which stands on one of its buttons, drawn over the panel, and never on a
// menu button under it; closing the panel gives the ring back to the menu.
TEST_P(PanelTest, TheExitPanelOwnsTheRingAfterTheStorePageIsLeftWithTheBackKey) {
  loadFeed();
  harness.runScene(SceneTokoTirvo::scene());
  harness.stepSeconds(1.0);
  harness.pressBack();
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        auto* m = harness.getScreenAs<SceneMenu>();
        return m != nullptr && m->isOpeningOver() && m->getKeyFocus().isShowing();
      },
      5.0))
      << "keys brought the child back: the ring comes on the menu";
  menu = harness.getScreenAs<SceneMenu>();
  const kavrolin::KeyFocus& focus = menu->getKeyFocus();
  const auto inPanel = [&](const pw::Node* node) {
    for (const pw::Node* n = node; n != nullptr; n = n->getParent()) {
      if (n == exitPanel()) {
        return true;
      }
    }
    return false;
  };
  // The ring on BELAJAR, under where the panel comes.
  const pw::Node* belajar = harness.findByFrameName("ButtonBelajar1.png")->getParent();
  for (int i = 0; i < 10 && focus.getFocused() != belajar; ++i) {
    harness.pressKey(pw::KeyCode::Right);
  }
  ASSERT_EQ(focus.getFocused(), belajar);
  harness.pressBack();
  ASSERT_NE(exitPanel(), nullptr);
  for (int tick = 0; tick < 90; ++tick) {
    harness.stepTicks(1);
    // While the panel slides in the ring waits; it never stands on the menu below.
    if (focus.isShowing()) {
      EXPECT_TRUE(inPanel(focus.getFocused())) << "tick " << tick;
    }
  }
  ASSERT_TRUE(focus.isShowing());
  EXPECT_TRUE(inPanel(focus.getFocused()));
  EXPECT_EQ(focus.getRing()->getParent(), pw::Director::getInstance()->getOverlay())
      << "the ring is drawn over the whole screen, panel included";
  for (const auto& target : menu->getFocusTargets()) {
    EXPECT_TRUE(inPanel(target.node)) << "a target under the panel";
  }
  harness.pressKey(pw::KeyCode::Right);
  EXPECT_TRUE(inPanel(focus.getFocused()));
  harness.pressBack();
  EXPECT_EQ(exitPanel(), nullptr);
  harness.stepTicks(2);
  EXPECT_TRUE(focus.isShowing());
  EXPECT_FALSE(inPanel(focus.getFocused()));
}

TEST_P(PanelTest, Frames) {
  loadFeed();
  ASSERT_NE(openMenu(), nullptr);
  // By now the strip's parts have grown to full size, the last icon at 0.88 s, so the picture
  // shows the finished strip.
  harness.stepSeconds(2.0);
  const std::string size = std::to_string(static_cast<int>(GetParam())) + "x768";
  const fs::path shots = fs::path(KAVROLIN_TEST_DATA_HOME).parent_path() / "promo-shots";
  fs::create_directories(shots);
  // Checks that a picture could be written, not what it shows. The frame size in the name keeps
  // the two widths from overwriting each other.
  EXPECT_TRUE(harness.saveFrame((shots / ("menu_strip_" + size + ".png")).string()));
  harness.pressBack();
  harness.stepSeconds(1.0);
  EXPECT_TRUE(harness.saveFrame((shots / ("menu_exit_panel_" + size + ".png")).string()));
}

// Runs every test at a wide frame and at the 1024 design width. The cast to int gives names such
// as Width1366, since gtest does not accept a dot in a test name.
INSTANTIATE_TEST_SUITE_P(Screens, PanelTest, testing::Values(1366.0f, 1024.0f), [](const auto& screen) {
  return "Width" + std::to_string(static_cast<int>(screen.param));
});

}  // namespace
}  // namespace kavrolin::test
