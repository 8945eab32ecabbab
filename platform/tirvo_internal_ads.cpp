#include "platform/tirvo_internal_ads.hpp"

#include <cstdio>

#include "engine/base/log.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/http_client.hpp"
#include "platform/host_settings.hpp"
#include "services/global_var.hpp"

namespace {

constexpr const char* kPlatform = "android";
constexpr const char* kCacheFolder = "internal/";

}  // namespace

void TirvoInternalAds::init() {
  _packageName = GlobalVar::jniGetPackageName();
  _platform = kPlatform;
  // Every run starts without a cached feed or unit picture.
  const std::string cache = pw::FileUtils::getWritablePath() + kCacheFolder;
  if (pw::FileUtils::isDirectoryExist(cache) && !pw::FileUtils::removeDirectory(cache)) {
    pw::logError("TirvoInternalAds: could not clear %s", cache.c_str());
  }
  // NOTE: the feed transfer, its parsing and the retry timer come with the
  // promotion panels; until then no unit picture is ever downloaded.
  pw::logInfo("TirvoInternalAds: promotion feed not built yet; no units will be fetched");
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
  return pw::FileUtils::getWritablePath() + kCacheFolder + name;
}

bool TirvoInternalAds::isAdLoaded(int id) {
  const auto size = pw::FileUtils::getFileSize(getAdImagePath(id));
  if (!size || *size < 1) {
    return false;
  }
  registerImpression(id);
  return true;
}

void TirvoInternalAds::registerImpression(int id) {
  const std::string server = getServerAddress();
  if (server.empty()) {
    pw::logInfo("TirvoInternalAds: offline, no view ping for unit %d", id);
    return;
  }
  // The answer is never looked at and nothing is retried.
  pw::HttpClient::shared().get(server + "cross/v1/ads_view/" + std::to_string(id) + "/" + _packageName + "/" +
                               kPlatform);
}
