#include "platform/tirvo_internal_ads.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/base/log.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/http_client.hpp"
#include "platform/host_settings.hpp"
#include "services/global_var.hpp"

namespace {

constexpr const char* kPlatform = "android";
constexpr const char* kCacheFolder = "internal/";
constexpr const char* kFeedFile = "TRVAds.json";
constexpr const char* kFeedPath = "cross/v1/ads_request/";
constexpr const char* kViewPath = "cross/v1/ads_view/";
constexpr const char* kClickPath = "cross/v1/ads_click/";

// A unit picture is a small PNG; the cap only keeps a wrong answer from filling the disk.
constexpr size_t kMaxPictureBytes = size_t{2} * 1024 * 1024;
// Pings are fire and forget: short limits, no body kept.
constexpr pw::HttpGetOptions kPingOptions{
    .maxBodyBytes = size_t{16} * 1024,
    .keepBody = false,
    .timeouts = pw::NetworkTimeouts{.connect = std::chrono::milliseconds(5000),
                                    .total = std::chrono::milliseconds(10000)}};

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// The package name comes from the host: as one path segment it must never add
// a folder, a query or a "..", whatever it holds.
std::string pathSegment(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const bool dotsOnly = text == "." || text == "..";
  std::string out;
  for (const char c : text) {
    if (isUnreserved(c) && !(dotsOnly && c == '.')) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string cacheFolder() { return pw::FileUtils::getWritablePath() + kCacheFolder; }

std::string unitAddress(const char* path, int id) {
  const std::string server = TirvoInternalAds::getServerAddress();
  if (server.empty()) {
    return {};
  }
  return server + path + std::to_string(id) + "/" + pathSegment(TirvoInternalAds::_packageName) + "/" +
         kPlatform;
}

// The timer's thread may still be posting while the program's statics go
// away; it is stopped before the main-thread queue is destroyed.
void stopTimerAtExit() { TirvoInternalAds::stopRetryTimer(); }

}  // namespace

void TirvoInternalAds::resetState() {
  stopRetryTimer();
  forgetPictures();
  _state = kavrolin::TirvoInternalAdsState{};
}

void TirvoInternalAds::forgetPictures() {
  for (const auto& [id, picture] : _state.pictures) {
    pw::TextureCache::getInstance().removeTextureForKey(getAdImagePath(id));
  }
  _state.pictures.clear();
  // Decodings still on their way belong to the pictures forgotten here.
  _state.alive = std::make_shared<bool>(true);
}

void TirvoInternalAds::init() {
  _packageName = GlobalVar::jniGetPackageName();
  _platform = kPlatform;
  const std::string server = getServerAddress();
  _requestURL =
      server.empty() ? std::string() : server + kFeedPath + pathSegment(_packageName) + "/" + _platform;
  // Every run starts without a cached feed or unit picture.
  forgetPictures();
  const std::string cache = cacheFolder();
  if (pw::FileUtils::isDirectoryExist(cache) && !pw::FileUtils::removeDirectory(cache)) {
    pw::logError("TirvoInternalAds: could not clear %s", cache.c_str());
  }
  if (_requestURL.empty()) {
    pw::logInfo("TirvoInternalAds: no promotion server set; no feed is fetched");
    return;
  }
  downloadFailScheduler([] { retryDownload(); }, kRetryMilliseconds);
  downloadAds();
}

void TirvoInternalAds::downloadFailScheduler(std::function<void()> task, int interval) {
  static const bool stopAtExit = [] {
    // The queue is made first, so the exit hook runs before the queue is destroyed.
    (void)pw::MainThreadQueue::shared();
    return std::atexit(stopTimerAtExit) == 0;
  }();
  (void)stopAtExit;
  stopRetryTimer();
  _state.retryTimer =
      std::make_unique<kavrolin::RetryTimer>(std::move(task), std::chrono::milliseconds(interval));
}

void TirvoInternalAds::stopRetryTimer() {
  if (_state.retryTimer) {
    _state.retryTimer->stop();
    _state.retryTimer.reset();
  }
}

void TirvoInternalAds::retryDownload() {
  if (!_isFailedDownload) {
    return;
  }
  _isFailedDownload = false;
  downloadAds();
}

int TirvoInternalAds::getIdleDownloader() {
  for (int i = 0; i < kavrolin::kDownloaderSlots; ++i) {
    if (!_isDownloading[static_cast<size_t>(i)]) {
      return i;
    }
  }
  return 0;
}

void TirvoInternalAds::startTransfer(const std::string& url, const std::string& path,
                                     const std::string& identifier, size_t maxBytes, TransferDone onSuccess,
                                     TransferFailed onFailure) {
  const int slot = getIdleDownloader();
  // The slot's old downloader goes (and with it, when all ten were busy, its
  // transfer, which then never reports); handlers of a destroyed downloader never run.
  auto& held = _state.downloader[static_cast<size_t>(slot)];
  held = std::make_unique<pw::Downloader>(pw::NetworkTimeouts{}, maxBytes);
  (void)held->createDownloadFileTask(url, path, identifier);
  _isDownloading[static_cast<size_t>(slot)] = true;
  held->onFileTaskSuccess = [slot, onSuccess = std::move(onSuccess)](const pw::DownloadTask&) {
    onSuccess(slot);
  };
  held->onTaskError = [slot, onFailure = std::move(onFailure)](const pw::DownloadTask&,
                                                               pw::DownloadError error, const std::string&) {
    onFailure(slot, error);
  };
}

void TirvoInternalAds::downloadAds() {
  if (_requestURL.empty()) {
    return;
  }
  startTransfer(
      _requestURL, cacheFolder() + kFeedFile, kFeedFile, kavrolin::kMaxFeedBytes,
      [](int slot) {
        _isDownloading[static_cast<size_t>(slot)] = false;
        std::optional<std::string> text = pw::FileUtils::getStringFromFile(cacheFolder() + kFeedFile);
        if (!text) {
          return;
        }
        _jsonData = std::move(*text);
        parseAds();
      },
      [](int slot, pw::DownloadError error) {
        _isDownloading[static_cast<size_t>(slot)] = false;
        // A feed over the size limit is the server's answer, not a lost
        // transfer: fetching it again every 25 s would bring the same (the
        // downloader has said why in the log).
        if (error != pw::DownloadError::TooLarge) {
          _isFailedDownload = true;
        }
      });
}

void TirvoInternalAds::downloadImage(int id, const std::string& url) {
  char name[48];
  std::snprintf(name, sizeof name, "unit%d_ads.png", id);
  startTransfer(
      url, getAdImagePath(id), name, kMaxPictureBytes,
      [id](int slot) {
        _isDownloading[static_cast<size_t>(slot)] = false;
        // On disk is not yet loaded: the unit counts once its picture decodes.
        readAdPicture(id);
      },
      [](int slot, pw::DownloadError) {
        _isDownloading[static_cast<size_t>(slot)] = false;
        // The timer then fetches the feed again, and with it every picture.
        _isFailedDownload = true;
      });
}

void TirvoInternalAds::parseAds() {
  std::string error;
  std::optional<kavrolin::PromoFeed> feed = kavrolin::parsePromoFeed(_jsonData, error);
  if (!feed) {
    // The transfer worked, so there is nothing to retry; the list stays as it was.
    pw::logWarning("TirvoInternalAds: the promotion feed is %s; nothing changes", error.c_str());
    return;
  }
  for (auto [text, member] :
       {std::pair{&feed->titleID, &_titleID}, std::pair{&feed->titleEN, &_titleEN},
        std::pair{&feed->descriptionID, &_descriptionID}, std::pair{&feed->descriptionEN, &_descriptionEN}}) {
    if (*text) {
      *member = **text;
    }
  }
  if (feed->droppedUnits > 0 || feed->refusedPictures > 0) {
    char warning[200];
    std::snprintf(
        warning, sizeof warning,
        "TirvoInternalAds: the promotion feed has %d unit(s) without a whole-number id_unit (left out) and "
        "%d picture address(es) that are not http or https (not fetched)",
        feed->droppedUnits, feed->refusedPictures);
    // Said once: after a failed picture the same feed comes again every 25 s.
    if (_state.lastFeedWarning != warning) {
      _state.lastFeedWarning = warning;
      pw::logWarning("%s", warning);
    }
  }
  // Each parse replaces the list, so after a retry it again holds exactly the feed's units.
  adsVector = std::move(feed->units);
  for (const AdsStruct& unit : adsVector) {
    if (!unit.urlImage.empty()) {
      downloadImage(unit.idUnit, unit.urlImage);
    }
  }
}

std::string TirvoInternalAds::getServerAddress() {
  std::string address = kavrolin::readHostSettings().promoServer;
  if (address.empty()) {
    return {};
  }
  if (address.back() != '/') {
    address += '/';
  }
  return address;
}

std::string TirvoInternalAds::getAdImagePath(int id) {
  char name[48];
  std::snprintf(name, sizeof name, "unit%d_ads.png", id);
  return cacheFolder() + name;
}

void TirvoInternalAds::registerImpression(int id) {
  const std::string url = unitAddress(kViewPath, id);
  if (url.empty()) {
    pw::logInfo("TirvoInternalAds: offline, no view ping for unit %d", id);
    return;
  }
  // The answer is never looked at and nothing is retried.
  pw::HttpClient::shared().get(url, kPingOptions);
}

int TirvoInternalAds::getAdIdxByID(int id) {
  int found = 0;
  for (size_t i = 0; i < adsVector.size(); ++i) {
    if (adsVector[i].idUnit == id) {
      found = static_cast<int>(i);
    }
  }
  return found;
}

bool TirvoInternalAds::isAdClickable(int id) {
  if (adsVector.empty()) {
    return false;
  }
  return adsVector[static_cast<size_t>(getAdIdxByID(id))].clickable;
}

std::string TirvoInternalAds::getAdClickURL(int id) { return unitAddress(kClickPath, id); }

void TirvoInternalAds::openAd(int id) {
  if (!isAdClickable(id)) {
    return;
  }
  const std::string url = getAdClickURL(id);
  if (url.empty()) {
    pw::logInfo("TirvoInternalAds: offline, unit %d opens nothing", id);
    return;
  }
  GlobalVar::jniShowUrl(url);
}
