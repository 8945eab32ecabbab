#include "app/play_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/time.hpp"

namespace kavrolin {
namespace {

// A day of game time and coordinates far outside any screen are surely typing mistakes.
constexpr double kLatestSecond = 86400.0;
constexpr double kFarthestCoordinate = 100000.0;

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

std::optional<double> readNumber(std::string_view word) {
  double value = 0.0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

struct LineReader {
  std::vector<std::string_view> words;
  std::string error;

  // The number at index, within [lo, hi]; records what is wrong otherwise.
  std::optional<double> number(size_t index, const char* what, double lo, double hi) {
    const std::optional<double> value = readNumber(words[index]);
    if (!value) {
      error = std::string(what) + " '" + std::string(words[index]) + "' is not a number";
    } else if (*value < lo || *value > hi) {
      error = std::string(what) + " '" + std::string(words[index]) + "' is out of range";
    } else {
      return value;
    }
    return std::nullopt;
  }

  std::optional<pw::Vec2> point(size_t index) {
    const auto x = number(index, "x", -kFarthestCoordinate, kFarthestCoordinate);
    if (!x) return std::nullopt;
    const auto y = number(index + 1, "y", -kFarthestCoordinate, kFarthestCoordinate);
    if (!y) return std::nullopt;
    return pw::Vec2(static_cast<float>(*x), static_cast<float>(*y));
  }
};

// Expands one line into events; false with reader.error set when the line is malformed.
bool readLine(LineReader& reader, int touchId, std::vector<PlayInput>& out) {
  using Kind = PlayInput::Kind;
  const auto& words = reader.words;
  const auto seconds = reader.number(0, "time", 0.0, kLatestSecond);
  if (!seconds) return false;
  if (words.size() < 2) {
    reader.error = "a command (tap, drag or back) must follow the time";
    return false;
  }
  const uint64_t tick = tickAtSeconds(*seconds);
  const std::string_view command = words[1];
  if (command == "tap") {
    if (words.size() != 4) {
      reader.error = "tap takes X Y";
      return false;
    }
    const auto at = reader.point(2);
    if (!at) return false;
    out.push_back({tick, Kind::TouchBegan, touchId, *at});
    out.push_back({tick + 1, Kind::TouchEnded, touchId, *at});
    return true;
  }
  if (command == "drag") {
    if (words.size() != 7) {
      reader.error = "drag takes X1 Y1 X2 Y2 DURATION";
      return false;
    }
    const auto from = reader.point(2);
    if (!from) return false;
    const auto to = reader.point(4);
    if (!to) return false;
    const auto duration = reader.number(6, "duration", 0.0, kLatestSecond);
    if (!duration) return false;
    if (*duration <= 0.0) {
      reader.error = "the drag's duration must be above 0";
      return false;
    }
    const uint64_t steps = std::max<uint64_t>(1, tickAtSeconds(*duration));
    out.push_back({tick, Kind::TouchBegan, touchId, *from});
    for (uint64_t i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      out.push_back({tick + i, Kind::TouchMoved, touchId, *from + (*to - *from) * t});
    }
    out.push_back({tick + steps, Kind::TouchEnded, touchId, *to});
    return true;
  }
  if (command == "back") {
    if (words.size() != 2) {
      reader.error = "back takes nothing after it";
      return false;
    }
    out.push_back({tick, Kind::BackPressed, 0, {}});
    out.push_back({tick + 1, Kind::BackReleased, 0, {}});
    return true;
  }
  reader.error = "unknown command '" + std::string(command) + "' (tap, drag or back)";
  return false;
}

}  // namespace

uint64_t tickAtSeconds(double seconds) {
  if (!(seconds > 0.0)) return 0;
  return static_cast<uint64_t>(std::llround(seconds / pw::kTickSeconds));
}

PlayScript parsePlayScript(std::string_view text) {
  PlayScript script;
  int lineNumber = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (const size_t comment = line.find('#'); comment != std::string_view::npos)
      line = line.substr(0, comment);
    LineReader reader{splitWords(line), {}};
    if (reader.words.empty()) continue;
    // Each line's touch is its own finger, so overlapping drags do not mix.
    if (!readLine(reader, lineNumber, script.inputs)) {
      script.inputs.clear();
      script.ok = false;
      script.errorLine = lineNumber;
      script.error = reader.error;
      return script;
    }
  }
  std::stable_sort(script.inputs.begin(), script.inputs.end(),
                   [](const PlayInput& a, const PlayInput& b) { return a.tick < b.tick; });
  return script;
}

}  // namespace kavrolin
