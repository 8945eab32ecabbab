#pragma once
// The engine's debug log: levelled lines to stderr, and to any sink a test
// installs. Failures are silent towards callers but never silent to us.
// Control characters in a line (whatever put them there) are written escaped,
// so every call is exactly one line.

#include <cstdarg>
#include <functional>
#include <string>

namespace pw {

enum class LogLevel { Debug, Info, Warning, Error };

/// Writes one line at the given level (printf-style format).
void logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Receives every line after formatting; used by tests to read the log.
using LogSink = std::function<void(LogLevel, const std::string&)>;

/// Installs a sink (replacing any earlier one); an empty sink removes it.
/// Lines still go to stderr unless quiet is true. Thread-safe.
void setLogSink(LogSink sink, bool quiet = false);

/// Lines below this level are dropped (default Debug). Thread-safe.
void setLogLevel(LogLevel level);

}  // namespace pw
