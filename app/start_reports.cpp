#include "app/start_reports.hpp"

#include <cstdlib>
#include <memory>

#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scheduler.hpp"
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
  pw::HttpClient::shared().get(
      url, {.maxBodyBytes = kReportAnswerLimit, .keepBody = false, .timeouts = kReportTimeouts},
      std::move(then));
}

}  // namespace

bool isValidApiKey(std::string_view key) {
  if (key.size() != 32) {
    return false;
  }
  for (const char c : key) {
    if (!isHexDigit(c)) {
      return false;
    }
  }
  return true;
}

std::string readApiKey() {
  const char* fromEnvironment = std::getenv("KAVROLIN_API_KEY");
  std::string key = fromEnvironment != nullptr ? fromEnvironment : KAVROLIN_DEFAULT_API_KEY;
  if (!isValidApiKey(key)) {
    pw::logWarning("start reports: the API key is not 32 hexadecimal digits; no start report is sent");
    return {};
  }
  return key;
}

std::string makeReportUrl(std::string_view server, std::string_view path, std::string_view key,
                          std::string_view package) {
  if (server.empty() || key.empty()) {
    return {};
  }
  std::string url(server);
  if (url.back() != '/') {
    url += '/';
  }
  url += path;
  url += "?key=" + percentEncode(key) + "&platform=android&package=" + percentEncode(package);
  return url;
}

StartReportTarget readStartReportTarget() {
  StartReportTarget target;
  target.server = readHostSettings().contentServer;
  // Offline runs need no key, so they never warn about one.
  if (!target.server.empty()) {
    target.apiKey = readApiKey();
  }
  return target;
}

void sendStartReports(const StartReportTarget& target, bool install, const std::string& packageName) {
  if (!target.isOnline()) {
    return;
  }
  const std::string openUrl = makeReportUrl(target.server, kOpenReport, target.apiKey, packageName);
  if (!install) {
    sendReport(openUrl);
    return;
  }
  // The open report follows the install report's answer, or leaves after a
  // short wait when that answer is slow in coming, whichever is first: a
  // server that takes the install report and never answers must not cost it.
  auto openSent = std::make_shared<bool>(false);
  const auto sendOpen = [openUrl, openSent] {
    if (*openSent) {
      return;
    }
    *openSent = true;
    sendReport(openUrl);
  };
  sendReport(makeReportUrl(target.server, kInstallReport, target.apiKey, packageName),
             [sendOpen](int /*status*/, const std::string& /*body*/) { sendOpen(); });
  const pw::Director* director = pw::Director::peekInstance();
  if (director == nullptr || director->getScheduler() == nullptr) {
    sendOpen();
    return;
  }
  // Timed by the engine's scheduler like all of the game; the flag's address
  // is unique to this start, so a later start never re-times this one's wait.
  director->getScheduler()->schedule([sendOpen](float) { sendOpen(); }, openSent.get(), 0.0f, 0,
                                     kOpenReportWait, false, "open report");
}

}  // namespace kavrolin
