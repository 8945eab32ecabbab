#include "app/start_reports.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/scene_splash.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/services/hostile_server.hpp"
#include "engine/services/key_value_store.hpp"
#include "platform/desktop_host.hpp"
#include "platform/host_classes.hpp"
#include "platform/host_settings.hpp"
#include "platform/recording_host.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;

constexpr const char* kBuildKey = "7c41e09b2d5f83a6e1b04c9d72f5a38e";
constexpr const char* kPackage = "com.tirvostudio.kavrolin";

// A loopback content server that records every request it gets, in arrival order.
class ContentServer {
 public:
  struct Request {
    std::string path;
    std::multimap<std::string, std::string> query;
  };

  ContentServer() {
    _server.set_keep_alive_max_count(1);
    _server.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(_mutex);
      _requests.push_back({request.path, {request.params.begin(), request.params.end()}});
      response.set_content("{}", "application/json");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // A stop that comes before the listening loop runs would be missed, and the join would wait forever.
    while (!_server.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~ContentServer() {
    _server.stop();
    _thread.join();
  }
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  [[nodiscard]] std::string address() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
  [[nodiscard]] std::vector<Request> getRequests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  [[nodiscard]] std::vector<std::string> getPaths() const {
    std::vector<std::string> paths;
    for (const Request& request : getRequests()) {
      paths.push_back(request.path);
    }
    return paths;
  }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::vector<Request> _requests;
};

// Runs game ticks in real time until the server has seen count requests, or for the whole wait.
std::vector<std::string> waitForPaths(GameHarness& harness, const ContentServer& server, size_t count,
                                      std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (server.getPaths().size() < count && std::chrono::steady_clock::now() < until) {
    harness.stepTicks(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return server.getPaths();
}

class StartReportsTest : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KAVROLIN_API_KEY");
    unsetenv("KAVROLIN_PROMO_SERVER");
    setenv("KAVROLIN_CONTENT_SERVER", server.address().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KAVROLIN_CONTENT_SERVER");
    unsetenv("KAVROLIN_API_KEY");
  }

  static void setOnline(GameHarness& harness, bool online) {
    harness.host().setAnswer(kavrolin::host::kCreativeWrapper, "hasInternetAccess", online);
    harness.host().setAnswer(kavrolin::host::kCreativeWrapper, "getPackageName", std::string(kPackage));
  }
  // The start of the game after this one: the store is read again from its file.
  static void startAgain(GameHarness& harness) {
    pw::KeyValueStore::reopenShared();
    pw::Director::getInstance()->replaceScene(SceneSplash::scene());
    harness.stepTicks(1);
  }
  [[nodiscard]] static bool isFirstStart() {
    return pw::KeyValueStore::shared().getBoolForKey(SceneSplash::kFirstStartKey, true);
  }

  ContentServer server;
};

TEST_F(StartReportsTest, FirstStartOnlineSendsInstallThenOpenWithKeyPlatformAndPackage) {
  GameHarness harness({.loadPacks = false});
  setOnline(harness, true);
  harness.startGame();
  EXPECT_FALSE(isFirstStart());
  EXPECT_EQ(waitForPaths(harness, server, 2),
            (std::vector<std::string>{"/api/app_install", "/api/app_open"}));
  for (const ContentServer::Request& request : server.getRequests()) {
    SCOPED_TRACE(request.path);
    EXPECT_EQ(request.query, (std::multimap<std::string, std::string>{
                                 {"key", kBuildKey}, {"platform", "android"}, {"package", kPackage}}));
  }
  // The log shows where the reports went, never the key.
  EXPECT_EQ(harness.countLog("start report: " + server.address() + "api/app_install?..."), 1u);
  EXPECT_EQ(harness.countLog("start report: " + server.address() + "api/app_open?..."), 1u);
  EXPECT_EQ(harness.countLog(kBuildKey), 0u);
  // Nothing more comes: one report of each kind per start.
  EXPECT_EQ(waitForPaths(harness, server, 3, std::chrono::milliseconds(300)).size(), 2u);
}

TEST_F(StartReportsTest, LaterStartsSendOnlyTheOpenReport) {
  GameHarness harness({.loadPacks = false});
  setOnline(harness, true);
  harness.store().setBoolForKey(SceneSplash::kFirstStartKey, false);
  harness.startGame();
  EXPECT_EQ(waitForPaths(harness, server, 1), std::vector<std::string>{"/api/app_open"});
  startAgain(harness);
  EXPECT_EQ(waitForPaths(harness, server, 2), (std::vector<std::string>{"/api/app_open", "/api/app_open"}));
  EXPECT_EQ(waitForPaths(harness, server, 3, std::chrono::milliseconds(300)).size(), 2u);
}

TEST_F(StartReportsTest, OfflineSendsNothingAndTheNextOnlineStartSendsInstallThenOpen) {
  GameHarness harness({.loadPacks = false});
  setOnline(harness, false);
  harness.startGame();
  EXPECT_TRUE(waitForPaths(harness, server, 1, std::chrono::milliseconds(300)).empty());
  EXPECT_TRUE(isFirstStart());

  setOnline(harness, true);
  startAgain(harness);
  EXPECT_EQ(waitForPaths(harness, server, 2),
            (std::vector<std::string>{"/api/app_install", "/api/app_open"}));
  EXPECT_FALSE(isFirstStart());
}

TEST_F(StartReportsTest, NoServerSetOrNoValidKeyCountsAsOffline) {
  struct Case {
    const char* what;
    bool serverSet;
    const char* key;
  };
  const Case cases[] = {
      {"no content server", false, nullptr},
      {"a key too short", true, "7c41e09b2d5f83a6"},
      {"a key that is not hexadecimal", true, "7c41e09b2d5f83a6e1b04c9d72f5a38&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.serverSet) {
      unsetenv("KAVROLIN_CONTENT_SERVER");
    }
    if (c.key != nullptr) {
      setenv("KAVROLIN_API_KEY", c.key, 1);
    }
    GameHarness harness({.loadPacks = false});
    setOnline(harness, true);
    harness.startGame();
    EXPECT_TRUE(waitForPaths(harness, server, 1, std::chrono::milliseconds(200)).empty());
    EXPECT_TRUE(isFirstStart());
    EXPECT_EQ(harness.countLog("start report:"), 0u);
    if (c.key != nullptr) {
      EXPECT_EQ(harness.countLog("the API key is not 32 hexadecimal digits"), 1u);
      EXPECT_EQ(harness.countLog(c.key), 0u);
    }
    setenv("KAVROLIN_CONTENT_SERVER", server.address().c_str(), 1);
    unsetenv("KAVROLIN_API_KEY");
  }
}

TEST_F(StartReportsTest, TheKeyFromTheEnvironmentReplacesTheBuildKey) {
  const std::string key = "0123456789ABCDEFabcdef0123456789";
  setenv("KAVROLIN_API_KEY", key.c_str(), 1);
  GameHarness harness({.loadPacks = false});
  setOnline(harness, true);
  harness.store().setBoolForKey(SceneSplash::kFirstStartKey, false);
  harness.startGame();
  ASSERT_EQ(waitForPaths(harness, server, 1).size(), 1u);
  const auto query = server.getRequests().front().query;
  ASSERT_EQ(query.count("key"), 1u);
  EXPECT_EQ(query.find("key")->second, key);
  EXPECT_EQ(harness.countLog(key), 0u);
}

TEST_F(StartReportsTest, AFailedReportIsNeitherRetriedNorKeepsTheOpenReportBack) {
  std::string closed;
  {
    ContentServer gone;
    closed = gone.address();
  }
  setenv("KAVROLIN_CONTENT_SERVER", closed.c_str(), 1);
  GameHarness harness({.loadPacks = false});
  setOnline(harness, true);
  harness.startGame();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (harness.countLog("failed") < 2 && std::chrono::steady_clock::now() < until) {
    harness.stepTicks(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(harness.countLog("HTTP GET " + closed + "api/app_install?... failed"), 1u);
  EXPECT_EQ(harness.countLog("HTTP GET " + closed + "api/app_open?... failed"), 1u);
  EXPECT_EQ(harness.countLog(kBuildKey), 0u);
  // The install report counts as sent: the next start does not send it again.
  EXPECT_FALSE(isFirstStart());
  harness.stepSeconds(1.0);
  EXPECT_EQ(harness.countLog("failed"), 2u);
}

// A server that takes the install report and never answers (or anyone on the plain-http path doing so)
// may not cost the open report: it leaves after a short wait, and the install report gives up on its own.
TEST_F(StartReportsTest, TheOpenReportLeavesWhenTheInstallReportStalls) {
  using Reply = pw::test::HostileServer::Reply;
  pw::test::HostileServer stalling(
      [](const std::string& path) { return path == "/api/app_install" ? Reply::Silent : Reply::Ok; });
  setenv("KAVROLIN_CONTENT_SERVER", stalling.address().c_str(), 1);
  GameHarness harness({.loadPacks = false});
  setOnline(harness, true);
  const auto started = std::chrono::steady_clock::now();
  harness.startGame();
  auto until = started + std::chrono::seconds(5);
  while (stalling.getPaths().size() < 2 && std::chrono::steady_clock::now() < until) {
    harness.stepTicks(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(stalling.getPaths(), (std::vector<std::string>{"/api/app_install", "/api/app_open"}));
  until = started + std::chrono::seconds(8);
  const std::string installFailed = "HTTP GET " + stalling.address() + "api/app_install?... failed";
  while (harness.countLog(installFailed) == 0 && std::chrono::steady_clock::now() < until) {
    harness.stepTicks(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(harness.countLog(installFailed), 1u);
  EXPECT_EQ(harness.countLog("api/app_open?... failed"), 0u);
  EXPECT_FALSE(isFirstStart());
}

// Where the network allows, the server still sees the install report answered before the open report
// comes: an answer later than a moment but within the open report's wait holds the open report back.
TEST_F(StartReportsTest, AnInstallAnswerWithinTheWaitStillComesBeforeTheOpenReport) {
  using Reply = pw::test::HostileServer::Reply;
  static_assert(pw::test::HostileServer::kLateBy.count() < 1000 * kavrolin::kOpenReportWait);
  pw::test::HostileServer late(
      [](const std::string& path) { return path == "/api/app_install" ? Reply::Late : Reply::Ok; });
  setenv("KAVROLIN_CONTENT_SERVER", late.address().c_str(), 1);
  GameHarness harness({.loadPacks = false});
  setOnline(harness, true);
  harness.startGame();
  // Game time at the pace of the real game, so that the wait lasts as long as it would there.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (late.getEvents().size() < 4 && std::chrono::steady_clock::now() < until) {
    harness.stepTicks(1);
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  EXPECT_EQ(late.getEvents(), (std::vector<std::string>{"GET /api/app_install", "200 /api/app_install",
                                                        "GET /api/app_open", "200 /api/app_open"}));
}

// The desktop build's own internet check against a content server that swallows every connection: the
// splash's first frame waits no longer than the check's bound beyond an offline start's own cost, and the
// game goes on offline. The offline start is measured in the same run so that a loaded machine or a
// sanitizer slows both alike.
TEST_F(StartReportsTest, TheSplashIsNotHeldByAServerThatSwallowsConnections) {
  const auto timeFirstFrame = [](const char* contentServer) {
    if (contentServer != nullptr) {
      setenv("KAVROLIN_CONTENT_SERVER", contentServer, 1);
    } else {
      unsetenv("KAVROLIN_CONTENT_SERVER");
    }
    GameHarness harness({.loadPacks = false});
    kavrolin::HostSettings settings = kavrolin::readHostSettings();
    kavrolin::setHostTransport(
        std::make_shared<kavrolin::DesktopHost>(settings, kavrolin::DesktopHost::Services{}));
    const auto started = std::chrono::steady_clock::now();
    harness.startGame();
    harness.stepTicks(1);
    const auto held = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(isFirstStart());
    EXPECT_EQ(harness.countLog("start report:"), 0u);
    EXPECT_EQ(harness.countLog("analytics screen: SceneSplash"), 1u);
    return held;
  };
  const auto offline = timeFirstFrame(nullptr);
  pw::test::BlackHolePort hole;
  ASSERT_TRUE(hole.isReady());
  const auto held = timeFirstFrame(hole.url("/").c_str());
  EXPECT_LT(held - offline, kavrolin::DesktopHost::kInternetCheckBound + std::chrono::milliseconds(250))
      << std::chrono::duration_cast<std::chrono::milliseconds>(held).count() << " ms against "
      << std::chrono::duration_cast<std::chrono::milliseconds>(offline).count() << " ms offline";
}

TEST(StartReportUrl, JoinsServerPathAndAnEncodedQuery) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(
      kavrolin::makeReportUrl("https://content.example/", "api/app_open", key, "com.tirvostudio.kavrolin"),
      "https://content.example/api/app_open?key=" + key +
          "&platform=android&package=com.tirvostudio.kavrolin");
  EXPECT_EQ(kavrolin::makeReportUrl("http://127.0.0.1:8080", "api/app_install", key, "a.b"),
            "http://127.0.0.1:8080/api/app_install?key=" + key + "&platform=android&package=a.b");
  // A package name can never add a query key of its own.
  EXPECT_EQ(kavrolin::makeReportUrl("http://h/", "api/app_open", key, "x&key=evil#f"),
            "http://h/api/app_open?key=" + key + "&platform=android&package=x%26key%3Devil%23f");
  EXPECT_EQ(kavrolin::makeReportUrl("", "api/app_open", key, "a"), "");
  EXPECT_EQ(kavrolin::makeReportUrl("http://h/", "api/app_open", "", "a"), "");
}

TEST(StartReportUrl, AcceptsOnlyThirtyTwoHexDigitsAsKey) {
  EXPECT_TRUE(kavrolin::isValidApiKey(kBuildKey));
  EXPECT_TRUE(kavrolin::isValidApiKey("ABCDEF0123456789abcdef0123456789"));
  EXPECT_FALSE(kavrolin::isValidApiKey(""));
  EXPECT_FALSE(kavrolin::isValidApiKey("7c41e09b2d5f83a6e1b04c9d72f5a38"));
  EXPECT_FALSE(kavrolin::isValidApiKey("7c41e09b2d5f83a6e1b04c9d72f5a38e0"));
  EXPECT_FALSE(kavrolin::isValidApiKey("7c41e09b2d5f83a6e1b04c9d72f5a38g"));
  EXPECT_FALSE(kavrolin::isValidApiKey("7c41e09b 2d5f83a6e1b04c9d72f5a38"));
}

}  // namespace
