/*
 * Cuts the query and fragment first, so an '@' or '/' inside them cannot mislead the search for
 * credentials.
 */
#include "engine/services/url_for_log.hpp"

namespace pw {

std::string urlForLog(const std::string& url) {
  std::string shown = url.substr(0, url.find_first_of("?#"));
  if (const auto scheme = shown.find("://"); scheme != std::string::npos) {
    const auto hostStart = scheme + 3;
    const auto hostEnd = shown.find('/', hostStart);
    const auto at = shown.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at != std::string::npos && at >= hostStart) {
      shown.erase(hostStart, at + 1 - hostStart);
    }
  }
  if (url.find_first_of("?#") != std::string::npos) {
    shown += "?...";
  }
  return shown;
}

}  // namespace pw
