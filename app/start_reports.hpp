#pragma once
// The app-start reports to the maker's content server: "api/app_install" on
// the first start that has a connection, "api/app_open" on every start. The
// server address and the app's API key are settings; the key identifies the
// app to the server and never appears in the log.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/services/network_worker.hpp"

namespace kavrolin {

/// Path of the report sent once, on the first start with a connection.
inline constexpr std::string_view kInstallReport = "api/app_install";
/// Path of the report sent on every start with a connection.
inline constexpr std::string_view kOpenReport = "api/app_open";

/// How long the open report waits for the install report's answer (seconds of game time).
inline constexpr float kOpenReportWait = 1.0f;
/// Each report's own time limits: short, as nothing of the game waits for the answers.
inline constexpr pw::NetworkTimeouts kReportTimeouts{.connect = std::chrono::milliseconds(3000),
                                                     .total = std::chrono::milliseconds(5000)};
/// The answers are not read; one past this is cut off all the same.
inline constexpr size_t kReportAnswerLimit = size_t{64} * 1024;

/// True for exactly 32 hexadecimal digits.
[[nodiscard]] bool isValidApiKey(std::string_view key);

/// The API key of this run: KAVROLIN_API_KEY over the build default; empty (one warning) when not 32 hex
/// digits.
[[nodiscard]] std::string readApiKey();

/// server + path + "?key=K&platform=android&package=P" with the values percent-encoded; empty when server or
/// key is empty.
[[nodiscard]] std::string makeReportUrl(std::string_view server, std::string_view path, std::string_view key,
                                        std::string_view package);

/// Where the reports of this run go.
struct StartReportTarget {
  std::string server;  ///< the content server's address; empty means offline
  std::string apiKey;  ///< empty when no valid key is set

  /// Whether a report can go anywhere: a server is set and the key is valid.
  [[nodiscard]] bool isOnline() const { return !server.empty() && !apiKey.empty(); }
};

/// The content server setting and the API key of this run.
[[nodiscard]] StartReportTarget readStartReportTarget();

/// Sends the open report, preceded by the install report when install is true (the open report leaves once
/// the install report has been answered or has failed, so the server sees them in that order, or after
/// kOpenReportWait, whichever comes first). Fire and forget, each within kReportTimeouts; nothing is sent
/// when the target is offline.
void sendStartReports(const StartReportTarget& target, bool install, const std::string& packageName);

}  // namespace kavrolin
