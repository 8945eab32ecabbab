// The desktop build's host: what it answers, what it opens, what it logs.

#include "platform/desktop_host.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "engine/services/hostile_server.hpp"
#include "log_capture.hpp"
#include "platform/bridge_functions.hpp"
#include "platform/server_probe.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/tirvo_analytics.hpp"
#include "services/global_var.hpp"

namespace kavrolin::test {
namespace {

// A loopback TCP port that accepts connections while the object lives.
class Listener {
 public:
  // The port is left at zero, which lets the system pick a free one, so parallel test runs do not
  // collide. getsockname then reads back the port that was chosen.
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The order matters: the port is known only after bind, and connections succeed only after
    // listen. Nothing calls accept, because the system completes the handshake for connections
    // waiting in the backlog. ADD_FAILURE is used since a fatal assertion cannot return from a
    // constructor.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback listener";
    }
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(); }
  // Can be called more than once: fd_ becomes -1, so the destructor does not close a descriptor
  // number that has since been given to something else.
  void close() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = -1;
  }
  // Stays the same after close(), which lets a test ask again at an address where nobody listens
  // any more.
  [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Installs a DesktopHost as the process-wide transport, which the GlobalVar and bridge calls then
// reach. Addresses the host opens are collected in opened instead of going to a browser. The list
// belongs to the fixture, so a second install keeps what the first one gathered.
struct Desktop : testing::Test {
  void install(HostSettings settings, float aspect = 16.0f / 9.0f,
               std::function<bool()> showMoreInGame = {}) {
    DesktopHost::Services services;
    services.showMoreInGame = std::move(showMoreInGame);
    services.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    services.windowAspect = [aspect] { return aspect; };
    setHostTransport(std::make_shared<DesktopHost>(std::move(settings), std::move(services)));
  }
  // The host's openUrl holds a pointer to this fixture, so the transport is removed before the
  // fixture is destroyed.
  void TearDown() override { setHostTransport(nullptr); }

  std::vector<std::string> opened;
};

TEST_F(Desktop, InternetIsARealConnectionToTheContentServer) {
  Listener server;
  HostSettings settings;
  settings.contentServer = server.url();
  install(settings);
  EXPECT_TRUE(GlobalVar::jniHasInternet());
  // The same host stays installed, so an answer remembered from the first question would show up
  // here as a wrong true.
  server.close();
  EXPECT_FALSE(GlobalVar::jniHasInternet());

  settings.contentServer = "";  // no server configured: offline without trying
  install(settings);
  EXPECT_FALSE(GlobalVar::jniHasInternet());
}

// The splash asks on the main thread, so the check may hold a frame no longer than its bound, whatever
// the server does: here it never completes a connection, and the game asks again and again.
TEST_F(Desktop, TheInternetCheckNeverHoldsTheCallerLongerThanItsBound) {
  using namespace std::chrono_literals;
  pw::test::BlackHolePort hole;
  // Stops at once if the port could not be set up, since a port that merely refuses would give a
  // quick false and prove nothing about the time limit.
  ASSERT_TRUE(hole.isReady());
  HostSettings settings;
  settings.contentServer = hole.url("/");
  install(settings);
  // Asking repeatedly covers the later calls too, which may find the check of an earlier one still
  // running.
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(GlobalVar::jniHasInternet());
    // The extra 150 ms allows for thread scheduling on a busy machine; the bound itself comes from
    // the host, so changing it there needs no edit here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, DesktopHost::kInternetCheckBound + 150ms);
  }
}

// A name lookup has no time limit of ours (a resolver that never answers holds it for as long as it
// likes): the bound covers it too, a second asker waits for the same test instead of starting another,
// and the late answer serves the next asker.
TEST_F(Desktop, TheInternetCheckBoundCoversTheNameLookup) {
  using namespace std::chrono_literals;
  Listener server;
  const std::optional<ServerEndpoint> endpoint = parseServerEndpoint(server.url());
  ASSERT_TRUE(endpoint.has_value());
  // Resolved ahead of time, so that the slow lookup below can hand out an address where the
  // listener really answers.
  const std::vector<ServerAddress> addresses = lookUpServer(*endpoint);
  ASSERT_FALSE(addresses.empty());
  // Counted on the check's thread and read on this one, hence atomic; shared, so that the counter
  // lives as long as the last closure that uses it.
  auto lookups = std::make_shared<std::atomic<int>>(0);
  DesktopHost::Services services;
  // The lookup runs on the check's thread, which may outlive this test: it holds nothing of the test's.
  services.lookUp = [lookups, addresses](const ServerEndpoint&) {
    ++*lookups;
    // Has to last longer than the two bounded questions below together, or the second one could
    // already get true.
    std::this_thread::sleep_for(1s);
    return addresses;
  };
  HostSettings settings;
  // The host name is never really resolved, because the replaced lookup ignores it and returns the
  // listener's addresses.
  settings.contentServer = "http://content.example:" + endpoint->port + "/api/";
  setHostTransport(std::make_shared<DesktopHost>(settings, std::move(services)));
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(GlobalVar::jniHasInternet());
    EXPECT_LT(std::chrono::steady_clock::now() - started, DesktopHost::kInternetCheckBound + 150ms);
  }
  EXPECT_EQ(lookups->load(), 1);
  // The lookup began with the first question, so after another full second it has ended and the
  // connection test behind it has had time to finish.
  std::this_thread::sleep_for(1s);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(GlobalVar::jniHasInternet());
  // 50 ms is far less than the one second a lookup takes, so the answer can only come from the
  // check that has already finished.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 50ms);
  EXPECT_EQ(lookups->load(), 1);
}

TEST_F(Desktop, TabletFromTheWindowShapeUnlessSet) {
  struct Case {
    float aspect;
    // Empty means not set, which leaves the decision to the window shape; false is a real choice
    // and overrides it.
    std::optional<bool> setting;
    bool tablet;
  };
  // 4:3 is about 1.33 and counts as a tablet, while exactly 1.5 does not, which pins the limit
  // between them. An aspect of 0 must not pass as a narrow window. The last two rows show the
  // setting winning over the shape in both directions.
  const Case cases[] = {{16.0f / 9.0f, {}, false}, {4.0f / 3.0f, {}, true},    {1.5f, {}, false},
                        {0.0f, {}, false},         {16.0f / 9.0f, true, true}, {4.0f / 3.0f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    HostSettings settings;
    settings.tablet = c.setting;
    install(settings, c.aspect);
    EXPECT_EQ(GlobalVar::jniIsTablet(), c.tablet);
  }
}

TEST_F(Desktop, PagesOpenThroughTheUrlServiceAndPackageIsASetting) {
  LogCapture log;
  HostSettings settings;
  settings.packageName = "com.example.kavrolin";
  settings.storeUrl = "https://store.example/kavrolin";
  settings.moreAppsUrl = "https://more.example/";
  settings.mailUrl = "mailto:help@example.com";
  install(settings);
  EXPECT_EQ(GlobalVar::jniGetPackageName(), "com.example.kavrolin");
  GlobalVar::jniShowRate();
  GlobalVar::jniShowMore();
  GlobalVar::jniShowMail();
  // Compares the order as well as the addresses: rate, more, then mail.
  EXPECT_EQ(opened, (std::vector<std::string>{settings.storeUrl, settings.moreAppsUrl, settings.mailUrl}));

  install(HostSettings{});  // unset addresses open nothing
  opened.clear();
  GlobalVar::jniShowRate();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.takeErrors().empty());
}

TEST_F(Desktop, MoreAppsOpensTheGamesOwnPageWhenTheGameHasOne) {
  HostSettings settings;
  settings.moreAppsUrl = "https://more.example/";
  int shown = 0;
  bool canShow = true;
  // Captures by reference, so changing canShow later alters the answer of the host already
  // installed.
  const auto showInGame = [&] {
    ++shown;
    return canShow;
  };
  // Without a more-apps server the game has no page of its own: the browser opens the address.
  install(settings, 16.0f / 9.0f, showInGame);
  GlobalVar::jniShowMore();
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(opened, std::vector<std::string>{settings.moreAppsUrl});

  // The only setting that differs from the first install, so it alone makes the host try the
  // game's own page.
  settings.moreAppsServer = "http://127.0.0.1:9/";
  install(settings, 16.0f / 9.0f, showInGame);
  opened.clear();
  GlobalVar::jniShowMore();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(opened.empty());

  canShow = false;  // the game's screen cannot be made: the browser still shows the page
  GlobalVar::jniShowMore();
  EXPECT_EQ(opened, std::vector<std::string>{settings.moreAppsUrl});
}

TEST_F(Desktop, AdsAreQuietAndAnalyticsStayInTheLog) {
  LogCapture log;
  install(HostSettings{});
  // Static state that outlives a single test, so it is set by hand here, like the counter below,
  // to keep the path independent of the tests run before.
  TirvoAds::_isFirstAd = false;
  TirvoAds::showBanner();
  TirvoAds::hideBanner();
  TirvoAds::showInterstitial(true);  // AdMob not ready: Kidoz, also quiet
  TirvoAds::_crossInterstitialCounter = 1;
  TirvoAds::showCrossInterstitial();
  TirvoAnalytics::logScreen("SceneMenu");
  TirvoAnalytics::logAction("menu", "play");
  EXPECT_FALSE(isRewardVideoAvailable());
  EXPECT_FALSE(isInterstitialVideoAvailable());
  // Ad and analytics calls must leave no error, unlike getUUID in the next test, which is reported
  // as missing.
  EXPECT_TRUE(log.takeErrors().empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(Desktop, WhatTheDesktopLacksIsMissing) {
  LogCapture log;
  install(HostSettings{});
  EXPECT_EQ(GlobalVar::jniGetUUID(), "");
  EXPECT_EQ(getVersionSDK(), 0);
  const std::vector<std::string> errors = log.takeErrors();
  // Fatal on a mismatch, because errors[0] is read next. Two are expected, one for each call
  // above, in the order of the calls.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("com/tirvostudio/wrapper/CreativeWrapper.getUUID ()Ljava/lang/String;"),
            std::string::npos);
}

TEST(HostSettings, EnvironmentOverridesTheBuildDefaults) {
  setenv("KAVROLIN_PACKAGE_NAME", "com.example.env", 1);
  setenv("KAVROLIN_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
  setenv("KAVROLIN_TABLET", "1", 1);
  const HostSettings settings = readHostSettings();
  EXPECT_EQ(settings.packageName, "com.example.env");
  EXPECT_EQ(settings.contentServer, "http://127.0.0.1:9/");
  EXPECT_EQ(settings.tablet, std::optional<bool>(true));
  // Removed before the second read so that the defaults show through, and so that later tests in
  // this process do not inherit the values.
  unsetenv("KAVROLIN_PACKAGE_NAME");
  unsetenv("KAVROLIN_CONTENT_SERVER");
  unsetenv("KAVROLIN_TABLET");
  const HostSettings defaults = readHostSettings();
  EXPECT_EQ(defaults.packageName, "com.tirvostudio.kavrolin");
  EXPECT_EQ(defaults.tablet, std::nullopt);
}

TEST(ServerProbe, EndpointsOfHttpAddressesOnly) {
  struct Case {
    const char* url;
    std::optional<std::pair<std::string, std::string>> endpoint;
  };
  // Without a port the scheme decides: 443 for https, 80 for http. A query ends the host even with
  // no slash before it, and the brackets of an IPv6 address are dropped. Another scheme, an empty
  // host, a port that is not all digits and a user name are each refused.
  const Case cases[] = {
      {"http://127.0.0.1:8080/api", std::pair{"127.0.0.1", "8080"}},
      {"https://promo.example", std::pair{"promo.example", "443"}},
      {"http://host.example?x=1", std::pair{"host.example", "80"}},
      {"http://[::1]:81/", std::pair{"::1", "81"}},
      {"ftp://host/", std::nullopt},
      {"http://:80/", std::nullopt},
      {"http://host:80x/", std::nullopt},
      {"http://user@host/", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::optional<ServerEndpoint> endpoint = parseServerEndpoint(c.url);
    // Fatal on a mismatch, so that inside the if below c.endpoint is known to hold a value and can
    // be dereferenced.
    ASSERT_EQ(endpoint.has_value(), c.endpoint.has_value());
    if (endpoint) {
      EXPECT_EQ(endpoint->host, c.endpoint->first);
      EXPECT_EQ(endpoint->port, c.endpoint->second);
    }
  }
}

}  // namespace
}  // namespace kavrolin::test
