/*
 * Turns printf-style calls into single escaped lines for stderr and an optional sink. The public
 * log functions all go through vlog, which drops a line below the minimum level before formatting
 * it, and takes g_mutex only to write the finished line. That mutex guards the sink and the quiet
 * flag, while the level is an atomic read without it. The sink runs with the mutex held, so it
 * must not log or call setLogSink itself.
 */
#include "engine/base/log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace pw {
namespace {

std::mutex g_mutex;
LogSink g_sink;
bool g_quiet = false;
std::atomic<int> g_minLevel{static_cast<int>(LogLevel::Debug)};

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

// Addresses, settings and server texts are logged as they came: a line break
// in one would start a line that looks like the engine's own, and an escape
// sequence would steer the terminal. C0 controls and DEL become \n, \r, \t or
// \xNN; the C1 controls and the Unicode line and paragraph separators (in
// UTF-8) become \uNNNN. All other text, UTF-8 included, stays as it is.
std::string escapeControls(std::string line) {
  // Only a first test: a lead byte 0xc2 or 0xe2 may start a sequence to escape. A euro sign (e2 82
  // ac) takes the slow path too, but comes out unchanged.
  const auto needsLook = [](unsigned char byte) {
    return byte < 0x20 || byte == 0x7f || byte == 0xc2 || byte == 0xe2;
  };
  if (std::none_of(line.begin(), line.end(),
                   [&](char c) { return needsLook(static_cast<unsigned char>(c)); })) {
    return line;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(line.size() + 16);
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    // Gives 0 past the end, so a sequence cut off at the end of the line matches no escape and is
    // copied as it is.
    const auto next = [&](size_t at) { return at < line.size() ? static_cast<unsigned char>(line[at]) : 0u; };
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    } else if (byte == 0xc2 && next(i + 1) >= 0x80 && next(i + 1) <= 0x9f) {
      out += "\\u00";
      out += kHex[next(i + 1) >> 4];
      out += kHex[next(i + 1) & 0x0f];
      ++i;
    } else if (byte == 0xe2 && next(i + 1) == 0x80 && (next(i + 2) == 0xa8 || next(i + 2) == 0xa9)) {
      out += next(i + 2) == 0xa8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

void vlog(LogLevel level, const char* format, va_list args) {
  if (static_cast<int>(level) < g_minLevel.load(std::memory_order_relaxed)) {
    return;
  }
  char stackBuffer[1024];
  // A va_list can be walked only once, so the first try uses a copy and leaves args for the
  // second.
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
  va_end(copy);
  std::string line;
  if (needed < 0) {
    line = format;
  } else if (static_cast<size_t>(needed) < sizeof stackBuffer) {
    // The count leaves out the final zero: 1023 characters still fit the stack buffer, 1024 take
    // the branch below, which makes room for the zero and then cuts it off.
    line.assign(stackBuffer, static_cast<size_t>(needed));
  } else {
    line.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(needed));
  }
  line = escapeControls(std::move(line));
  std::lock_guard lock(g_mutex);
  if (!g_quiet) {
    std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
  }
  if (g_sink) {
    g_sink(level, line);
  }
}

}  // namespace

void logf(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(level, format, args);
  va_end(args);
}

#define PW_DEFINE_LOG(name, level)     \
  void name(const char* format, ...) { \
    va_list args;                      \
    va_start(args, format);            \
    vlog(level, format, args);         \
    va_end(args);                      \
  }
PW_DEFINE_LOG(logDebug, LogLevel::Debug)
PW_DEFINE_LOG(logInfo, LogLevel::Info)
PW_DEFINE_LOG(logWarning, LogLevel::Warning)
PW_DEFINE_LOG(logError, LogLevel::Error)
#undef PW_DEFINE_LOG

void setLogSink(LogSink sink, bool quiet) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
  // Tests g_sink, since sink has been moved from. Without a sink quiet is forced off, so lines
  // still reach stderr.
  g_quiet = g_sink ? quiet : false;
}

void setLogLevel(LogLevel level) { g_minLevel.store(static_cast<int>(level), std::memory_order_relaxed); }

}  // namespace pw
