#pragma once
// The maker's cross-promotion: which unit pictures are on disk, where they
// live in the writable folder, the view ping sent when one is shown, and the
// state of the menu's exit panel. A class of static members only.
// NOTE: the feed itself (transfer, parsing, retry timer) and the panels are
// not here yet; init records the app's identity and clears the cache folder.

#include <string>

namespace kavrolin {

// What TirvoInternalAds keeps between calls, at its start-of-run values.
struct TirvoInternalAdsState {
  bool shouldShowExitAds = true;
  bool isShowingExitAds = false;
  std::string packageName;
  std::string platform;
};

}  // namespace kavrolin

class TirvoInternalAds {
  static inline kavrolin::TirvoInternalAdsState _state;

 public:
  TirvoInternalAds() = delete;

  /// The next back press on the menu may offer the exit panel. Main thread only.
  static inline bool& shouldShowExitAds = _state.shouldShowExitAds;
  /// The exit panel is on screen. Main thread only.
  static inline bool& isShowingExitAds = _state.isShowingExitAds;

  /// The app's package name, from the host layer at init.
  static inline std::string& _packageName = _state.packageName;
  /// The platform name used in the server's paths.
  static inline std::string& _platform = _state.platform;
  /// Every value above back at its start-of-run value.
  static void resetState() { _state = kavrolin::TirvoInternalAdsState{}; }

  /// Start-up of the promotion feed (package name, platform, an emptied "internal/" folder); called once at
  /// start-up.
  static void init();

  /// True when the picture of unit id is on disk with at least one byte; then also sends its view ping.
  [[nodiscard]] static bool isAdLoaded(int id);
  /// Sends the view ping of unit id (nothing, and a log line, when offline).
  static void registerImpression(int id);
  /// Writable folder + "internal/unit<id>_ads.png".
  [[nodiscard]] static std::string getAdImagePath(int id);
  /// The promotion server's base address (setting KAVROLIN_PROMO_SERVER) ending in '/'; empty means offline.
  [[nodiscard]] static std::string getServerAddress();

  static void setPackageName(const std::string& name) { _packageName = name; }
  static void setPlatformName(const std::string& name) { _platform = name; }
};
