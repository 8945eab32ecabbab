// The promotion feed against the promo server on a free loopback port: the
// transfers, the cache on disk, the retry timer, and feeds that are wrong.

#include "platform/tirvo_internal_ads.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "promo_server.hpp"
#include "support/game_harness.hpp"
#include "support/request_recorder.hpp"
#include "support/unit_pictures.hpp"

namespace kavrolin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// SetUp makes the scripted host give this as the package name, so it turns up again in the feed
// path, the click addresses and the server's lastPackage.
constexpr const char* kPackage = "com.tirvostudio.kavrolin";

// Keeps the list's order and repeats, so comparing with {1, 2, 3, 5, 6} also fails on a doubled or
// reordered unit.
std::vector<int> idsOf(const std::vector<AdsStruct>& units) {
  std::vector<int> ids;
  for (const AdsStruct& unit : units) {
    ids.push_back(unit.idUnit);
  }
  return ids;
}

// Binary mode keeps picture bytes unchanged for comparison. A file that cannot be opened reads as
// an empty string, the same as an empty file.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A copy of the sample folder the test may change, served on a free port, and
// the game pointed at it.
class PromoFeedFlow : public testing::Test {
 protected:
  void SetUp() override {
    // The served folder lies above the writable path, so the walk over the writable path in
    // PromoBadFeed does not meet the server's own files.
    folder = fs::path(harness.getWritablePath()).parent_path().parent_path() / "promo";
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(PROMO_SAMPLE_FOLDER)) {
      fs::copy(entry.path(), folder / entry.path().filename(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    server = std::make_unique<promo::PromoServer>(promo::ServerOptions{.folder = folder.string()});
    ASSERT_TRUE(server->start());
    // Set after start(), once the server is up on its port. The address ends in a slash: the tests
    // append "pictures/" or "cross/v1/" to it directly.
    setenv("KAVROLIN_PROMO_SERVER", server->getAddress().c_str(), 1);
    // Must be in place before init(), which builds the request address from this answer. A test
    // that needs another name sets it again first.
    harness.host().setAnswer(host::kCreativeWrapper, "getPackageName", std::string(kPackage));
  }
  // The feed's state is static and would carry over into the next test, so it is reset here, while
  // the server still exists. The variable goes too, since it belongs to the whole process.
  void TearDown() override {
    TirvoInternalAds::resetState();
    unsetenv("KAVROLIN_PROMO_SERVER");
    server.reset();
  }

  // Replaces the copied feed. The temporary stream closes at the end of the statement, so the file
  // is complete before a following init() asks for it.
  void writeFeed(const std::string& text) { std::ofstream(folder / "feed.json", std::ios::binary) << text; }

  // Game ticks in real time until done() or the wait is over.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds wait = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + wait;
    // The condition is asked before the clock, so one that already holds returns true without a
    // tick, even with a wait of zero. False means the time ran out.
    while (!done()) {
      if (std::chrono::steady_clock::now() >= until) {
        return false;
      }
      // The tick lets the game take in finished work on this thread; the short sleep gives the
      // transfer, timer and server threads real time to get on.
      harness.stepTicks(1);
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  // The condition never holds, so this ticks for the whole span. It is used to show that nothing
  // further happens, where there is no event to wait for.
  void runFor(std::chrono::milliseconds span) {
    (void)runUntil([] { return false; }, span);
  }
  // True as well when no transfer has begun yet, so the tests join it with a second condition that
  // shows the work has got somewhere.
  [[nodiscard]] bool transfersIdle() const {
    for (bool busy : TirvoInternalAds::_isDownloading) {
      if (busy) {
        return false;
      }
    }
    return true;
  }
  // Counts lines, not occurrences: a line holding the text twice adds one.
  [[nodiscard]] size_t countLogContaining(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : harness.getLog()) {
      n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
  }
  // Takes the cache folder from the path of unit 0's picture; just the parent is used, so no such
  // unit need exist. An empty name gives the folder itself.
  static fs::path cached(const std::string& name) {
    return fs::path(TirvoInternalAds::getAdImagePath(0)).parent_path() / name;
  }

  // Declared first, so it is built before SetUp asks it for the writable path and destroyed after
  // the server.
  GameHarness harness{{.loadPacks = false}};
  fs::path folder;
  std::unique_ptr<promo::PromoServer> server;
};

TEST_F(PromoFeedFlow, ThreeIconAndTwoExitUnitsGiveFiveEntriesAndFivePicturesNamedAfterTheirIds) {
  // A stale cache from an earlier run is gone before anything is fetched.
  fs::create_directories(cached(""));
  std::ofstream(cached("unit9_ads.png")) << "old";
  TirvoInternalAds::init();
  EXPECT_FALSE(fs::exists(cached("unit9_ads.png")));
  // Five entries show that the feed was parsed, but the pictures come afterwards; without the idle
  // check the files compared below could still be missing or partial.
  ASSERT_TRUE(runUntil([&] { return TirvoInternalAds::adsVector.size() == 5 && transfersIdle(); }));

  EXPECT_EQ(idsOf(TirvoInternalAds::adsVector), (std::vector<int>{1, 2, 3, 5, 6}));
  // In feed order, not by id: there is no unit 4, so index 3 is unit 5 and index 4 is unit 6.
  const char* sources[] = {"unit_icon_rambu.png", "unit_icon_hewan.png", "unit_icon_angka.png",
                           "unit_exit_id.png", "unit_exit_en.png"};
  for (size_t i = 0; i < 5; ++i) {
    const AdsStruct& unit = TirvoInternalAds::adsVector[i];
    SCOPED_TRACE(unit.idUnit);
    EXPECT_EQ(unit.unitKind, i < 3 ? kUnitIcon : kUnitExit);
    EXPECT_TRUE(unit.clickable);  // unit 3 has no "clickable": clickable all the same
    EXPECT_EQ(unit.urlImage, server->getAddress() + "pictures/" + sources[i]);
    // The cached name comes from the id, not from the address: unit 5 is fetched as
    // unit_exit_id.png and stored as unit5_ads.png.
    const fs::path file = cached("unit" + std::to_string(unit.idUnit) + "_ads.png");
    EXPECT_EQ(readAll(file), readAll(folder / sources[i]));
    EXPECT_EQ(server->getCounts().pictureRequests[sources[i]], 1);
  }
  EXPECT_TRUE(fs::exists(cached("TRVAds.json")));
  EXPECT_EQ(TirvoInternalAds::getAdTitleID(), "Game seru lainnya");
  EXPECT_EQ(TirvoInternalAds::getAdDescriptionEN(), "Play and learn with Dulbo");
  const promo::ServerCounts counts = server->getCounts();
  EXPECT_EQ(counts.feedRequests, 1);
  EXPECT_EQ(counts.lastPackage, kPackage);
  EXPECT_FALSE(TirvoInternalAds::_isFailedDownload);
  EXPECT_EQ(TirvoInternalAds::getAdClickURL(5),
            server->getAddress() + "cross/v1/ads_click/5/" + kPackage + "/android");
}

TEST_F(PromoFeedFlow, APictureThatFailsMakesTheNextTickFetchTheFeedAgainAndTheListHoldsEachUnitOnce) {
  // Renaming takes one picture away from the server while the feed and the other four stay
  // available, so a single failed picture must be enough to set the flag.
  fs::rename(folder / "unit_icon_hewan.png", folder / "held_back");
  TirvoInternalAds::init();
  ASSERT_TRUE(runUntil([] { return TirvoInternalAds::_isFailedDownload; }));
  EXPECT_FALSE(fs::exists(cached("unit2_ads.png")));
  EXPECT_EQ(server->getCounts().feedRequests, 1);
  // The 25-second timer stands in at a tenth of a second.
  TirvoInternalAds::downloadFailScheduler([] { TirvoInternalAds::retryDownload(); }, 100);
  // The picture is back before the game is ticked again, so the first retry finds it. That is why
  // exactly two feed requests are expected below.
  fs::rename(folder / "held_back", folder / "unit_icon_hewan.png");
  ASSERT_TRUE(runUntil([&] { return fs::exists(cached("unit2_ads.png")) && transfersIdle(); }));
  EXPECT_EQ(server->getCounts().feedRequests, 2);
  // The second feed replaces the list; appending would leave ten entries.
  EXPECT_EQ(idsOf(TirvoInternalAds::adsVector), (std::vector<int>{1, 2, 3, 5, 6}));
  EXPECT_EQ(server->getCounts().pictureRequests["unit_icon_rambu.png"], 2);  // every picture again
  // With nothing failed, later ticks fetch nothing.
  runFor(400ms);
  EXPECT_EQ(server->getCounts().feedRequests, 2);
}

TEST_F(PromoFeedFlow, AFeedThatCannotBeFetchedIsFetchedOncePerTickUntilItComes) {
  fs::rename(folder / "feed.json", folder / "held_back");
  TirvoInternalAds::init();
  ASSERT_TRUE(runUntil([] { return TirvoInternalAds::_isFailedDownload; }));
  TirvoInternalAds::downloadFailScheduler([] { TirvoInternalAds::retryDownload(); }, 150);
  // One request comes from init(), so three mean that at least two timer ticks fetched again while
  // the feed was still missing.
  ASSERT_TRUE(runUntil([&] { return server->getCounts().feedRequests >= 3; }));
  EXPECT_TRUE(TirvoInternalAds::adsVector.empty());
  fs::rename(folder / "held_back", folder / "feed.json");
  ASSERT_TRUE(runUntil([&] { return TirvoInternalAds::adsVector.size() == 5; }));
}

// One feed body with its expected outcome. The name becomes the test's suffix, so it must be
// unique and made of letters, digits or underscores. logLine is a fragment matched within a log
// line.
struct BadFeed {
  const char* name;
  std::string text;
  std::vector<int> ids;  // what the list holds afterwards
  const char* logLine;   // the one line that tells why
};

class PromoBadFeed : public PromoFeedFlow, public testing::WithParamInterface<BadFeed> {};

// A feed that arrives but cannot be used is not a failed transfer: the flag stays false, so timer
// ticks must not ask for it again. A missing feed or picture does cause a retry.
TEST_P(PromoBadFeed, LeavesTheGameRunningWithOneLogLineAndNoRetry) {
  const BadFeed& c = GetParam();
  writeFeed(c.text);
  TirvoInternalAds::init();
  TirvoInternalAds::downloadFailScheduler([] { TirvoInternalAds::retryDownload(); }, 100);
  ASSERT_TRUE(runUntil([&] { return countLogContaining(c.logLine) > 0 && transfersIdle(); }));
  // Long enough for about four ticks at 100 ms; a retry would show up as a second feed request or
  // a repeated log line.
  runFor(400ms);  // some ticks of the timer
  EXPECT_EQ(countLogContaining(c.logLine), 1u);
  EXPECT_EQ(idsOf(TirvoInternalAds::adsVector), c.ids);
  EXPECT_EQ(server->getCounts().feedRequests, 1);
  EXPECT_FALSE(TirvoInternalAds::_isFailedDownload);
  // Nothing was written outside the cache folder.
  for (const auto& entry : fs::recursive_directory_iterator(harness.getWritablePath())) {
    // Files may lie under a path containing "/internal" or be the UserDefault store. Directories
    // pass anywhere, because the recursive walk lists them too.
    const std::string path = entry.path().string();
    EXPECT_TRUE(path.find("/internal") != std::string::npos ||
                path.find("UserDefault") != std::string::npos || entry.is_directory())
        << path;
  }
  harness.stepTicks(10);
}

// In PathAndFractionIds the text id and 2.5 are dropped, giving the count of 2, and 7 stays.
// TenMegabytes is valid JSON followed by 10 << 20 = 10,485,760 spaces, so its size sets it apart,
// not its syntax.
INSTANTIATE_TEST_SUITE_P(
    Feeds, PromoBadFeed,
    testing::Values(
        BadFeed{"NotJson", "<html>gateway error</html>", {}, "the promotion feed is not JSON"},
        BadFeed{"Empty", "", {}, "the promotion feed is not JSON"},
        BadFeed{
            "PathAndFractionIds",
            R"({"ads":[{"id_unit":"../../../settings","name_unit":"icon","url_image":"{server}pictures/unit_icon_angka.png"},
                           {"id_unit":2.5,"name_unit":"icon"},
                           {"id_unit":7,"name_unit":"icon_ok"}]})",
            {7},
            "2 unit(s) without a whole-number id_unit"},
        BadFeed{"TenMegabytes", R"({"ads":[]})" + std::string(size_t{10} << 20, ' '), {}, "ads_request"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PromoFeedFlow, AFeedFetchedAgainDoesNotRepeatItsWarning) {
  // Id "x" causes the warning, while unit 4 is kept but its picture does not exist. That failure
  // keeps the retries coming, so the same feed is parsed repeatedly and the warning must still
  // appear once.
  writeFeed(R"({"ads":[{"id_unit":"x"},{"id_unit":4,"url_image":"{server}pictures/missing.png"}]})");
  TirvoInternalAds::init();
  TirvoInternalAds::downloadFailScheduler([] { TirvoInternalAds::retryDownload(); }, 100);
  ASSERT_TRUE(runUntil([&] { return server->getCounts().feedRequests >= 3; }));
  EXPECT_EQ(countLogContaining("1 unit(s) without a whole-number id_unit"), 1u);
  EXPECT_EQ(idsOf(TirvoInternalAds::adsVector), std::vector<int>{4});
}

// The same server carries the more-apps and store pages of its folder's "web" folder, beside the feed.
TEST_F(PromoFeedFlow, TheServerAlsoServesTheMoreAppsAndStorePages) {
  // Drops the trailing slash, as the client wants scheme, host and port and the paths below begin
  // with their own slash.
  httplib::Client client(server->getAddress().substr(0, server->getAddress().size() - 1));
  for (const char* page :
       {"/brand/quorvi", "/brand/quorviandfriends", "/com.tirvostudio.kavrolin/android", "/style.css"}) {
    const httplib::Result answer = client.Get(page);
    // The result is empty when no answer came at all, so this must stop the test before the status
    // or body is read.
    ASSERT_TRUE(answer) << page;
    EXPECT_EQ(answer->status, 200) << page;
    EXPECT_FALSE(answer->body.empty()) << page;
  }
  const httplib::Result feed = client.Get(std::string("/cross/v1/ads_request/") + kPackage + "/android");
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->status, 200);
  // init() is not called here, so the one request counted is the one just made; the four page
  // requests do not count as feed requests.
  EXPECT_EQ(server->getCounts().feedRequests, 1);
}

TEST_F(PromoFeedFlow, TheLastUnitOfADoubledIdIsTheOneFound) {
  // Parsed straight from memory, without a transfer. Id 4 stands at indexes 0 and 2 with different
  // clickable values, so the result shows which of the two is used.
  TirvoInternalAds::_jsonData =
      R"({"ads":[{"id_unit":4,"clickable":0},{"id_unit":8},{"id_unit":4,"clickable":1},{"id_unit":9,"clickable":0}]})";
  TirvoInternalAds::parseAds();
  EXPECT_EQ(TirvoInternalAds::getAdIdxByID(4), 2);
  EXPECT_EQ(TirvoInternalAds::getAdIdxByID(8), 1);
  // An unknown id gives 0, which is also the first unit's index, so the result alone does not tell
  // whether the unit was found.
  EXPECT_EQ(TirvoInternalAds::getAdIdxByID(77), 0);
  EXPECT_TRUE(TirvoInternalAds::isAdClickable(4));  // the later unit decides
  EXPECT_FALSE(TirvoInternalAds::isAdClickable(9));
  // A non-clickable unit opens nothing; a clickable one opens its click address in the browser.
  const fs::path opened = fs::path(harness.getWritablePath()) / "opened.txt";
  const fs::path script = fs::path(harness.getWritablePath()) / "opener.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  setenv("PW_URL_OPENER", script.c_str(), 1);
  // init() is not run in this test, so the name that goes into the click address is set by hand.
  TirvoInternalAds::_packageName = kPackage;
  TirvoInternalAds::openAd(9);
  TirvoInternalAds::openAd(8);
  // The shell creates the file before printf writes to it, so existence alone could let the test
  // read an empty file.
  ASSERT_TRUE(runUntil([&] { return fs::exists(opened) && !readAll(opened).empty(); }, 3000ms));
  runFor(100ms);
  unsetenv("PW_URL_OPENER");
  EXPECT_EQ(readAll(opened), server->getAddress() + "cross/v1/ads_click/8/" + kPackage + "/android\n");
}

TEST_F(PromoFeedFlow, PingsReachTheServerForDecodedPicturesOnly) {
  // Unit 5 gets a real 16 by 16 PNG, unit 6 three bytes that do not decode, and unit 1 no file,
  // which covers the three answers of isAdLoaded below.
  ASSERT_TRUE(putUnitPicture(5, makePngBytes(16, 16)));
  EXPECT_FALSE(putUnitPicture(6, "png"));
  TirvoInternalAds::_packageName = kPackage;
  EXPECT_TRUE(TirvoInternalAds::isAdLoaded(5));
  EXPECT_FALSE(TirvoInternalAds::isAdLoaded(6));  // a file, but no picture
  EXPECT_FALSE(TirvoInternalAds::isAdLoaded(1));
  ASSERT_TRUE(runUntil([&] { return server->getCounts().views[5] == 1; }));
  // Leaves time for a wrongly sent ping to arrive. The exact map then shows that units 6 and 1
  // sent none and that unit 5 was counted once.
  runFor(200ms);
  EXPECT_EQ(server->getCounts().views, (std::map<int, int>{{5, 1}}));
}

TEST_F(PromoFeedFlow, APackageNameCannotChangeThePathsItIsPartOf) {
  harness.host().setAnswer(host::kCreativeWrapper, "getPackageName", std::string("../x?y=1/z"));
  // A feed without units, so no pictures are fetched and the test is about the addresses alone.
  writeFeed("{}");
  TirvoInternalAds::init();
  EXPECT_EQ(TirvoInternalAds::_requestURL,
            server->getAddress() + "cross/v1/ads_request/..%2Fx%3Fy%3D1%2Fz/android");
  EXPECT_EQ(TirvoInternalAds::getAdClickURL(3),
            server->getAddress() + "cross/v1/ads_click/3/..%2Fx%3Fy%3D1%2Fz/android");
}

// The package name is one path segment of the feed, view and click addresses
// whatever the host says: "." and ".." (which a server or proxy would resolve
// into the folder above) and the characters that end a segment are escaped.
TEST(PromoAddresses, APackageNameStaysOneSegmentOfEveryAddress) {
  struct Case {
    const char* package;
    const char* segment;
  };
  // Dots are escaped just when the whole name is "." or "..". Three dots have no special meaning
  // in a path, and in "../x?y=1/z" the escaped slash already keeps the name in one segment.
  const Case cases[] = {
      {"com.tirvostudio.kavrolin", "com.tirvostudio.kavrolin"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"...", "..."},
      {"../x?y=1/z", "..%2Fx%3Fy%3D1%2Fz"},
      {"a b#c", "a%20b%23c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("package \"") + c.package + "\"");
    kavrolin::test::RequestRecorder server;
    // The recorder's origin has no trailing slash, so one is added here. The variable is set
    // before init() builds its addresses.
    setenv("KAVROLIN_PROMO_SERVER", (server.origin() + "/").c_str(), 1);
    GameHarness harness({.loadPacks = false});
    harness.host().setAnswer(host::kCreativeWrapper, "getPackageName", std::string(c.package));
    TirvoInternalAds::init();
    const std::string segment = c.segment;
    EXPECT_EQ(TirvoInternalAds::_requestURL,
              server.origin() + "/cross/v1/ads_request/" + segment + "/android");
    // Checks the target the server received, not just the string built, since an address could
    // still be altered on its way through the HTTP client.
    EXPECT_TRUE(server.waitForTarget("/cross/v1/ads_request/" + segment + "/android"))
        << testing::PrintToString(server.targets());
    EXPECT_EQ(TirvoInternalAds::getAdClickURL(3),
              server.origin() + "/cross/v1/ads_click/3/" + segment + "/android");
    ASSERT_TRUE(putUnitPicture(6, makePngBytes(8, 8)));
    // Asking whether the picture is loaded is also what sends the view ping awaited next.
    ASSERT_TRUE(TirvoInternalAds::isAdLoaded(6));
    EXPECT_TRUE(server.waitForTarget("/cross/v1/ads_view/6/" + segment + "/android"))
        << testing::PrintToString(server.targets());
    // The feed's transfer ends before its folder goes with the harness.
    for (int tick = 0; tick < 5000 && TirvoInternalAds::_isDownloading[0]; ++tick) {
      harness.stepTicks(1);
      std::this_thread::sleep_for(1ms);
    }
    TirvoInternalAds::resetState();
    unsetenv("KAVROLIN_PROMO_SERVER");
  }
}

// Does not use the fixture, whose SetUp would start a server and set the variable.
TEST(PromoFeedOffline, WithoutAServerNothingIsSentAndNoTimerRuns) {
  unsetenv("KAVROLIN_PROMO_SERVER");
  GameHarness harness({.loadPacks = false});
  TirvoInternalAds::init();
  EXPECT_TRUE(TirvoInternalAds::_requestURL.empty());
  EXPECT_EQ(harness.countLog("no promotion server set"), 1u);
  harness.stepTicks(5);
  EXPECT_TRUE(TirvoInternalAds::adsVector.empty());
  // Without a server address the click address is empty, not a path lacking its host.
  EXPECT_EQ(TirvoInternalAds::getAdClickURL(5), "");
}

}  // namespace
}  // namespace kavrolin::test
