// The ad mediator's rules and its listener, through the recording host.

#include "platform/tirvo_ads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "log_capture.hpp"
#include "platform/recording_host.hpp"
#include "platform/tirvo_ads_listener.hpp"

namespace kavrolin::test {
namespace {

// Drives TirvoAds and TirvoAdsListener and checks which ad wrapper each request reaches for a
// given _AdServiceID. The state of TirvoAds is static, so the fixture resets it before and after
// each test, along with the global transport. Showing and hiding the banner also sets
// _allowBanner, which the listener reads when a network reports, possibly from another thread. The
// last tests therefore run both sides at once, one of them with a host that forces the two threads
// to meet at the critical moment.
constexpr char kAdMobBanner[] = "com/tirvostudio/library/AdMobBannerWrapper";
constexpr char kAdMobInter[] = "com/tirvostudio/library/AdMobInterstitialAdsWrapper";
constexpr char kKidozBanner[] = "com/tirvostudio/library/KidozBannerWrapper";
constexpr char kVmaxBanner[] = "com/tirvostudio/library/VmaxBannerWrapperNoAPI";
constexpr char kChartboost[] = "com/tirvostudio/library/ChartboostWrapper";

// "Class.method signature args" per call, for compact expectations.
std::vector<std::string> describeCalls(const RecordingHost& host) {
  std::vector<std::string> out;
  for (const RecordingHost::Record& r : host.getCalls()) {
    // Keeps what follows the last slash, so "com/tirvostudio/library/AdMobBannerWrapper" becomes
    // "AdMobBannerWrapper".
    std::string line = r.classPath.substr(r.classPath.rfind('/') + 1) + "." + r.method + " " + r.signature;
    for (const HostArg& arg : r.args) {
      // std::get throws if the argument is not a bool, so this helper suits calls whose arguments,
      // if they have any, are bools.
      line += " " + std::string(std::get<bool>(arg) ? "true" : "false");
    }
    out.push_back(line);
  }
  return out;
}

class Ads : public testing::Test {
 protected:
  void SetUp() override {
    host = std::make_shared<RecordingHost>();
    setHostTransport(host);
    TirvoAds::resetState();
  }
  void TearDown() override {
    setHostTransport(nullptr);
    TirvoAds::resetState();
  }

  std::shared_ptr<RecordingHost> host;
};

TEST_F(Ads, ServiceIdIsThreeByDefault) { EXPECT_EQ(TirvoAds::_AdServiceID, 3); }

TEST_F(Ads, FirstInterstitialOfTheRunIsSwallowed) {
  // The ad is reported as ready, so the empty call list below comes from the first-ad rule and not
  // from a lack of ads. Not even the readiness query is sent.
  host->setAnswer(kAdMobInter, "isInterstitialReady", true);
  TirvoAds::showInterstitial(true);
  EXPECT_TRUE(describeCalls(*host).empty());
  EXPECT_FALSE(TirvoAds::_isFirstAd);
  TirvoAds::showInterstitial(false);
  EXPECT_EQ(describeCalls(*host),
            (std::vector<std::string>{"AdMobInterstitialAdsWrapper.isInterstitialReady ()Z",
                                      "AdMobInterstitialAdsWrapper.showInterstitialAds (Z)V false"}));
}

TEST_F(Ads, InterstitialPerServiceId) {
  struct Case {
    int id;
    bool admobReady;
    std::vector<std::string> calls;
  };
  // Service 3 asks AdMob first and turns to Kidoz when it is not ready. The other services show
  // without asking, and an id with no service, such as 7, makes no call even though admobReady is
  // true.
  const Case cases[] = {
      {0, false, {"AdMobInterstitialAdsWrapper.showInterstitialAds (Z)V true"}},
      {1, false, {"VmaxInterstitialWrapper.showInterstitial ()V"}},
      {2, false, {"KidozInterstitialAdsWrapper.showInterstitialAds (Z)V true"}},
      {3,
       true,
       {"AdMobInterstitialAdsWrapper.isInterstitialReady ()Z",
        "AdMobInterstitialAdsWrapper.showInterstitialAds (Z)V true"}},
      {3,
       false,
       {"AdMobInterstitialAdsWrapper.isInterstitialReady ()Z",
        "KidozInterstitialAdsWrapper.showInterstitialAds (Z)V true"}},
      {7, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new host per case starts with no recorded calls and no answers from the previous row.
    host = std::make_shared<RecordingHost>();
    setHostTransport(host);
    host->setAnswer(kAdMobInter, "isInterstitialReady", c.admobReady);
    TirvoAds::_AdServiceID = c.id;
    // Cleared by hand, as the first interstitial would otherwise be swallowed and the list of
    // calls would be empty.
    TirvoAds::_isFirstAd = false;
    TirvoAds::showInterstitial(true);
    EXPECT_EQ(describeCalls(*host), c.calls);
  }
}

TEST_F(Ads, UnansweredReadinessQuerySendsTheInterstitialToKidoz) {
  LogCapture log;
  // A missing method gives false, the same value as "not ready", so the request takes the Kidoz
  // path. The query itself is logged as an error and does not appear among the recorded calls.
  host->setMissing(kAdMobInter, "isInterstitialReady");
  TirvoAds::_isFirstAd = false;
  TirvoAds::showInterstitial(true);
  EXPECT_EQ(describeCalls(*host),
            (std::vector<std::string>{"KidozInterstitialAdsWrapper.showInterstitialAds (Z)V true"}));
  EXPECT_EQ(log.takeErrors().size(), 1u);
}

TEST_F(Ads, CrossInterstitialOnEvenRequestsOnly) {
  std::vector<size_t> callsAfter;
  for (int i = 0; i < 6; ++i) {
    TirvoAds::showCrossInterstitial();
    callsAfter.push_back(host->getCallCount());
  }
  // Running totals after each of the six requests. The total rises at the second, fourth and
  // sixth, while the counter goes up on the others too.
  EXPECT_EQ(callsAfter, (std::vector<size_t>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(TirvoAds::_crossInterstitialCounter, 6);
  for (const RecordingHost::Record& r : host->getCalls()) {
    EXPECT_EQ(r.classPath, kChartboost);
    EXPECT_EQ(r.method, "showCrossInterstitial");
    EXPECT_EQ(r.signature, "()V");
  }
}

TEST_F(Ads, BannerCallsPerServiceId) {
  struct Case {
    int id;
    const char* bannerClass;
  };
  const Case cases[] = {
      {0, kAdMobBanner}, {1, kVmaxBanner}, {2, kKidozBanner}, {3, kAdMobBanner}, {-1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    host = std::make_shared<RecordingHost>();
    setHostTransport(host);
    TirvoAds::_AdServiceID = c.id;
    TirvoAds::showBanner();
    EXPECT_TRUE(TirvoAds::_allowBanner);
    TirvoAds::hideBanner();
    EXPECT_FALSE(TirvoAds::_allowBanner);
    const std::vector<RecordingHost::Record> calls = host->getCalls();
    // For an id without a banner class the wanted flag still changes, as checked above, but the
    // host hears nothing.
    if (c.bannerClass == nullptr) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    // showBanner is always hide-then-show.
    ASSERT_EQ(calls.size(), 3u);
    // The first two calls come from showBanner and the third from the hideBanner that follows it.
    const char* methods[] = {"hideBanner", "showBanner", "hideBanner"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(calls[i].classPath, c.bannerClass);
      EXPECT_EQ(calls[i].method, methods[i]);
      EXPECT_EQ(calls[i].signature, "()V");
    }
  }
}

TEST_F(Ads, ListenerKeepsAnUnwantedBannerHidden) {
  struct Case {
    const char* what;
    void (*before)();
    void (*callback)();
    size_t extraHideCalls;
  };
  const Case cases[] = {
      {"loaded after hide", &TirvoAds::hideBanner, &TirvoAdsListener::onBannerLoaded, 1},
      {"loaded after show", &TirvoAds::showBanner, &TirvoAdsListener::onBannerLoaded, 0},
      {"failed after hide", &TirvoAds::hideBanner, &TirvoAdsListener::onBannerFailedToLoad, 1},
      {"failed after show", &TirvoAds::showBanner, &TirvoAdsListener::onBannerFailedToLoad, 0},
      {"interstitial shown", &TirvoAds::hideBanner, &TirvoAdsListener::onInterstitialShown, 0},
      {"interstitial dismissed", &TirvoAds::hideBanner, &TirvoAdsListener::onInterstitialDismissed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    // Drops the calls made by the preparing step, so that what remains was made by the callback.
    // showBanner alone would otherwise leave a hide and a show here.
    host->clearCalls();
    c.callback();
    const std::vector<RecordingHost::Record> calls = host->getCalls();
    ASSERT_EQ(calls.size(), c.extraHideCalls);
    for (const RecordingHost::Record& r : calls) {
      // The service id is left at its default of 3, whose banner class is AdMob's.
      EXPECT_EQ(r.classPath, kAdMobBanner);
      EXPECT_EQ(r.method, "hideBanner");
    }
  }
}

// A host that holds the main thread inside the "hideBanner" call of
// showBanner until the network thread is on its way with a banner report, so
// that the report reads "unwanted" just as showBanner is about to say
// "wanted" again: the two threads then race for the flag on every round.
class RacingHost final : public HostTransport {
 public:
  // The exchange stands last in the condition for a reason: a hideBanner from the network thread
  // fails the thread check first and so cannot use up the arming. Clearing it in the same step
  // holds the main thread at most once per round.
  HostStatus call(const HostCall& call, HostValue& result) override {
    result = std::monostate{};
    if (call.method == "hideBanner" && std::this_thread::get_id() == mainThread && armed.exchange(false)) {
      mainInHide.store(true);
      // Spinning, not yielding: the main thread must resume the moment the report starts.
      for (int spin = 1; !reportUnderWay.load(); ++spin) {
        if (spin % 4096 == 0) {
          std::this_thread::yield();
        }
      }
    }
    return HostStatus::Ok;
  }

  // Taken when the object is constructed, so the host must be created on the thread that will call
  // showBanner.
  std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> armed{false};
  std::atomic<bool> mainInHide{false};
  std::atomic<bool> reportUnderWay{false};
};

TEST_F(Ads, ABannerReportRacingWithShowBannerNeverUndoesIt) {
  auto racing = std::make_shared<RacingHost>();
  setHostTransport(racing);
  constexpr int kRounds = 200000;
  std::atomic<int> round{0};
  std::atomic<int> reported{0};
  // Waits for its round, then until the main thread is held inside hideBanner, and only then
  // releases it and sends the report. The captured references stay valid because the thread is
  // joined before the test ends.
  std::thread network([&] {
    for (int r = 1; r <= kRounds; ++r) {
      while (round.load() < r) {
        std::this_thread::yield();
      }
      for (int spin = 1; !racing->mainInHide.load(); ++spin) {
        if (spin % 4096 == 0) {
          std::this_thread::yield();
        }
      }
      racing->reportUnderWay.store(true);
      // A varying head start for the main thread, so that some rounds land
      // the report right on showBanner's own store.
      for (int spin = 0; spin < r % 97; ++spin) {
        // This fence emits no synchronization between threads. It keeps the compiler from removing
        // the otherwise empty delay loop, whose length runs from 0 to 96 steps.
        std::atomic_signal_fence(std::memory_order_seq_cst);
      }
      if (r % 2 == 0) {
        TirvoAdsListener::onBannerLoaded();
      } else {
        TirvoAdsListener::onBannerFailedToLoad();
      }
      // Stored after the callback has returned, so once the main thread sees this number the
      // report can no longer touch the flag.
      reported.store(r);
    }
  });
  int undone = 0;
  for (int r = 1; r <= kRounds; ++r) {
    // Comes before arming, so this hide passes straight through and leaves the banner unwanted.
    // Were the host armed already, the main thread would wait here for a report whose round has
    // not been announced.
    TirvoAds::hideBanner();
    racing->mainInHide.store(false);
    racing->reportUnderWay.store(false);
    racing->armed.store(true);
    // Published last: the network thread starts on this value and must find the three flags
    // already prepared for the new round.
    round.store(r);
    TirvoAds::showBanner();
    while (reported.load() < r) {
      std::this_thread::yield();
    }
    // Both sides have finished the round. showBanner was the game's last word, so a false flag
    // means the report overwrote it.
    undone += TirvoAds::_allowBanner.load() ? 0 : 1;
  }
  network.join();
  EXPECT_EQ(undone, 0) << "rounds of " << kRounds << " in which a report undid showBanner";
}

// The ad networks report on threads of their own while the game hides and
// shows the banner on the main thread; under ThreadSanitizer this must be clean.
TEST_F(Ads, CallbacksFromAnotherThreadRaceCleanlyWithTheMainThread) {
  std::atomic<bool> stop{false};
  std::thread network([&] {
    while (!stop.load()) {
      TirvoAdsListener::onBannerLoaded();
      TirvoAdsListener::onBannerFailedToLoad();
    }
  });
  for (int i = 0; i < 200; ++i) {
    TirvoAds::showBanner();
    TirvoAds::hideBanner();
  }
  stop = true;
  // Joining before the final check ensures that no late callback adds a call to the count below.
  network.join();
  // The game's last word was hide, so one more report must hide it again.
  host->clearCalls();
  TirvoAdsListener::onBannerLoaded();
  EXPECT_EQ(host->getCallCount(), 1u);
  EXPECT_FALSE(TirvoAds::_allowBanner);
}

}  // namespace
}  // namespace kavrolin::test
