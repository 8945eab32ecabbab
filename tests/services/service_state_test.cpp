// Each service's statics come back to their start-of-run values through its
// own reset, so a new value joins the reset by being declared in its state.
#include <gtest/gtest.h>

#include "engine/core/types.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/tirvo_internal_ads.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

namespace {

// Every value is first moved away from its start value, so a reset that skipped one would show:
// resultsScore would still read 120 and not 0.
TEST(ServiceStateTest, GlobalVarResetBringsBackGeometryLanguageAndHandOver) {
  GlobalVar::winSize = {1366.0f, 768.0f};
  GlobalVar::relativeSize = {171.0f, 0.0f};
  GlobalVar::language = 1;
  GlobalVar::resultsGame = 3;
  GlobalVar::resultsScore = 120;
  GlobalVar::resultsStar = 2;
  GlobalVar::resetState();
  EXPECT_EQ(GlobalVar::winSize, pw::Size());
  EXPECT_EQ(GlobalVar::relativeSize, pw::Vec2());
  EXPECT_EQ(GlobalVar::language, 0);
  EXPECT_EQ(GlobalVar::resultsGame, 0);
  EXPECT_EQ(GlobalVar::resultsScore, 0);
  EXPECT_EQ(GlobalVar::resultsStar, 0);
}

TEST(ServiceStateTest, AudioResetBringsBackTheFadeAndTheVoiceFallback) {
  // The two volumes restart at 1.0, while the step size and the step count restart at 0. All five
  // are set to something else first, so none can pass by chance.
  TirvoAudio::_autoLanguage = false;
  TirvoAudio::targetVolume = 0.25f;
  TirvoAudio::volumeNow = 0.5f;
  TirvoAudio::difPerUpdate = 0.1f;
  TirvoAudio::totalUpdate = 7;
  TirvoAudio::resetState();
  EXPECT_TRUE(TirvoAudio::_autoLanguage);
  EXPECT_EQ(TirvoAudio::targetVolume, 1.0f);
  EXPECT_EQ(TirvoAudio::volumeNow, 1.0f);
  EXPECT_EQ(TirvoAudio::difPerUpdate, 0.0f);
  EXPECT_EQ(TirvoAudio::totalUpdate, 0);
}

TEST(ServiceStateTest, ResAdsAndPromotionResetsBringBackTheirStartValues) {
  TirvoRes::mode = 2;
  TirvoAds::_AdServiceID = 1;
  TirvoAds::_isFirstAd = false;
  TirvoAds::_allowBanner = false;
  TirvoAds::_crossInterstitialCounter = 5;
  TirvoInternalAds::shouldShowExitAds = false;
  TirvoInternalAds::isShowingExitAds = true;
  // The two names go in through setters, but the checks below read the fields behind them, which
  // must be empty again.
  TirvoInternalAds::setPackageName("com.example");
  TirvoInternalAds::setPlatformName("android");
  // All three resets run before the first check, so the checks show their joint result and not
  // which class restored which value.
  TirvoRes::resetState();
  TirvoAds::resetState();
  TirvoInternalAds::resetState();
  EXPECT_EQ(TirvoRes::mode, 1);
  EXPECT_EQ(TirvoAds::_AdServiceID, KAVROLIN_AD_SERVICE_ID);
  EXPECT_TRUE(TirvoAds::_isFirstAd);
  // The flag is read out through load() so that the macro tests a plain value.
  EXPECT_TRUE(TirvoAds::_allowBanner.load());
  EXPECT_EQ(TirvoAds::_crossInterstitialCounter, 0);
  EXPECT_TRUE(TirvoInternalAds::shouldShowExitAds);
  EXPECT_FALSE(TirvoInternalAds::isShowingExitAds);
  EXPECT_TRUE(TirvoInternalAds::_packageName.empty());
  EXPECT_TRUE(TirvoInternalAds::_platform.empty());
}

}  // namespace
