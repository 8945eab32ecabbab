/*
 * Passes ad requests on to the host's wrapper classes, chosen by _AdServiceID; an unknown id makes
 * no banner or service interstitial call. The banner methods also keep _allowBanner in step with
 * the last request, and two counters of state decide which interstitial requests are let through.
 */
#include "platform/tirvo_ads.hpp"

#include "platform/host_call.hpp"
#include "platform/host_classes.hpp"

using namespace kavrolin;
using namespace kavrolin::host;

namespace {

// The banner class of the service id, or null for an unknown id.
const char* bannerClass(int serviceId) {
  // Ids 0 and 3 share a banner class; they differ only in showInterstitial, where 3 can fall back
  // to Kidoz.
  switch (serviceId) {
    case 0:
      return kAdMobBannerWrapper;
    case 1:
      return kVmaxBannerWrapperNoAPI;
    case 2:
      return kKidozBannerWrapper;
    case 3:
      return kAdMobBannerWrapper;
    default:
      return nullptr;
  }
}

}  // namespace

void TirvoAds::hideBanner() {
  _allowBanner.store(false);
  hideBannerOnHost();
}

void TirvoAds::hideBannerOnHost() {
  if (const char* banner = bannerClass(_AdServiceID)) {
    hostCallVoid(banner, "hideBanner");
  }
}

void TirvoAds::showBanner() {
  // hideBanner clears _allowBanner, so the flag must be set after this call, not before.
  hideBanner();
  _allowBanner.store(true);
  if (const char* banner = bannerClass(_AdServiceID)) {
    hostCallVoid(banner, "showBanner");
  }
}

void TirvoAds::showInterstitial(bool flag) {
  // The first request is used up without an ad, whatever the service id.
  if (_isFirstAd) {
    _isFirstAd = false;
    return;
  }
  switch (_AdServiceID) {
    case 0:
      hostCallVoid(kAdMobInterstitialAdsWrapper, "showInterstitialAds", {flag});
      break;
    case 1:
      hostCallVoid(kVmaxInterstitialWrapper, "showInterstitial");
      break;
    case 2:
      hostCallVoid(kKidozInterstitialAdsWrapper, "showInterstitialAds", {flag});
      break;
    case 3:
      // A readiness query the host cannot answer counts as not ready.
      if (hostCallBool(kAdMobInterstitialAdsWrapper, "isInterstitialReady")) {
        hostCallVoid(kAdMobInterstitialAdsWrapper, "showInterstitialAds", {flag});
      } else {
        hostCallVoid(kKidozInterstitialAdsWrapper, "showInterstitialAds", {flag});
      }
      break;
    default:
      break;
  }
}

void TirvoAds::showCrossInterstitial() {
  const int n = _crossInterstitialCounter;
  // Odd counts show the ad: 0 passes silently, 1 shows, 2 is silent, 3 shows.
  if (n > 0 && n % 2 == 1) {
    hostCallVoid(kChartboostWrapper, "showCrossInterstitial");
  }
  _crossInterstitialCounter = n + 1;
}
