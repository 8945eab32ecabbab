#include "platform/tirvo_ads_listener.hpp"

#include "platform/tirvo_ads.hpp"

void TirvoAdsListener::onInterstitialShown() {}

void TirvoAdsListener::onInterstitialDismissed() {}

void TirvoAdsListener::onBannerLoaded() {
  if (!TirvoAds::_allowBanner.load()) TirvoAds::hideBanner();
}

void TirvoAdsListener::onBannerFailedToLoad() {
  if (!TirvoAds::_allowBanner.load()) TirvoAds::hideBanner();
}
