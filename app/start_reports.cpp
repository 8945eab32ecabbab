#include "app/start_reports.hpp"

#include <cstdlib>

#include "engine/base/log.hpp"
#include "engine/services/http_client.hpp"
#include "engine/services/url_for_log.hpp"
#include "platform/host_settings.hpp"

#ifndef KAVROLIN_DEFAULT_API_KEY
#define KAVROLIN_DEFAULT_API_KEY ""
#endif

namespace kavrolin {
namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Query values are encoded so that a package name from the host can never add or change a query key.
std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (isUnreserved(c)) {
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

void sendReport(const std::string& url, pw::HttpClient::Completion then = {}) {
  // The query carries the API key: only the path goes to the log.
  pw::logInfo("start report: %s", pw::urlForLog(url).c_str());
  pw::HttpClient::shared().get(url, std::move(then));
}

}  // namespace

bool isValidApiKey(std::string_view key) {
  if (key.size() != 32) return false;
  for (const char c : key) {
    if (!isHexDigit(c)) return false;
  }
  return true;
}

std::string readApiKey() {
  const char* fromEnvironment = std::getenv("KAVROLIN_API_KEY");
  const std::string key = fromEnvironment != nullptr ? fromEnvironment : KAVROLIN_DEFAULT_API_KEY;
  if (!isValidApiKey(key)) {
    pw::logWarning("start reports: the API key is not 32 hexadecimal digits; no start report is sent");
    return {};
  }
  return key;
}

std::string makeReportUrl(std::string_view server, std::string_view path, std::string_view key,
                          std::string_view package) {
  if (server.empty() || key.empty()) return {};
  std::string url(server);
  if (url.back() != '/') url += '/';
  url += path;
  url += "?key=" + percentEncode(key) + "&platform=android&package=" + percentEncode(package);
  return url;
}

StartReportTarget readStartReportTarget() {
  StartReportTarget target;
  target.server = readHostSettings().contentServer;
  // Offline runs need no key, so they never warn about one.
  if (!target.server.empty()) target.apiKey = readApiKey();
  return target;
}

void sendStartReports(const StartReportTarget& target, bool install, const std::string& packageName) {
  if (!target.isOnline()) return;
  const std::string openUrl = makeReportUrl(target.server, kOpenReport, target.apiKey, packageName);
  if (!install) {
    sendReport(openUrl);
    return;
  }
  sendReport(makeReportUrl(target.server, kInstallReport, target.apiKey, packageName),
             [openUrl](int /*status*/, const std::string& /*body*/) { sendReport(openUrl); });
}

}  // namespace kavrolin
