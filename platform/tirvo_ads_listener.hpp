#pragma once
// Receives the ad networks' callbacks, on whichever thread the host uses,
// and keeps a banner the game does not want hidden.

class TirvoAdsListener {
 public:
  TirvoAdsListener() = delete;
  /// An interstitial came on screen; the game takes no action.
  static void onInterstitialShown();
  /// An interstitial was closed; the game takes no action.
  static void onInterstitialDismissed();
  /// A banner finished loading: hidden again at once when the game does not want one.
  static void onBannerLoaded();
  /// A banner failed to load: hidden when the game does not want one.
  static void onBannerFailedToLoad();
};
