#include "engine/web/web_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/services/loopback_server.hpp"
#include "engine/services/network_worker.hpp"
#include "engine/web/page_server.hpp"
#include "engine/web/picture_decode.hpp"
#include "engine/web/web_address.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

using test::PageServer;

// The view stands at x 100..500, y 250..550 of a 1366 x 768 frame (design = pixels).
constexpr float kLeft = 100;
constexpr float kTop = 550;
constexpr float kWidth = 400;
constexpr float kHeight = 300;

// Design point of a page pixel (page y counts down from the view's top).
Vec2 onPage(float x, float y) { return Vec2{kLeft + x, kTop - y}; }

// Addresses in the order the callbacks reported them. Tests compare sizes from before and after an
// action, or clear a list first, to see just what that action caused.
struct Recorder {
  std::vector<std::string> asked;
  std::vector<std::string> finished;
  std::vector<std::string> failed;
  bool allow = true;
};

class WebViewTest : public testing::Test {
 protected:
  void SetUp() override {
    WebViewLimits limits;
    // Short timeouts let the page that never answers fail well inside the 4 s that the failure
    // test allows and the 5 s that tickUntil waits.
    limits.timeouts = NetworkTimeouts{std::chrono::milliseconds(800), std::chrono::milliseconds(1500)};
    WebView::setDefaultLimits(limits);
    _scene = Scene::create();
    _view = WebView::create();
    _view->setContentSize(Size{kWidth, kHeight});
    // The position is the view's centre: 100 + 400 / 2 = 300 and 550 - 300 / 2 = 400.
    _view->setPosition(Vec2{kLeft + kWidth / 2, kTop - kHeight / 2});
    _view->setOnShouldStartLoading([this](WebView*, const std::string& url) {
      _log.asked.push_back(url);
      // The return value decides whether the load goes on, so a test refuses a link by clearing
      // the flag.
      return _log.allow;
    });
    _view->setOnDidFinishLoading([this](WebView*, const std::string& url) { _log.finished.push_back(url); });
    _view->setOnDidFailLoading([this](WebView*, const std::string& url) { _log.failed.push_back(url); });
    _scene->addChild(_view);
    _harness.runScene(_scene);
    _harness.tick();
  }
  // The default limits are static and outlive the fixture, so they are put back for the tests that
  // follow.
  void TearDown() override { WebView::setDefaultLimits(WebViewLimits{}); }

  // Ticks (draining the network's completions) until pred holds or 5 s pass.
  template <class Pred>
  bool tickUntil(Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first tick, so one that already holds returns at once
    // without advancing the scene.
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      _harness.tick();
      // The pause leaves the network and server threads time to work; ticking without it would
      // only spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool loadAndWait(const std::string& url) {
    // Counted before the load starts, so an outcome reported from inside loadURL itself is noticed
    // too.
    const size_t settled = _log.finished.size() + _log.failed.size();
    _view->loadURL(url);
    // A failure ends the wait just as a finish does. True therefore means "settled", and callers
    // look at the log to learn which it was.
    return tickUntil([&] { return _log.finished.size() + _log.failed.size() > settled; });
  }

  // Draws the running scene into a frame of the harness's size.
  std::unique_ptr<OffscreenTarget> frame(const std::string& keepAs = {}) {
    auto target = std::make_unique<OffscreenTarget>(1366, 768);
    SdlRenderer& renderer = target->getRenderer();
    Director& director = _harness.director();
    renderer.setView(Rect(director.getVisibleOrigin(), director.getVisibleSize()), 1366, 768);
    renderer.beginFrame();
    director.drawScene(renderer);
    renderer.endFrame();
    target->flush();
    // A named frame is also kept as a PNG for looking at. Its write result is ignored, so a failed
    // save does not fail the test.
    if (!keepAs.empty()) {
      const char* home = std::getenv("XDG_DATA_HOME");
      std::filesystem::create_directories(home ? home : "/tmp");
      (void)target->savePng(std::string(home ? home : "/tmp") + "/" + keepAs + ".png");
    }
    return target;
  }
  static Color4B pixelAt(OffscreenTarget& target, Vec2 design) {
    // Design y grows upwards and pixel rows grow downwards. Page point (200, 160) is design (300,
    // 390), which is read from row 768 - 390 = 378.
    return target.readPixel(static_cast<int>(design.x), static_cast<int>(768 - design.y));
  }

  // Frame and design size are equal, so one design unit is one pixel. Being declared first, the
  // harness is destroyed after the scene and the view.
  test::EngineHarness _harness{Size{1366, 768}, Size{1366, 768}, ResolutionPolicy::ShowAll};
  PageServer _server;
  RefPtr<Scene> _scene;
  RefPtr<WebView> _view;
  Recorder _log;
};

// A margin of 24 per channel leaves room for blending and rounding, yet still tells apart the
// colours used here, such as 128 and 255 blue.
bool near(Color4B c, int r, int g, int b) {
  return std::abs(c.r - r) <= 24 && std::abs(c.g - g) <= 24 && std::abs(c.b - b) <= 24;
}

TEST_F(WebViewTest, StyledPageWithPictureIsDrawnInItsRectangleAndNoScriptRuns) {
  ASSERT_TRUE(loadAndWait(_server.url("/page.html")));
  ASSERT_EQ(_log.finished, std::vector<std::string>{_server.url("/page.html")});
  EXPECT_EQ(_log.asked,
            std::vector<std::string>{_server.url("/page.html")});  // the first address is asked too
  EXPECT_EQ(_view->getURL(), _server.url("/page.html"));
  EXPECT_EQ(_view->getTitle(), "Styled");
  EXPECT_FALSE(_view->canGoBack());

  auto target = frame("web_view_styled");
  // Stylesheet: the body's green and the link boxes' colours.
  EXPECT_TRUE(near(pixelAt(*target, onPage(300, 115)), 0, 255, 0)) << "body background";
  EXPECT_TRUE(near(pixelAt(*target, onPage(200, 160)), 255, 255, 0)) << "first link box";
  EXPECT_TRUE(near(pixelAt(*target, onPage(200, 200)), 255, 0, 255)) << "second link box";
  // The picture, scaled from 10 x 10 to its 100 x 50 box.
  EXPECT_TRUE(near(pixelAt(*target, onPage(50, 115)), 255, 0, 0)) << "picture";
  EXPECT_TRUE(near(pixelAt(*target, onPage(150, 115)), 0, 255, 0)) << "right of the picture";
  // The heading's blue glyphs stand in its band.
  int blue = 0;
  // Samples 60 rows and every second column, 12000 points in all. Asking for just over 100 blue
  // ones shows that text is there without depending on the exact glyph shapes.
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 400; x += 2) {
      if (near(pixelAt(*target, onPage(static_cast<float>(x), static_cast<float>(y))), 0, 0, 255)) {
        ++blue;
      }
    }
  }
  EXPECT_GT(blue, 100);
  // Nothing outside the view's rectangle is touched.
  EXPECT_TRUE(near(pixelAt(*target, Vec2{kLeft - 5, kTop - 100}), 0, 0, 0));
  // Five units below the view's lower edge: 550 - 300 - 5 = 245.
  EXPECT_TRUE(near(pixelAt(*target, Vec2{kLeft + 100, kTop - kHeight - 5}), 0, 0, 0));
}

TEST_F(WebViewTest, TappedLinkGoesThroughShouldStartAndBackWalksTheHistory) {
  ASSERT_TRUE(loadAndWait(_server.url("/page.html")));
  // Drops the question asked for the first load, so the next comparison sees the tap alone.
  _log.asked.clear();

  // Refused: the page stays and nothing is fetched.
  _log.allow = false;
  _harness.tap(onPage(200, 160));
  EXPECT_EQ(_log.asked, std::vector<std::string>{_server.url("/next.html")});
  // A few ticks give a request that was started in spite of the refusal a chance to show up in the
  // server's count.
  _harness.tick(5);
  EXPECT_EQ(_server.hits("/next.html"), 0);
  EXPECT_EQ(_view->getURL(), _server.url("/page.html"));

  // A link to another scheme is only asked about.
  _harness.tap(onPage(200, 200));
  // Loading is still refused here, and the list already holds the earlier link, so only its last
  // entry is compared.
  EXPECT_EQ(_log.asked.back(), "kavrolin:exit");

  _log.allow = true;
  const size_t finishedBefore = _log.finished.size();
  _harness.tap(onPage(200, 160));
  ASSERT_TRUE(tickUntil([&] { return _log.finished.size() > finishedBefore; }));
  EXPECT_EQ(_view->getURL(), _server.url("/next.html"));
  EXPECT_TRUE(near(pixelAt(*frame(), onPage(300, 250)), 0, 0, 128));
  ASSERT_TRUE(_view->canGoBack());

  _log.asked.clear();
  _view->goBack();
  // Both conditions are needed: the address alone could match while the page is still loading.
  ASSERT_TRUE(tickUntil([&] { return _view->getURL() == _server.url("/page.html") && !_view->isLoading(); }));
  EXPECT_EQ(_log.asked, std::vector<std::string>{_server.url("/page.html")});
  // Going back used up the one earlier entry, so the first page is again the start of the history.
  EXPECT_FALSE(_view->canGoBack());
}

TEST_F(WebViewTest, FailingPagesReportDidFailAndTheViewStillWorks) {
  test::RefusingPort refused;
  // The cases differ in where they stop: a missing page, a refused connection, a server that stays
  // silent, pages over a limit and a scheme that is not a web address.
  const std::string cases[] = {_server.url("/missing.html"), refused.url("/page.html"),
                               _server.url("/silent.html"),  _server.url("/huge.html"),
                               _server.url("/deep.html"),    "file:///etc/passwd"};
  for (const std::string& url : cases) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(loadAndWait(url)) << url;
    // The report carries the address that was asked for, whatever the cause of the failure.
    EXPECT_EQ(_log.failed.back(), url);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4)) << url;
  }
  EXPECT_TRUE(_log.finished.empty());
  EXPECT_EQ(_log.failed.size(), std::size(cases));
  // Six failed loads leave nothing to go back to, so failures make no history entries.
  EXPECT_FALSE(_view->canGoBack());
  ASSERT_TRUE(loadAndWait(_server.url("/next.html")));
  EXPECT_EQ(_log.finished.size(), 1u);
}

TEST_F(WebViewTest, DragAndWheelScrollWithinThePage) {
  ASSERT_TRUE(loadAndWait(_server.url("/long.html")));
  EXPECT_FLOAT_EQ(_view->getPageHeight(), 4000);
  // The page's height less the view's: 4000 - 300 = 3700.
  EXPECT_FLOAT_EQ(_view->getMaxScroll(), 3700);
  // Moving the finger up by 150 shows the page 150 further down.
  _harness.drag(Vec2{300, 300}, Vec2{300, 450}, 6);
  EXPECT_FLOAT_EQ(_view->getScroll(), 150);
  auto target = frame("web_view_scrolled");
  // Rows of 100 alternate blue (even) and red (odd): the view now starts in row 1.
  EXPECT_TRUE(near(pixelAt(*target, onPage(200, 10)), 255, 0, 0)) << "row 1 until 200";
  EXPECT_TRUE(near(pixelAt(*target, onPage(200, 60)), 0, 0, 255)) << "row 2 from 200";
  EXPECT_TRUE(_log.asked.size() == 1u) << "a drag is no tap";

  _harness.director().handleScroll(onPage(200, 100), 0, -2);  // two notches towards the reader
  _harness.tick();
  // A notch moves the page by 60, so 150 + 2 * 60 = 270.
  EXPECT_FLOAT_EQ(_view->getScroll(), 270);
  _harness.director().handleScroll(Vec2{kLeft - 50, 400}, 0, -2);  // outside the view: nothing
  _harness.tick();
  EXPECT_FLOAT_EQ(_view->getScroll(), 270);
  // 200 notches the other way would reach 270 - 12000, so the scroll stops at 0.
  _harness.director().handleScroll(onPage(200, 100), 0, 200);
  _harness.tick();
  EXPECT_FLOAT_EQ(_view->getScroll(), 0);
  // Each drag starts inside the view and ends above its top edge at 550, moving the page by up to
  // 500. Eight of them ask for 4000, which is held at 3700.
  _harness.drag(Vec2{300, 260}, Vec2{300, 760}, 4);
  _harness.drag(Vec2{300, 260}, Vec2{300, 760}, 4);
  _harness.drag(Vec2{300, 260}, Vec2{300, 760}, 4);
  _harness.drag(Vec2{300, 260}, Vec2{300, 760}, 4);
  _harness.drag(Vec2{300, 260}, Vec2{300, 760}, 4);
  _harness.drag(Vec2{300, 260}, Vec2{300, 760}, 4);
  _harness.drag(Vec2{300, 260}, Vec2{300, 760}, 4);
  _harness.drag(Vec2{300, 260}, Vec2{300, 760}, 4);
  EXPECT_FLOAT_EQ(_view->getScroll(), 3700);

  // Hidden, the view takes no touch and no wheel.
  _view->setVisible(false);
  // Both this drag and the wheel below point back towards the top, where there is room to move. At
  // the lower end, the other direction would prove nothing.
  _harness.drag(Vec2{300, 450}, Vec2{300, 300}, 4);
  _harness.director().handleScroll(onPage(200, 100), 0, 5);
  _harness.tick();
  EXPECT_FLOAT_EQ(_view->getScroll(), 3700);
  EXPECT_TRUE(near(pixelAt(*frame(), onPage(200, 100)), 0, 0, 0)) << "hidden draws nothing";
}

// The page is drawn from what its last drawing painted until something
// changes it: each of these changes shows in the very next frame.
TEST_F(WebViewTest, EveryFrameShowsThePageAsItIsNow) {
  ASSERT_TRUE(loadAndWait(_server.url("/long.html")));
  // The steps run in order on one view, so each builds on the state left before it. Scrolled by
  // 150, page row 10 shows row 160, which is red; at 200 it shows row 210, blue again. The
  // half-faded colour is blue at 128 of 255 over a grey of about 191: 191 / 2 gives 95, and 95 +
  // 128 gives 223.
  const struct {
    const char* change;
    std::function<void()> make;
    Vec2 at;
    int r, g, b;
  } steps[] = {
      {"loaded", [] {}, onPage(200, 10), 0, 0, 255},
      {"drawn again unchanged", [] {}, onPage(200, 10), 0, 0, 255},
      {"scrolled by 150", [this] { _view->setScroll(150); }, onPage(200, 10), 255, 0, 0},
      {"scrolled by 50 more", [this] { _view->setScroll(200); }, onPage(200, 10), 0, 0, 255},
      {"moved right by 50", [this] { _view->setPositionX(_view->getPositionX() + 50); }, onPage(20, 10), 0, 0,
       0},
      {"moved back", [this] { _view->setPositionX(_view->getPositionX() - 50); }, onPage(20, 10), 0, 0, 255},
      {"half faded", [this] { _view->setOpacity(128); }, onPage(200, 10), 95, 95, 223},
      {"another page",
       [this] {
         // Opacity is restored first, or the new page's green would be blended and miss the
         // expected colour.
         _view->setOpacity(255);
         // A failing assertion leaves only this lambda; the loop still draws and checks the pixel.
         ASSERT_TRUE(loadAndWait(_server.url("/page.html")));
       },
       onPage(300, 115), 0, 255, 0},
  };
  for (const auto& step : steps) {
    step.make();
    const Color4B seen = pixelAt(*frame(), step.at);
    EXPECT_TRUE(near(seen, step.r, step.g, step.b))
        << step.change << ": " << int{seen.r} << "," << int{seen.g} << "," << int{seen.b};
  }
}

TEST_F(WebViewTest, WidePageIsScaledToTheViewsWidthWhenAsked) {
  _view->setScalesPageToFit(true);
  ASSERT_TRUE(loadAndWait(_server.url("/wide.html")));
  EXPECT_FLOAT_EQ(_view->getPageScale(), 0.2f);
  auto target = frame();
  EXPECT_TRUE(near(pixelAt(*target, onPage(390, 10)), 255, 0, 0)) << "the 2000-wide box fills the 400 width";
  EXPECT_TRUE(near(pixelAt(*target, onPage(200, 30)), 255, 255, 255)) << "below its 20 scaled rows";
  // Laid out again on the layout thread: the next frames show it unscaled.
  _view->setScalesPageToFit(false);
  ASSERT_TRUE(tickUntil([&] { return _view->getPageScale() == 1.0f; }));
}

TEST_F(WebViewTest, LongFlatPagesLoadAndPicturesStayWithinThePagesBudget) {
  ASSERT_TRUE(loadAndWait(_server.url("/paragraphs.html")));
  EXPECT_EQ(_log.finished.size(), 1u);
  // Six pictures of a million pixels each against a budget of 4.5 million: four are drawn.
  WebViewLimits limits = WebView::getDefaultLimits();
  // Four pictures use 4 million pixels and a fifth would need 5 million, more than the budget.
  limits.maxImagePixels = 4'500'000;
  // The limits were copied from the defaults, so the short timeouts from SetUp stay in force.
  _view->setLimits(limits);
  ASSERT_TRUE(loadAndWait(_server.url("/pictures.html")));
  // Pictures left out for the budget do not fail the page: it finishes as the second load.
  EXPECT_EQ(_log.finished.size(), 2u);
  // Four 1000-high pictures stand one under the other; the two left out take no more than a line each.
  EXPECT_GE(_view->getPageHeight(), 4000.0f);
  EXPECT_LT(_view->getPageHeight(), 4100.0f);
}

TEST_F(WebViewTest, ViewGoneBeforeTheAnswerIsHarmless) {
  _view->loadURL(_server.url("/page.html"));
  _scene->removeChild(_view.get());
  // The scene's reference went with the line above and this drops the test's own, while the
  // request may still be under way.
  _view = nullptr;
  _harness.tick(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Ticks again after the pause, so an answer that came in meanwhile is delivered with the view
  // gone.
  _harness.tick(30);
  EXPECT_TRUE(_log.finished.empty());
}

// A page that would cost minutes to lay out, or more memory than a page may
// hold, fails within its budget; the main thread draws every frame meanwhile.
TEST_F(WebViewTest, CostlyPagesFailWithinTheirBudgetWhileFramesGoOn) {
  const struct {
    const char* path;
    bool shown;
  } cases[] = {
      {"/tables.html", false},        // 20 tables in tables: 72 s of layout without a budget
      {"/tables24.html", false},      // 24: minutes
      {"/floats.html", true},         // 200 floats in floats
      {"/inline-blocks.html", true},  // 200 inline blocks in inline blocks
      {"/elements50k.html", false},   // refused before it is parsed
      {"/elements10k.html", true},    //
      {"/media.html", false},         // a media query litehtml throws on (found by fuzzing)
      {"/plain.txt", false},          // HTML, but served as text
      {"/picture-page.png", false},   // HTML, but served as a picture
      {"/typed.html", true},          // "Text/HTML; charset=utf-8"
  };
  OffscreenTarget target(1366, 768);
  for (const auto& c : cases) {
    const std::string url = _server.url(c.path);
    const size_t settled = _log.finished.size() + _log.failed.size();
    const auto started = std::chrono::steady_clock::now();
    double longestFrame = 0;
    _view->loadURL(url);
    // Each frame: the game's tick (the network's answers, the layout's result) and the drawing.
    while (_log.finished.size() + _log.failed.size() == settled &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(8)) {
      const auto frameStart = std::chrono::steady_clock::now();
      _harness.tick();
      SdlRenderer& renderer = target.getRenderer();
      Director& director = _harness.director();
      renderer.setView(Rect(director.getVisibleOrigin(), director.getVisibleSize()), 1366, 768);
      renderer.beginFrame();
      director.drawScene(renderer);
      renderer.endFrame();
      longestFrame = std::max(
          longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_GT(_log.finished.size() + _log.failed.size(), settled) << c.path << " never settled";
    const std::vector<std::string>& settledAs = c.shown ? _log.finished : _log.failed;
    ASSERT_FALSE(settledAs.empty()) << c.path << (c.shown ? " was not shown" : " did not fail");
    EXPECT_EQ(settledAs.back(), url) << c.path;
    if (c.shown) {
      EXPECT_EQ(_view->getURL(), url) << c.path;
    }
    EXPECT_LT(longestFrame, 0.1) << c.path << ": the longest frame took " << longestFrame << " s";
    EXPECT_LT(took, 6.0) << c.path;  // the budget of 3 s, and some to fetch and hand over
    std::printf("%-22s %-6s in %.2f s, longest frame %.1f ms\n", c.path, c.shown ? "shown" : "failed", took,
                longestFrame * 1000);
  }
  // The view still works after them all.
  ASSERT_TRUE(loadAndWait(_server.url("/next.html")));
  EXPECT_EQ(_log.finished.back(), _server.url("/next.html"));
}

TEST_F(WebViewTest, EveryStepOfARedirectIsAskedAboutAndThePageHasTheLastAddress) {
  ASSERT_TRUE(loadAndWait(_server.url("/hop1")));
  EXPECT_EQ(_log.asked, (std::vector<std::string>{_server.url("/hop1"), _server.url("/hop2"),
                                                  _server.url("/next.html")}));
  ASSERT_EQ(_log.finished, std::vector<std::string>{_server.url("/next.html")});
  EXPECT_EQ(_view->getURL(), _server.url("/next.html"));
  EXPECT_TRUE(near(pixelAt(*frame(), onPage(300, 250)), 0, 0, 128));

  // A loop ends after five redirects.
  ASSERT_TRUE(loadAndWait(_server.url("/loop")));
  EXPECT_EQ(_log.failed.back(), _server.url("/loop"));
  EXPECT_EQ(_server.hits("/loop"), 6);

  // To another host: refused, that host hears nothing and the page on show stays.
  PageServer other;
  _server.setAwayTarget(other.url("/page.html"));
  _log.asked.clear();
  _log.allow = false;
  const size_t finished = _log.finished.size();
  _view->loadURL(_server.url("/away"));  // refused at once: nothing fetched
  EXPECT_EQ(_server.hits("/away"), 0);
  _view->setOnShouldStartLoading([&](WebView*, const std::string& url) {
    _log.asked.push_back(url);
    return url.find(":" + std::to_string(other.port()) + "/") == std::string::npos;
  });
  _view->loadURL(_server.url("/away"));
  ASSERT_TRUE(tickUntil([&] { return _log.finished.size() > finished; }));
  EXPECT_EQ(_log.asked.back(), other.url("/page.html"));
  EXPECT_EQ(_log.finished.back(), _server.url("/next.html")) << "the page on show is reported again";
  EXPECT_EQ(_view->getURL(), _server.url("/next.html"));
  _harness.tick(10);
  EXPECT_EQ(other.totalHits(), 0);
}

// Whatever trick an address plays, the should-start handler is asked about
// the host the request then reaches.
TEST_F(WebViewTest, ShouldStartSeesTheHostTheRequestReaches) {
  PageServer other;
  const std::string a = std::to_string(_server.port());
  const std::string b = std::to_string(other.port());
  const std::string tricks[] = {
      "http://localhost:" + a + "\\@127.0.0.1:" + b + "/next.html",
      "http://localhost:" + a + "%5C@127.0.0.1:" + b + "/next.html",
      "http://localhost:" + a + ":" + a + "@127.0.0.1:" + b + "/next.html",
      "http://user@LOCALHOST:" + b + "/next.html",
      "http://%6Cocalhost:" + b + "/next.html",
      "http://0x7f.1:" + b + "/next.html",
  };
  std::string askedHost;
  _view->setOnShouldStartLoading([&](WebView*, const std::string& url) {
    askedHost = addressHost(url) + " " + url.substr(url.rfind(':') + 1, b.size());
    return true;
  });
  for (const std::string& address : tricks) {
    const int before = other.totalHits();
    ASSERT_TRUE(loadAndWait(address)) << address;
    EXPECT_EQ(_log.finished.back(), canonicalWebAddress(address)) << address;
    EXPECT_EQ(other.totalHits(), before + 1) << address << " was asked as " << askedHost;
    EXPECT_EQ(askedHost.substr(askedHost.find(' ') + 1), b) << address;
  }
  EXPECT_EQ(_server.hits("/next.html"), 0) << "the maker's port heard none of them";
  // Two '@' in the authority: no host can be read, so nothing is fetched.
  EXPECT_TRUE(_log.failed.empty());
  ASSERT_TRUE(loadAndWait("http://a@localhost:" + a + "@127.0.0.1:" + b + "/next.html"));
  EXPECT_EQ(_log.failed.size(), 1u);
  EXPECT_EQ(_server.totalHits() + other.totalHits(), static_cast<int>(std::size(tricks)));
}

TEST(PictureDecodeTest, OnlyKnownKindsWithinTheSideLimit) {
  const std::string png = test::makePng(20, 10, 1, 2, 3);
  int w = 0;
  int h = 0;
  ASSERT_TRUE(readPictureSize(png, w, h));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  EXPECT_NE(decodePicture(png, 20), nullptr);
  // The limit is inclusive and applies to the longer side: a picture 20 wide passes at 20 and is
  // refused at 19.
  EXPECT_EQ(decodePicture(png, 19), nullptr);
  EXPECT_EQ(decodePicture("BM not a png at all", 4096), nullptr);
  // A header claiming 100000 x 100000 pixels is refused before decoding.
  std::string bomb = png;
  // Bytes 16 to 19 of a PNG hold the width, highest byte first: 0x000186A0 is 100000. The height's
  // bytes keep their 10, so one side over the limit is enough to refuse.
  bomb[16] = 0x00;
  bomb[17] = 0x01;
  bomb[18] = static_cast<char>(0x86);
  bomb[19] = static_cast<char>(0xA0);
  EXPECT_EQ(decodePicture(bomb, 4096), nullptr);
}

}  // namespace
}  // namespace pw
