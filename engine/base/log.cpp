#include "engine/base/log.hpp"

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
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void vlog(LogLevel level, const char* format, va_list args) {
  if (static_cast<int>(level) < g_minLevel.load(std::memory_order_relaxed)) return;
  char stackBuffer[1024];
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
  va_end(copy);
  std::string line;
  if (needed < 0) {
    line = format;
  } else if (static_cast<size_t>(needed) < sizeof stackBuffer) {
    line.assign(stackBuffer, static_cast<size_t>(needed));
  } else {
    line.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(needed));
  }
  std::lock_guard lock(g_mutex);
  if (!g_quiet) std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
  if (g_sink) g_sink(level, line);
}

}  // namespace

void logf(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(level, format, args);
  va_end(args);
}

#define PW_DEFINE_LOG(name, level)           \
  void name(const char* format, ...) {       \
    va_list args;                            \
    va_start(args, format);                  \
    vlog(level, format, args);               \
    va_end(args);                            \
  }
PW_DEFINE_LOG(logDebug, LogLevel::Debug)
PW_DEFINE_LOG(logInfo, LogLevel::Info)
PW_DEFINE_LOG(logWarning, LogLevel::Warning)
PW_DEFINE_LOG(logError, LogLevel::Error)
#undef PW_DEFINE_LOG

void setLogSink(LogSink sink, bool quiet) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
  g_quiet = g_sink ? quiet : false;
}

void setLogLevel(LogLevel level) { g_minLevel.store(static_cast<int>(level), std::memory_order_relaxed); }

}  // namespace pw
