/*
 * Turns the window's size and full-screen flag into three lines of text and back. save writes what
 * format produces; load reads a bounded file and hands its text to parse, which accepts all of it
 * or nothing, so no half-filled state gets out. Neither load nor save calls fittedTo: fitting the
 * size to a display is left to the caller.
 */
#include "engine/render/window_state.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/base/log.hpp"
#include "engine/services/file_utils.hpp"

namespace pw {
namespace {

// Succeeds only when the whole text is one number within low..high, both included. from_chars
// skips no leading space and reports overflow as an error, and the ptr check refuses trailing
// characters, so "800px", " 800" and "" all give nothing.
std::optional<int> readWhole(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

int fitSide(int side, int usable) {
  // The outer max keeps the upper bound from dropping below kMinSide, which std::clamp requires.
  // With usable 200 the bound is 320, so a side of 1366 becomes 320; with usable 0 it is 16384.
  const int most = std::max(WindowState::kMinSide,
                            usable > 0 ? std::min(usable, WindowState::kMaxSide) : WindowState::kMaxSide);
  return std::clamp(side, WindowState::kMinSide, most);
}

}  // namespace

WindowState WindowState::fittedTo(int usableWidth, int usableHeight) const {
  WindowState fitted = *this;
  fitted.width = fitSide(width, usableWidth);
  fitted.height = fitSide(height, usableHeight);
  return fitted;
}

std::string WindowState::format() const {
  return "width " + std::to_string(width) + "\nheight " + std::to_string(height) + "\nfullscreen " +
         (fullscreen ? "1" : "0") + "\n";
}

std::optional<WindowState> WindowState::parse(const std::string& text) {
  if (text.size() > kMaxFileBytes) {
    return std::nullopt;
  }
  WindowState state;
  bool haveWidth = false;
  bool haveHeight = false;
  bool haveFullscreen = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      continue;
    }
    // Splits at the first space only; a second one stays in the value, where readWhole refuses it.
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) {
      return std::nullopt;
    }
    const std::string key = line.substr(0, space);
    const std::string value = line.substr(space + 1);
    std::optional<int> number;
    // A number that readWhole refuses falls through to the last else, like an unknown key. A
    // repeated key is accepted and its last value wins.
    if (key == "width" && (number = readWhole(value, kMinSide, kMaxSide))) {
      state.width = *number;
      haveWidth = true;
    } else if (key == "height" && (number = readWhole(value, kMinSide, kMaxSide))) {
      state.height = *number;
      haveHeight = true;
    } else if (key == "fullscreen" && (number = readWhole(value, 0, 1))) {
      state.fullscreen = *number == 1;
      haveFullscreen = true;
    } else {
      return std::nullopt;
    }
  }
  if (!haveWidth || !haveHeight || !haveFullscreen) {
    return std::nullopt;
  }
  return state;
}

std::optional<WindowState> WindowState::load(const std::string& path) {
  const FileUtils::FileRead read = FileUtils::readRegularFile(path, kMaxFileBytes);
  if (read.status == FileUtils::FileRead::Status::Absent) {
    return std::nullopt;  // the first start: nothing to say
  }
  if (read.status != FileUtils::FileRead::Status::Ok) {
    logDebug("WindowState: %s is not readable (status %d); using the default window", path.c_str(),
             static_cast<int>(read.status));
    return std::nullopt;
  }
  std::optional<WindowState> state = parse(read.text);
  if (!state) {
    logDebug("WindowState: %s is damaged; using the default window", path.c_str());
  }
  return state;
}

bool WindowState::save(const std::string& path) const {
  if (!FileUtils::writeStringToFile(format(), path)) {
    logDebug("WindowState: cannot write %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace pw
