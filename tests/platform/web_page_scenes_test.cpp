// The more-apps and store screens against the maker's sample pages on a
// loopback server: what stays in the game's web view, what goes to the
// system browser, leaving, back, and the failed load.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/game_screens.hpp"
#include "app/scene_base.hpp"
#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/transition_fade.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/loopback_server.hpp"
#include "engine/web/web_view.hpp"
#include "platform/connection_failed_panel.hpp"
#include "platform/host_call.hpp"
#include "platform/host_classes.hpp"
#include "platform/host_setup.hpp"
#include "platform/recording_host.hpp"
#include "platform/scene_more.hpp"
#include "platform/scene_toko_tirvo.hpp"
#include "scenes/scene_setting.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"
#include "support/screen_requests.hpp"
#include "web_page_site.hpp"

namespace {

namespace fs = std::filesystem;
using kavrolin::ScreenId;
using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;
using kavrolin::test::ScreenRequests;
using kavrolin::test::WebPageSite;

// The audio log entry that countAudio counts. The tests use it to tell a leave with the touch
// sound from a change of page or a handover to the browser, which must stay silent.
const std::string kTouch = "playEffect sfx/touch.ogg loop=0";
// The log writes the title's line break as "\n".
const std::string kFailedBox =
    "message box \"Could not connect to server.\\nCheck your internet connection\": Connection Failed";
// SetUp has the recording host answer getPackageName with this, and the store's home address must
// carry it: site root, package, then "/android".
constexpr const char* kPackage = "com.tirvostudio.kavrolin";

// Colours of the sample pages' stylesheet.
constexpr pw::Color4B kLeaveBox{0xF2, 0x5F, 0x5C, 255};   // the more-apps page's exit link
constexpr pw::Color4B kGetButton{0x1F, 0xA3, 0x96, 255};  // a link to an app
constexpr pw::Color4B kOutButton{0xD9, 0x4A, 0x47, 255};  // the store's link to another store

// Runs a page screen against the sample site with the outside world swapped out. Environment
// variables point the screens at the loopback server, a small script stands in for the system
// browser and writes down what it is given, and short network timeouts make failures quick. A test
// opens a screen, steps ticks until the page shows, finds a link by its colour in a saved frame,
// taps it, then compares the screens asked for, the touch sounds, the server's requests and the
// browser's addresses.
class PageScreenTest : public testing::Test {
 protected:
  // The screen size has to come in here: the harness is a member and is already built when SetUp
  // runs.
  explicit PageScreenTest(HarnessOptions options = {}) : harness(options) {}

  void SetUp() override {
    // The skip returns from SetUp at once, so the test body does not run and none of the settings
    // below are made; TearDown still runs and copes with that.
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    _opened = pw::FileUtils::getWritablePath() + "opened-urls.txt";
    const std::string script = pw::FileUtils::getWritablePath() + "record-url.sh";
    {
      // The inner block closes the stream before the script can be run. Otherwise its text could
      // still sit in the buffer, and the system may refuse to execute a file that is open for
      // writing.
      std::ofstream out(script, std::ios::trunc);
      // Writes the first argument unchanged as one line and appends it, so the file lists the
      // addresses in the order they were handed over, which is how opened() reads them.
      out << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << _opened << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    // Addresses left by an earlier test would be counted as this one's. A missing file simply
    // reads as no addresses.
    std::remove(_opened.c_str());
    setenv("PW_URL_OPENER", script.c_str(), 1);
    setServers(site.root(), site.root());
    setenv("KAVROLIN_MAKER_DOMAIN", "localhost", 1);
    // A value inherited from the shell must not reach the screens under test.
    unsetenv("KAVROLIN_PAGE_EXIT_MARKER");
    pw::WebViewLimits limits;
    // Together 2.5 s, below the 4 s the failure test allows and the 6 s of stepUntil. The site's
    // silent pages hold their answer for up to 8 s, so it is the timeout that ends such a load.
    limits.timeouts = pw::NetworkTimeouts{std::chrono::milliseconds(1000), std::chrono::milliseconds(1500)};
    pw::WebView::setDefaultLimits(limits);
    harness.host().setAnswer(kavrolin::host::kCreativeWrapper, "getPackageName", std::string(kPackage));
    // A global that outlives the test: the English test sets it to 1, and the others expect the
    // addresses and headers of language 0.
    GlobalVar::language = 0;
  }
  // The environment and the web view's default limits belong to the whole process, so they are
  // cleared here; the next test's server will have a port of its own.
  void TearDown() override {
    for (const char* name :
         {"PW_URL_OPENER", "KAVROLIN_MORE_APPS_SERVER", "KAVROLIN_STORE_SERVER", "KAVROLIN_MAKER_DOMAIN"}) {
      unsetenv(name);
    }
    pw::WebView::setDefaultLimits(pw::WebViewLimits{});
  }

  // Call it before the screen is opened, as the tests here do. An empty string stays set as an
  // empty value, which the tests use for "no server".
  static void setServers(const std::string& more, const std::string& store) {
    setenv("KAVROLIN_MORE_APPS_SERVER", more.c_str(), 1);
    setenv("KAVROLIN_STORE_SERVER", store.c_str(), 1);
  }

  // Steps game ticks (the network's answers arrive between them) until done or 6 s of real time.
  bool stepUntil(const std::function<bool()>& done) {
    // Real time, not ticks, sets the limit, because the server answers on its own thread however
    // fast the game is stepped.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    // The condition is checked before the first tick, so one that already holds returns without
    // moving the game on.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      harness.stepTicks(1);
      // Leaves the server's thread time to work; without the pause the loop would race through far
      // more game time than the network needs.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  template <class Screen>
  Screen* open() {
    // The new scene becomes the running one at the next tick, so the single step is needed before
    // the screen can be looked up. The result is null if a different screen is running.
    harness.runScene(Screen::scene());
    harness.stepTicks(1);
    return harness.getScreenAs<Screen>();
  }

  // Waits until the page screen shows its web view (the page has loaded).
  static bool pageShown(pw::WebView* view) {
    // A null view counts as not shown, so a screen that has dropped its view makes the wait run
    // out instead of crashing the test.
    return view != nullptr && view->isVisible() && !view->isLoading();
  }

  // Addresses the system browser was handed, waiting up to 3 s for at least n.
  std::vector<std::string> opened(size_t n) const {
    std::vector<std::string> urls;
    // The script runs in a process of its own, so its line can land after the tap has returned;
    // 300 tries of 10 ms make the 3 s. With n = 0 the file is read once, without waiting. When
    // time runs out the shorter list is returned and the caller's comparison fails.
    for (int attempt = 0; attempt < 300; ++attempt) {
      // Each try reads the file from its start, so lines from the try before must go or they would
      // count twice.
      urls.clear();
      std::ifstream in(_opened);
      for (std::string line; std::getline(in, line);) {
        urls.push_back(line);
      }
      if (urls.size() >= n) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return urls;
  }

  // Where on screen (design units) a wide run of colour stands, topmost first, as a player would find it.
  std::optional<pw::Vec2> findColour(pw::Color4B colour, int run) const {
    const std::string path = pw::FileUtils::getWritablePath() + "find.png";
    if (!harness.saveFrame(path)) {
      return std::nullopt;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
      return std::nullopt;
    }
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    const auto matches = [&](int x, int y) {
      // A run that would pass the right edge is no match; without this the index would go on into
      // the next row.
      if (x >= frame->w) {
        return false;
      }
      // The pitch is in bytes and a pixel takes four, hence the division. The conversion to
      // ARGB8888 above fixes the shifts: red at 16, green at 8, blue at 0. Alpha is not compared.
      const Uint32 p = static_cast<const Uint32*>(frame->pixels)[y * frame->pitch / 4 + x];
      // Each channel may be off by 6 either way: for kGetButton, whose red is 31, values from 25
      // to 37 pass.
      return std::abs(static_cast<int>((p >> 16) & 0xFF) - colour.r) <= 6 &&
             std::abs(static_cast<int>((p >> 8) & 0xFF) - colour.g) <= 6 &&
             std::abs(static_cast<int>(p & 0xFF) - colour.b) <= 6;
    };
    std::optional<pw::Vec2> found;
    for (int y = 0; y < frame->h && !found; ++y) {
      for (int x = 0; x < frame->w && !found; ++x) {
        // Three probes stand for the whole run: with run 60 they are x, x + 30 and x + 60. What
        // lies between is not looked at, so a label on the box need not spoil the match unless it
        // covers a probe.
        if (matches(x, y) && matches(x + run, y) && matches(x + run / 2, y)) {
          const pw::Director* director = pw::Director::getInstance();
          const pw::Vec2 origin = director->getVisibleOrigin();
          const pw::Size visible = director->getVisibleSize();
          const float sx = visible.width / static_cast<float>(frame->w);
          // Image rows count downwards and design units upwards, so the row is taken off the top
          // edge. With a scale of 1, origin 0 and height 768, a box found at (100, 200) gives the
          // point (104, 562).
          const float sy = visible.height / static_cast<float>(frame->h);
          // A few pixels inside the box's top-left corner.
          found = pw::Vec2{origin.x + (static_cast<float>(x) + 4) * sx,
                           origin.y + visible.height - (static_cast<float>(y) + 6) * sy};
        }
      }
    }
    SDL_FreeSurface(frame);
    return found;
  }

  // The running page screen's loader and web view (0 more-apps, 1 store); null when another screen runs.
  pw::Node* loaderOf(int which) const {
    if (which == 0) {
      SceneMore* more = harness.getScreenAs<SceneMore>();
      return more ? more->getLoader() : nullptr;
    }
    SceneTokoTirvo* store = harness.getScreenAs<SceneTokoTirvo>();
    return store ? store->getLoader() : nullptr;
  }
  pw::WebView* viewOf(int which) const {
    if (which == 0) {
      SceneMore* more = harness.getScreenAs<SceneMore>();
      return more ? more->getWebView() : nullptr;
    }
    SceneTokoTirvo* store = harness.getScreenAs<SceneTokoTirvo>();
    return store ? store->getWebView() : nullptr;
  }

  void keepFrame(const std::string& name) const {
    // Set the variable to collect the pictures in a folder of your choice; without it they go to
    // the writable path. A folder that exists already is no error.
    const char* dir = std::getenv("KAVROLIN_FRAMES_DIR");
    const std::string folder = dir ? dir : pw::FileUtils::getWritablePath();
    fs::create_directories(folder);
    EXPECT_TRUE(harness.saveFrame(folder + "/" + name + ".png"));
  }

  // Declared first, so it is built before the server and the request recorder and destroyed after
  // them.
  GameHarness harness;
  WebPageSite site;
  // Its list grows through the whole test, so tests that loop over both screens clear it before
  // the step they check.
  ScreenRequests requests;
  std::string _opened;
};

// --- the loader ----------------------------------------------------------------------

TEST_F(PageScreenTest, LoadersTurnThirtyDegreesEvery75MillisecondsAndComeRoundToZero) {
  setServers("", "");  // offline: the loaders turn for good
  // Seconds since the build -> rotation: twelve steps of 30 degrees, one every 0.075 s, 360 is 0.
  const struct {
    // The times lie between two turns, clear of the moment of change: 0.5 / 0.075 is 6.67, six
    // steps or 180 degrees; 0.92 / 0.075 is 12.27, twelve steps and back at 0; 1.79 is still in
    // step 23, which is 330.
    double at;
    float rotation;
  } timeline[] = {{0.05, 0}, {0.1, 30}, {0.2, 60},   {0.5, 180}, {0.88, 330},
                  {0.92, 0}, {1.0, 30}, {1.79, 330}, {1.84, 0}};
  for (int which = 0; which < 2; ++which) {
    harness.runScene(which == 0 ? SceneMore::scene() : SceneTokoTirvo::scene());
    // Taken before the first step, because the timeline counts from the build and not from the
    // tick on which the screen takes over.
    const uint64_t built = harness.getTicks();
    harness.stepTicks(1);  // a replaced screen takes over at the next tick
    pw::Node* loader = loaderOf(which);
    ASSERT_NE(loader, nullptr);
    for (const auto& step : timeline) {
      // At 60 ticks a second 0.88 s becomes tick 53. Only the ticks still missing are stepped, so
      // the times must rise, and the first (tick 3) must lie after the one tick already taken.
      const auto tick = built + static_cast<uint64_t>(std::lround(step.at * 60));
      harness.stepTicks(static_cast<int>(tick - harness.getTicks()));
      EXPECT_FLOAT_EQ(loader->getRotation(), step.rotation)
          << (which == 0 ? "more" : "store") << " at " << step.at;
    }
  }
}

// --- the more-apps page --------------------------------------------------------------

TEST_F(PageScreenTest, MoreAppsHomeStaysInTheViewAndTheNextAddressGoesToTheBrowserAndRestarts) {
  SceneMore* more = open<SceneMore>();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneMore");
  EXPECT_EQ(more->getHomeAddress(), site.root() + "brand/quorvi");
  // Loading: the loader shows, the page does not; header and buttons stay hidden for good.
  EXPECT_TRUE(more->getLoader()->isVisible());
  EXPECT_FALSE(more->getWebView()->isVisible());
  EXPECT_FALSE(more->getButtonMenu()->isVisible());
  EXPECT_FALSE(harness.findByFrameName("SceneMore/IDHeader.png")->isVisible());
  ASSERT_TRUE(stepUntil([&] { return pageShown(more->getWebView()); }));
  EXPECT_FALSE(more->getLoader()->isVisible());
  EXPECT_EQ(more->getPageLoaded(), 1);
  EXPECT_EQ(more->getWebView()->getURL(), more->getHomeAddress());
  EXPECT_TRUE(opened(0).empty());
  keepFrame("more_loaded_1366x768");

  // The child taps an app's link: the browser gets it and the screen starts again on its home page.
  const std::optional<pw::Vec2> link = findColour(kGetButton, 60);
  ASSERT_TRUE(link);
  // Counted before the tap, so that a fetch of the tapped address would show as one more request;
  // the ten ticks further down give it time to arrive.
  const size_t before = site.requests().size();
  harness.tap(*link);
  EXPECT_EQ(opened(1), std::vector<std::string>{
                           "https://play.example/store/apps/details?id=com.tirvostudio.bussekolah"});
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::More});
  harness.stepTicks(10);
  EXPECT_EQ(site.requests().size(), before) << "the address is not fetched in the game";
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
}

TEST_F(PageScreenTest, TheExitLinkLeavesToTheMenuWithTheTouchSoundAndIsNotLoaded) {
  SceneMore* more = open<SceneMore>();
  ASSERT_TRUE(stepUntil([&] { return pageShown(more->getWebView()); }));
  more->getWebView()->scrollBy(2000);  // the exit link stands at the bottom of the page
  keepFrame("more_scrolled_1366x768");
  const std::optional<pw::Vec2> leave = findColour(kLeaveBox, 400);
  ASSERT_TRUE(leave);
  harness.tap(*leave);
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::Menu});
  // No tick has passed since the tap, so the fade to the menu is still the running scene and its
  // length can be read.
  auto* fade = dynamic_cast<pw::TransitionFade*>(pw::Director::getInstance()->getRunningScene());
  ASSERT_NE(fade, nullptr);
  EXPECT_DOUBLE_EQ(fade->getDuration(), 0.25);
  EXPECT_TRUE(opened(0).empty());
  // Looks at the server's own record: the address must be caught before a request is sent, and
  // dropping the answer later would not be enough.
  for (const std::string& request : site.requests()) {
    EXPECT_EQ(request.find("exit"), std::string::npos);
  }
}

// Without a mouse: the failed-load message owns the ring (its OK), then the page's buttons are walked and
// pressed with the keys; the close button, the way back, only when walked to.
TEST_F(PageScreenTest, KeysPressTheFailedMessagesOkThenThePagesButtons) {
  // With no server the message is up within the two ticks stepped below, with no timeout to wait
  // for.
  setServers("", "");
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "more" : "store");
    harness.runScene(which == 0 ? SceneMore::scene() : SceneTokoTirvo::scene());
    harness.stepTicks(2);
    auto* screen = harness.getScreenAs<SceneBase>();
    ASSERT_NE(screen, nullptr);
    const kavrolin::KeyFocus& focus = screen->getKeyFocus();
    pw::Node* panel = harness.findByName(kavrolin::kConnectionFailedPanel);
    ASSERT_NE(panel, nullptr);
    harness.pressKey(pw::KeyCode::Right);
    ASSERT_TRUE(focus.isShowing());
    bool onPanel = false;
    // The ring stands on a button inside the message, so the search climbs through the parents to
    // find the panel.
    for (const pw::Node* n = focus.getFocused(); n != nullptr; n = n->getParent()) {
      onPanel = onPanel || n == panel;
    }
    EXPECT_TRUE(onPanel) << "the message owns the ring";
    harness.pressKey(pw::KeyCode::Enter);
    harness.stepTicks(2);
    EXPECT_EQ(harness.findByName(kavrolin::kConnectionFailedPanel), nullptr) << "OK took it away";
    // The frame name finds the picture; its parent is the button, which is the node the focus
    // holds.
    pw::Node* close = harness.findByFrameName("SceneMore/ButtonClose1.png")->getParent();
    // The store also has a refresh button for the ring to move on to; the more-apps screen has
    // just the close button left, and the ring must not settle there by itself.
    if (which == 1) {
      pw::Node* refresh = harness.findByFrameName("SceneMore/ButtonReload1.png")->getParent();
      EXPECT_TRUE(focus.isShowing() && focus.getFocused() == refresh) << "the ring goes on, not to the close";
    } else {
      EXPECT_FALSE(focus.isShowing()) << "only the close is left: the ring waits";
    }
    // Stops as soon as the close button has the ring, so a press too many cannot walk past it;
    // four presses are the limit, and the assertion after the loop reports a miss.
    for (int i = 0; i < 4 && !(focus.isShowing() && focus.getFocused() == close); ++i) {
      harness.pressKey(pw::KeyCode::Right);
    }
    ASSERT_TRUE(focus.isShowing() && focus.getFocused() == close);
    requests.asked.clear();
    harness.pressKey(pw::KeyCode::Enter);
    EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::Menu});
  }
}

TEST_F(PageScreenTest, TwoQuickBackPressesLeaveOnce) {
  for (int which = 0; which < 2; ++which) {
    requests.asked.clear();
    const size_t touches = harness.countAudio(kTouch);
    harness.runScene(which == 0 ? SceneMore::scene() : SceneTokoTirvo::scene());
    harness.stepTicks(1);
    // Both presses fall before the next tick, so the second one reaches a screen that is already
    // leaving. The 30 ticks after them, half a second, outlast the 0.25 s fade and would bring out
    // a second request.
    harness.pressBack();
    harness.pressBack();
    harness.stepTicks(30);
    EXPECT_EQ(harness.countAudio(kTouch), touches + 1) << which;
    EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::Menu}) << which;
  }
}

TEST_F(PageScreenTest, EnglishUsesTheEnglishAddressAndHeaders) {
  // Has to be set before the screen is opened, since its address and header are checked as soon as
  // it stands.
  GlobalVar::language = 1;
  SceneMore* more = open<SceneMore>();
  EXPECT_EQ(more->getHomeAddress(), site.root() + "brand/quorviandfriends?lang=en");
  EXPECT_NE(harness.findByFrameName("SceneMore/ENHeader.png"), nullptr);
  EXPECT_EQ(harness.findByFrameName("SceneMore/IDHeader.png"), nullptr);
  ASSERT_TRUE(stepUntil([&] { return pageShown(more->getWebView()); }));
  EXPECT_EQ(more->getWebView()->getTitle(), "More Apps");
  const auto asked = site.requests();
  EXPECT_NE(std::find(asked.begin(), asked.end(), "/brand/quorviandfriends?lang=en"), asked.end());

  SceneTokoTirvo* store = open<SceneTokoTirvo>();
  ASSERT_NE(store, nullptr);
  bool english = false;
  // The store's header is recognised by the end of its texture's path, not by a frame name; only
  // the screen's direct children are searched.
  for (pw::Node* node : harness.getScreen()->getChildren()) {
    auto* sprite = dynamic_cast<pw::Sprite*>(node);
    if (sprite && sprite->getTexture() &&
        sprite->getTexture()->getPath().ends_with("internal/store/EN_HeaderStore.png")) {
      english = true;
    }
  }
  EXPECT_TRUE(english);
}

// --- the store -----------------------------------------------------------------------

TEST_F(PageScreenTest, StoreKeepsItsOwnDomainInTheViewAndSendsOtherSitesToTheBrowser) {
  SceneTokoTirvo* store = open<SceneTokoTirvo>();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(harness.getScreenLog().back(), "SceneTokoTirvo");
  EXPECT_EQ(store->getStoreAddress(), site.root() + kPackage + "/android");
  EXPECT_TRUE(store->getButtonMenu()->isVisible());
  ASSERT_TRUE(stepUntil([&] { return pageShown(store->getWebView()); }));
  EXPECT_EQ(store->getWebView()->getTitle(), "Toko Tirvo");
  keepFrame("store_loaded_1366x768");

  // The page's link to another store (further down: the child drags the page up) goes to the browser;
  // the page stays as it was.
  harness.drag(pw::Vec2{600, 150}, pw::Vec2{600, 450}, 0.2);
  // The finger went from 150 up to 450, and the page must follow it by exactly those 300 units.
  EXPECT_FLOAT_EQ(store->getWebView()->getScroll(), 300.0f);
  keepFrame("store_scrolled_1366x768");
  const std::optional<pw::Vec2> out = findColour(kOutButton, 60);
  ASSERT_TRUE(out);
  harness.tap(*out);
  EXPECT_EQ(opened(1),
            std::vector<std::string>{"https://play.example/store/apps/details?id=com.tirvostudio.kebun"});
  EXPECT_TRUE(store->getWebView()->isVisible());
  EXPECT_EQ(store->getWebView()->getURL(), store->getStoreAddress());

  const std::string port = std::to_string(site.port());
  const struct {
    // The host alone decides, and it must be the domain itself or end in a dot and the domain. The
    // domain's name in front of another one, in the path, in the query, before an "@" or glued to
    // other letters does not keep a page in the view.
    std::string address;
    bool staysInView;
  } cases[] = {
      {site.root() + "store/bus.html", true},
      {site.root("shop.localhost") + "store/bus.html", true},
      {site.root("a.b.localhost") + "store/bus.html", true},
      {site.root("localhost.evil.test") + "store/bus.html", false},
      {"http://127.0.0.1:" + port + "/store/bus.html?from=localhost", false},
      {"http://evil.test/localhost/store", false},
      {"http://localhost@evil.test:" + port + "/", false},
      {"https://evillocalhost/", false},
  };
  // The link tapped above is already in the browser's file. Five of the cases go out too, so the
  // count ends at 6.
  size_t sent = 1;
  for (const auto& c : cases) {
    store->getWebView()->loadURL(c.address);
    if (c.staysInView) {
      // Checked before a tick is stepped: the view hides as soon as the load starts. That is also
      // why the wait below cannot be met by the page shown before.
      EXPECT_FALSE(store->getWebView()->isVisible()) << c.address << ": the loader shows while it loads";
      EXPECT_TRUE(store->getLoader()->isVisible()) << c.address;
      ASSERT_TRUE(stepUntil([&] { return pageShown(store->getWebView()); })) << c.address;
      EXPECT_EQ(store->getWebView()->getURL(), c.address);
    } else {
      ++sent;
      const std::vector<std::string> urls = opened(sent);
      ASSERT_EQ(urls.size(), sent) << c.address;
      EXPECT_EQ(urls.back(), c.address);
      EXPECT_TRUE(store->getWebView()->isVisible()) << c.address << ": the page stays";
    }
  }
  // The addresses that stayed in the view must have added nothing to the browser's file.
  EXPECT_EQ(opened(sent).size(), sent);
}

TEST_F(PageScreenTest, StoreBackWalksThroughTheVisitedPagesBeforeLeaving) {
  SceneTokoTirvo* store = open<SceneTokoTirvo>();
  ASSERT_TRUE(stepUntil([&] { return pageShown(store->getWebView()); }));
  const std::optional<pw::Vec2> detail = findColour(kGetButton, 60);
  ASSERT_TRUE(detail);
  harness.tap(*detail);
  ASSERT_TRUE(stepUntil([&] { return pageShown(store->getWebView()); }));
  EXPECT_EQ(store->getWebView()->getURL(), site.root() + "store/bus.html");
  keepFrame("store_detail_1366x768");

  // With a visited page behind it, back only loads that page again: no touch sound and no request
  // for the menu. On the store's first page the same key leaves, as the second press shows.
  harness.pressBack();
  EXPECT_TRUE(store->getLoader()->isVisible());
  ASSERT_TRUE(stepUntil([&] { return pageShown(store->getWebView()); }));
  EXPECT_EQ(store->getWebView()->getURL(), store->getStoreAddress());
  EXPECT_TRUE(requests.asked.empty());
  EXPECT_EQ(harness.countAudio(kTouch), 0u);

  harness.pressBack();
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::Menu});
}

TEST_F(PageScreenTest, StoreRefreshStartsTheStoreAgain) {
  SceneTokoTirvo* store = open<SceneTokoTirvo>();
  ASSERT_TRUE(stepUntil([&] { return pageShown(store->getWebView()); }));
  store->buttonRefreshCallback(nullptr);
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  // The view is gone within the callback itself, while this screen still exists, so code that runs
  // after a refresh must expect null here.
  EXPECT_EQ(store->getWebView(), nullptr);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::TokoTirvo});
}

TEST_F(PageScreenTest, OnTheDesktopTheSettingsMoreAppsButtonOpensTheMoreAppsScreen) {
  kavrolin::installGameScreens();
  const std::shared_ptr<kavrolin::HostTransport> recording = kavrolin::getHostTransport();
  // The tap has to run through the desktop host to show what a player on the desktop gets; the
  // recording one is held by the pointer above until it is put back.
  kavrolin::setHostTransport(kavrolin::makeDesktopHost());
  harness.runScene(SceneSetting::scene());
  harness.stepSeconds(1.2);  // the settings' opening
  pw::Node* more = harness.findByFrameName("ButtonMore1.png");
  ASSERT_NE(more, nullptr);
  harness.tapNode(more);
  harness.stepTicks(2);
  kavrolin::setHostTransport(recording);
  EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::More});
  EXPECT_TRUE(opened(0).empty()) << "no browser: the game shows the page itself";
}

// --- failures ------------------------------------------------------------------------

TEST_F(PageScreenTest, NoAnswerARefusedPortAHugePageOrNoServerEndInTheFailureMessage) {
  pw::test::RefusingPort refused;
  // The refused port is named by "localhost", inside the store's domain like the other servers.
  std::string refusedRoot = refused.url("/");
  refusedRoot.replace(refusedRoot.find("127.0.0.1"), 9, "localhost");
  // Four ways to fail: a server that never answers in time, a port that refuses, a page of 50 MB
  // and no server at all. All must end in the same message on both screens.
  const std::string cases[] = {site.root() + "silent/", refusedRoot, site.root() + "huge/", ""};
  for (const std::string& server : cases) {
    setServers(server, server);
    for (int which = 0; which < 2; ++which) {
      // The log keeps the messages of the earlier rounds, so each round compares with the count it
      // started from; exactly one more may appear.
      const size_t boxes = harness.countLog(kFailedBox);
      const auto started = std::chrono::steady_clock::now();
      harness.runScene(which == 0 ? SceneMore::scene() : SceneTokoTirvo::scene());
      harness.stepTicks(1);
      pw::WebView* view = viewOf(which);
      pw::Node* loader = loaderOf(which);
      ASSERT_NE(view, nullptr);
      ASSERT_NE(loader, nullptr);
      ASSERT_TRUE(stepUntil([&] { return harness.countLog(kFailedBox) > boxes; })) << server << " " << which;
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
      EXPECT_EQ(harness.countLog(kFailedBox), boxes + 1);
      EXPECT_TRUE(loader->isVisible());
      EXPECT_FALSE(view->isVisible());
      // The message is drawn by the game over the screen, which goes on behind
      // it: the loader turns on and the back key still leaves.
      pw::Node* panel = harness.findByName(kavrolin::kConnectionFailedPanel);
      ASSERT_NE(panel, nullptr) << server << " " << which;
      EXPECT_TRUE(panel->isVisible());
      EXPECT_EQ(panel->getParent(), loader->getParent()) << "on the page screen itself";
      // Five ticks are 83 ms, a little over the 75 ms between two turns, so the loader must have
      // moved at least once.
      const float rotation = loader->getRotation();
      harness.stepTicks(5);
      EXPECT_NE(loader->getRotation(), rotation);
      if (server.empty() && which == 1) {
        keepFrame("store_failed_1366x768");
      }
      if (server.empty() && which == 0) {
        keepFrame("more_failed_1366x768");
      }
      // Done on the store only, so the more-apps screen is left with the message still up: both
      // situations are covered.
      if (which == 1) {
        // OK takes the message away; the screen stays.
        const pw::Vec2 ok = panel->convertToWorldSpace(pw::Vec2{280.0f, 42.0f});
        // The point is given in the panel's own units, so a change to the panel's layout that
        // moves OK needs a new one here.
        harness.tap(ok);
        harness.stepTicks(2);
        EXPECT_EQ(harness.findByName(kavrolin::kConnectionFailedPanel), nullptr);
        EXPECT_TRUE(loader->isVisible());
      }
      // A child with only a finger or a mouse sees the close button and leaves with it (the more-apps
      // page keeps its buttons hidden while a page shows, whose exit link leads out).
      auto* screen = harness.getScreenAs<SceneBase>();
      ASSERT_NE(screen, nullptr);
      pw::Node* close = harness.findByFrameName("SceneMore/ButtonClose1.png");
      ASSERT_NE(close, nullptr);
      EXPECT_TRUE(screen->getButtonMenu()->isVisible() && close->getParent()->isVisible()) << which;
      requests.asked.clear();
      // The rounds share out the two ways to leave: the close button when there is no server, the
      // back key for the other three failures.
      if (server.empty()) {
        harness.tapNode(close->getParent());
      } else {
        harness.pressBack();
      }
      EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::Menu});
    }
  }
}

// --- 4:3 -----------------------------------------------------------------------------

class PageScreen43Test : public PageScreenTest {
 protected:
  PageScreen43Test() : PageScreenTest(HarnessOptions{1024.0f, 768.0f, true}) {}
};

// Mostly keeps pictures of both pages at 1024 x 768, loaded, scrolled and failed; the checks cover
// just the loads, the view's width and that a drag scrolls the store.
TEST_F(PageScreen43Test, BothPagesFitTheNarrowScreen) {
  SceneMore* more = open<SceneMore>();
  ASSERT_TRUE(stepUntil([&] { return pageShown(more->getWebView()); }));
  EXPECT_FLOAT_EQ(more->getWebView()->getContentSize().width, GlobalVar::winSize.width);
  keepFrame("more_loaded_1024x768");
  more->getWebView()->scrollBy(2000);
  keepFrame("more_scrolled_1024x768");
  SceneTokoTirvo* store = open<SceneTokoTirvo>();
  ASSERT_TRUE(stepUntil([&] { return pageShown(store->getWebView()); }));
  keepFrame("store_loaded_1024x768");
  harness.drag(pw::Vec2{500, 200}, pw::Vec2{500, 500}, 0.2);
  EXPECT_GT(store->getWebView()->getScroll(), 0.0f);
  keepFrame("store_scrolled_1024x768");
  // Only now, after the loaded pages are kept: the store opened next finds no server and its
  // message can be pictured after a few ticks.
  setServers("", "");
  (void)open<SceneTokoTirvo>();
  harness.stepTicks(3);
  keepFrame("store_failed_1024x768");
}

}  // namespace
