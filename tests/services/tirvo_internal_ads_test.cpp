/*
 * Exercises the promo pictures TirvoInternalAds keeps in the writable folder's internal directory:
 * when a unit counts as loaded, when files are dropped and when a view ping goes out.
 * putUnitPicture delivers the bytes, and isAdLoaded then answers for that unit and, if it is
 * loaded, also triggers the ping. Without KAVROLIN_PROMO_SERVER the ping is only logged; one test
 * points it at a local recorder to see the request.
 */
#include "platform/tirvo_internal_ads.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/host_call.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "services/services_fixture.hpp"
#include "support/request_recorder.hpp"
#include "support/unit_pictures.hpp"

namespace {

class TirvoInternalAdsTest : public kavrolin::test::ServicesFixture {
 protected:
  // The order matters: init() clears the internal folder, so the private writable path must be set
  // first, and the host must already answer getPackageName for _packageName to be filled.
  void SetUp() override {
    ServicesFixture::SetUp();
    unsetenv("KAVROLIN_PROMO_SERVER");
    host = std::make_shared<kavrolin::RecordingHost>();
    host->setAnswer(kavrolin::host::kCreativeWrapper, "getPackageName", std::string("com.example.kavrolin"));
    kavrolin::setHostTransport(host);
    TirvoInternalAds::init();
  }
  void TearDown() override {
    // The environment outlives the test, so a server set by one would otherwise leak into the
    // next.
    unsetenv("KAVROLIN_PROMO_SERVER");
    kavrolin::setHostTransport(nullptr);
    ServicesFixture::TearDown();
  }
  std::shared_ptr<kavrolin::RecordingHost> host;
};

TEST_F(TirvoInternalAdsTest, StartsWithThePanelOfferedAndItsPackageName) {
  EXPECT_TRUE(TirvoInternalAds::shouldShowExitAds);
  EXPECT_FALSE(TirvoInternalAds::isShowingExitAds);
  EXPECT_EQ(TirvoInternalAds::_packageName, "com.example.kavrolin");
  EXPECT_EQ(TirvoInternalAds::_platform, "android");
  EXPECT_EQ(TirvoInternalAds::getAdImagePath(5), pw::FileUtils::getWritablePath() + "internal/unit5_ads.png");
}

TEST_F(TirvoInternalAdsTest, StartUpClearsTheCacheFolder) {
  ASSERT_TRUE(kavrolin::test::putUnitPicture(5, kavrolin::test::makePngBytes(20, 20)));
  addWritable("internal/TRVAds.json", 10);
  addWritable("keep.txt", 3);
  ASSERT_TRUE(TirvoInternalAds::isAdLoaded(5));
  // A second init() stands for the next start. Unit 5 was loaded just before, so its loss can only
  // come from this call.
  TirvoInternalAds::init();
  EXPECT_FALSE(pw::FileUtils::isDirectoryExist(pw::FileUtils::getWritablePath() + "internal"));
  EXPECT_FALSE(TirvoInternalAds::isAdLoaded(5));
  EXPECT_TRUE(pw::FileUtils::isFileExist(pw::FileUtils::getWritablePath() + "keep.txt"));
}

// A file on disk is not a picture: only one that decodes makes its unit loaded
// and sends the view ping; any other is removed and counts as a failed transfer.
TEST_F(TirvoInternalAdsTest, AUnitIsLoadedOnlyWhenItsPictureDecodes) {
  const std::string png = kavrolin::test::makePngBytes(30, 20);
  struct Case {
    const char* name;
    std::string bytes;  // "-": no file at all
    bool loaded;
  };
  // The cut PNG still begins with a valid signature, so checking the leading bytes alone would
  // wrongly accept it.
  const Case cases[] = {
      {"no file", "-", false},
      {"empty file", "", false},
      {"five bytes", "\x89PNG\r", false},
      {"a server's error page", "<html><body>502 Bad Gateway</body></html>", false},
      {"a PNG cut short", png.substr(0, png.size() / 2), false},
      {"a picture", png, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(pw::FileUtils::getWritablePath() + "internal");
    // The flag is static and failing rows leave it set, while the good row expects it false.
    TirvoInternalAds::_isFailedDownload = false;
    // With no file there is no transfer to fail, unlike the empty file, which is delivered and
    // rejected.
    if (c.bytes != "-") {
      EXPECT_EQ(kavrolin::test::putUnitPicture(5, c.bytes), c.loaded);
      // A picture that will not show is a failed one: the timer fetches the feed again.
      EXPECT_EQ(TirvoInternalAds::_isFailedDownload, !c.loaded);
      EXPECT_EQ(pw::FileUtils::isFileExist(TirvoInternalAds::getAdImagePath(5)), c.loaded);
    }
    clearLog();
    EXPECT_EQ(TirvoInternalAds::isAdLoaded(5), c.loaded);
    // Offline: a loaded unit's view ping is only logged.
    EXPECT_EQ(countLog("offline, no view ping for unit 5"), c.loaded ? 1u : 0u);
    EXPECT_FALSE(TirvoInternalAds::isAdLoaded(6));
  }
}

TEST_F(TirvoInternalAdsTest, LoadedUnitsSendTheirViewPingToTheConfiguredServer) {
  kavrolin::test::RequestRecorder server;
  // Set after SetUp has run init(), so the address is looked up later than start-up.
  setenv("KAVROLIN_PROMO_SERVER", server.origin().c_str(), 1);  // no trailing '/': one is added
  ASSERT_TRUE(kavrolin::test::putUnitPicture(6, kavrolin::test::makePngBytes(8, 8)));
  // Unit 5 has no picture, so asking for it must add no request: the recorder sees unit 6 alone.
  EXPECT_FALSE(TirvoInternalAds::isAdLoaded(5));
  EXPECT_TRUE(TirvoInternalAds::isAdLoaded(6));
  EXPECT_EQ(server.waitForPaths(1),
            std::vector<std::string>{"/cross/v1/ads_view/6/com.example.kavrolin/android"});
  EXPECT_EQ(countLog("offline"), 0u);
}

}  // namespace
