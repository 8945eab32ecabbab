#include "platform/tirvo_ads_listener.hpp"

#include "platform/tirvo_ads.hpp"

void TirvoAdsListener::onInterstitialShown() {}

void TirvoAdsListener::onInterstitialDismissed() {}

// NOTE: only the host call, never the flag: a report that read "unwanted"
// just before showBanner set it again must not store false over it.
void TirvoAdsListener::onBannerLoaded() {
  if (!TirvoAds::_allowBanner.load()) {
    TirvoAds::hideBannerOnHost();
  }
}

void TirvoAdsListener::onBannerFailedToLoad() {
  if (!TirvoAds::_allowBanner.load()) {
    TirvoAds::hideBannerOnHost();
  }
}
