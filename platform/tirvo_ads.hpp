#pragma once
// The one place through which scenes show and hide the ad banner and ask for
// interstitials. The ad service id picks the host wrappers.

#include <atomic>
#include <memory>

namespace kavrolin {

// What TirvoAds keeps between calls, at its start-of-run values.
struct TirvoAdsState {
  int adServiceId = KAVROLIN_AD_SERVICE_ID;
  bool isFirstAd = true;
  std::atomic<bool> allowBanner{true};
  int crossInterstitialCounter = 0;
};

}  // namespace kavrolin

class TirvoAds {
  static inline kavrolin::TirvoAdsState _state;

 public:
  TirvoAds() = delete;

  /// Which network serves banners and interstitials; a build setting (tests may change it).
  /// The name is the one the ad tables and the host side use, leading underscore and all.
  static inline int& _AdServiceID = _state.adServiceId;  // NOLINT(bugprone-reserved-identifier)
  /// The next interstitial request is the run's first and is swallowed. Main thread only.
  static inline bool& _isFirstAd = _state.isFirstAd;
  /// The game wants a banner on screen; read and cleared from host threads too.
  static inline std::atomic<bool>& _allowBanner = _state.allowBanner;
  /// Cross-promotion interstitial requests so far. Main thread only.
  static inline int& _crossInterstitialCounter = _state.crossInterstitialCounter;
  /// Every value above back at its start-of-run value. The atomic cannot be copied, so the state is made
  /// anew in place (the references above still name it); no host thread may be using it meanwhile.
  static void resetState() {
    std::destroy_at(&_state);
    std::construct_at(&_state);
  }

  /// Marks the banner unwanted and hides it; safe from any thread.
  static void hideBanner();
  /// Hides the banner on the host without touching _allowBanner: the ad callbacks' way, so that a report
  /// racing with showBanner on the main thread cannot undo what the game wants. Safe from any thread.
  static void hideBannerOnHost();
  /// Hides, then marks the banner wanted and shows it.
  static void showBanner();
  /// Shows an interstitial, except on the first request of the run.
  static void showInterstitial(bool flag);
  /// Shows the cross-promotion interstitial on every second request.
  static void showCrossInterstitial();
};
