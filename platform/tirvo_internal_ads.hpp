#pragma once
// The maker's cross-promotion: the feed of promotion units fetched at start-up
// from the promotion server, its cache in the writable folder's "internal/",
// the retry timer that fetches it again after a failure, the view pings and
// click addresses, and the two panels of the main menu built from it (the
// side strip and the exit panel). A class of static members only; everything
// runs on the main thread except the timer's thread, which only posts there.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/menu_item.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/types.hpp"
#include "engine/services/downloader.hpp"
#include "platform/promo_feed.hpp"
#include "platform/retry_timer.hpp"

namespace pw {
class Node;
class Sprite;
}  // namespace pw

namespace kavrolin {

/// Transfers in flight at most; one downloader each.
inline constexpr int kDownloaderSlots = 10;

/// One unit's picture as far as it has come: downloaded pictures are decoded
/// off the main thread, and only a decoded one counts as loaded.
struct UnitPicture {
  /// Counts the reads of this unit's file; a decoding that finishes after a newer read began is dropped.
  uint64_t generation = 0;
  bool decoded = false;
  /// Pixels the picture's header declared, counted against the feed's budget while it is kept.
  uint64_t pixels = 0;
  /// The last reason the picture was refused, so a picture fetched again every 25 s is logged once.
  std::string lastRefusal;
};

// What TirvoInternalAds keeps between calls, at its start-of-run values.
struct TirvoInternalAdsState {
  std::vector<AdsStruct> adsVector;
  std::string packageName;
  std::string platform;
  std::string requestURL;
  std::string jsonData;
  std::string titleID;
  std::string titleEN;
  std::string descriptionID;
  std::string descriptionEN;
  std::array<std::unique_ptr<pw::Downloader>, kDownloaderSlots> downloader;
  std::array<bool, kDownloaderSlots> isDownloading{};
  bool isFailedDownload = false;
  /// The last warning about the feed's units, so a feed fetched again does not repeat it.
  std::string lastFeedWarning;
  bool shouldShowExitAds = true;
  bool isShowingExitAds = false;
  std::unique_ptr<RetryTimer> retryTimer;
  /// The unit pictures by unit id.
  std::map<int, UnitPicture> pictures;
  /// Alive while this state is: a decoding that finishes after a reset finds it gone.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace kavrolin

class TirvoInternalAds {
  static inline kavrolin::TirvoInternalAdsState _state;

 public:
  TirvoInternalAds() = delete;

  /// Period of the retry timer in milliseconds.
  static constexpr int kRetryMilliseconds = 25000;
  /// Names of the panels' nodes in the caller's layer.
  static constexpr const char* kLayerMore = "LAYER_MORE";
  static constexpr const char* kLayerExit = "LAYER_EXIT";
  static constexpr const char* kLayerUsed = "LAYER_USED";
  static constexpr const char* kExitMenu = "MENU";
  static constexpr const char* kExitClose = "CLOSE";

  // All of these belong to the main thread.
  /// The feed's units in feed order.
  static inline std::vector<AdsStruct>& adsVector = _state.adsVector;
  /// The app's package name, from the host layer at init.
  static inline std::string& _packageName = _state.packageName;
  /// The platform name used in the server's paths.
  static inline std::string& _platform = _state.platform;
  /// The feed's address; empty when no promotion server is set (offline).
  static inline std::string& _requestURL = _state.requestURL;
  /// The last feed document read from disk.
  static inline std::string& _jsonData = _state.jsonData;
  static inline std::string& _titleID = _state.titleID;
  static inline std::string& _titleEN = _state.titleEN;
  static inline std::string& _descriptionID = _state.descriptionID;
  static inline std::string& _descriptionEN = _state.descriptionEN;
  /// Slot i's transfer is in flight.
  static inline std::array<bool, kavrolin::kDownloaderSlots>& _isDownloading = _state.isDownloading;
  /// Some transfer failed since the timer last looked.
  static inline bool& _isFailedDownload = _state.isFailedDownload;
  /// The next back press on the menu may offer the exit panel.
  static inline bool& shouldShowExitAds = _state.shouldShowExitAds;
  /// The exit panel is on screen.
  static inline bool& isShowingExitAds = _state.isShowingExitAds;

  /// Every value above back at its start-of-run value: the timer stopped, every transfer abandoned.
  static void resetState();

  // --- the feed ----------------------------------------------------------------------
  /// Start-up of the feed: identity, feed address, an emptied cache, the retry timer, the first transfer.
  /// Called once at start-up.
  static void init();
  /// Starts a transfer of the feed (nothing when offline).
  static void downloadAds();
  /// One tick of the retry timer: after a failure since the last tick, one new feed transfer.
  static void retryDownload();
  /// Starts the retry timer: task on the main thread at once and then every interval milliseconds.
  static void downloadFailScheduler(std::function<void()> task, int interval);
  /// Stops the retry timer (tests, and the end of the program).
  static void stopRetryTimer();
  /// The first slot without a transfer in flight; 0 when all are busy.
  [[nodiscard]] static int getIdleDownloader();
  /// Reads _jsonData into the titles and adsVector and starts each unit's picture transfer.
  static void parseAds();
  /// Starts the transfer of unit id's picture from url.
  static void downloadImage(int id, const std::string& url);

  // --- units -------------------------------------------------------------------------
  /// Sends the view ping of unit id (nothing, and a log line, when offline).
  static void registerImpression(int id);
  /// True when the picture of unit id has been decoded (a file on disk is not
  /// enough: it may be a server's error page, cut short, or too large); then
  /// also sends its view ping.
  [[nodiscard]] static bool isAdLoaded(int id);
  /// Reads unit id's downloaded picture: measured from its header against the
  /// limits below, decoded off the main thread and fitted to its place on
  /// screen. A picture that is refused or does not decode counts as a failed
  /// transfer (the timer fetches the feed again) and its file is removed.
  static void readAdPicture(int id);
  /// The largest unit picture read, and all of one feed's pictures together (the menu shows them all).
  static constexpr int kMaxPictureSide = 4096;
  static constexpr uint64_t kMaxPicturePixels = uint64_t{4096} * 4096;
  static constexpr uint64_t kPictureBudgetPixels = 3 * kMaxPicturePixels;
  /// Where a unit of that kind shows its picture, in design units: an icon
  /// inside its frame in the strip, an exit unit on the exit panel above its
  /// buttons. A larger picture is made smaller to fit.
  [[nodiscard]] static pw::Size getPicturePlace(int unitKind);
  /// The frame around each icon of the strip.
  static constexpr const char* kIconFrame = "internal/PanelIconAds.png";
  /// Index in adsVector of the last unit with that id; 0 when none has it.
  [[nodiscard]] static int getAdIdxByID(int id);
  /// Whether a tap on unit id opens its click address (false when the list is empty).
  [[nodiscard]] static bool isAdClickable(int id);
  /// Server + "cross/v1/ads_click/<id>/<package>/android"; empty when offline.
  [[nodiscard]] static std::string getAdClickURL(int id);
  /// Writable folder + "internal/unit<id>_ads.png".
  [[nodiscard]] static std::string getAdImagePath(int id);
  /// A sprite of unit id's picture; empty when it is not on disk.
  [[nodiscard]] static pw::RefPtr<pw::Sprite> getAdSprite(int id);
  /// Opens unit id's click address in the browser when the unit is clickable.
  static void openAd(int id);
  [[nodiscard]] static std::string getAdTitleID() { return _titleID; }
  [[nodiscard]] static std::string getAdTitleEN() { return _titleEN; }
  [[nodiscard]] static std::string getAdDescriptionID() { return _descriptionID; }
  [[nodiscard]] static std::string getAdDescriptionEN() { return _descriptionEN; }
  static void setPackageName(const std::string& name) { _packageName = name; }
  static void setPlatformName(const std::string& name) { _platform = name; }
  /// The promotion server's base address (setting KAVROLIN_PROMO_SERVER) ending in '/'; empty means offline.
  [[nodiscard]] static std::string getServerAddress();

  // --- the panels --------------------------------------------------------------------
  /// Builds the side strip (layout 0: down the left edge) into layer at z, the store button at
  /// storePosition in layer's coordinates.
  static void addSideAds(pw::Node* layer, const pw::Vec2& storePosition, int z, int layout);
  /// Shows or hides layer's side strip; nothing when it has none.
  static void setSideAdsVisible(pw::Node* layer, bool visible);
  /// Builds the exit panel over layer; the close button (closePicture, a frame) calls closeCallback.
  static void showExitAds(pw::Node* layer, pw::MenuCallback closeCallback, const std::string& panelPicture,
                          const std::string& closePicture);
  /// The same with a panel sprite already made (taken over by the panel).
  static void showExitAds(pw::Node* layer, pw::MenuCallback closeCallback,
                          const pw::RefPtr<pw::Sprite>& panel, const std::string& closePicture);
  /// Takes the exit panel away: fires its close button once more, then it leaves and removes itself.
  static void hideExitAds(pw::Node* layer);

 private:
  using TransferDone = std::function<void(int slot)>;
  using TransferFailed = std::function<void(int slot, pw::DownloadError error)>;
  /// Drops every unit picture kept (their textures and what is known of them).
  static void forgetPictures();
  /// A unit picture that will not show: removed, logged once, and fetched again by the timer.
  static void refusePicture(int id, const std::string& why);
  /// One file transfer on a new downloader in the first idle slot.
  static void startTransfer(const std::string& url, const std::string& path, const std::string& identifier,
                            size_t maxBytes, TransferDone onSuccess, TransferFailed onFailure);
};
