/*
 * Gathers frame costs per screen and start-up times during a benchmark run and formats them as a
 * text table. noteBenchScreen forwards a name to the report registered with setBenchReport, which
 * makes that screen's row current; addFrame then adds to this row until another name comes. Rows
 * hold sums and maxima, and summary divides by the frame count only when it prints.
 */
#include "app/bench_report.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/director.hpp"

namespace kavrolin {
namespace {

BenchReport* g_report = nullptr;

}  // namespace

// The pointer is borrowed, not owned: pass nullptr before the report is destroyed, or the next
// noted screen writes through a dangling pointer.
void setBenchReport(BenchReport* report) { g_report = report; }

void noteBenchScreen(const std::string& name) {
  if (g_report != nullptr) {
    g_report->setScreen(name);
  }
}

long peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // Skips the six characters of the label; strtol passes over the blanks and stops at the
      // unit, so "VmHWM:   51200 kB" gives 51200.
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return 0;
}

BenchReport::BenchReport(std::chrono::steady_clock::time_point launch) : _launch(launch) {
  // Gives _current = 0 a row to point at, so frames that come before the first named screen have a
  // place.
  _screens.push_back(Screen{"(start)"});
  // Reserved so that noting a screen during the run does not move the table.
  _screens.reserve(64);
}

double BenchReport::sinceLaunch() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - _launch).count();
}

void BenchReport::setScreen(const std::string& name) {
  if (name == "SceneMenu" && _menuShown < 0) {
    _menuShown = sinceLaunch();
    // Every animation up to the menu runs on game time: what the clock shows
    // beyond it is what starting cost (loading, first drawings, stalls).
    const pw::Director* director = pw::Director::getInstance();
    // Ticks times the frame interval: 300 ticks at 1/60 s are 5 s of game time, so a menu shown
    // 6.2 s after launch cost 1.2 s beyond its animations.
    _menuGameTime = static_cast<double>(director->getTickCount()) * director->getAnimationInterval();
  }
  // A screen visited again goes on with its old row, so its averages cover all its visits.
  const auto it =
      std::find_if(_screens.begin(), _screens.end(), [&](const Screen& s) { return s.name == name; });
  if (it != _screens.end()) {
    _current = static_cast<size_t>(it - _screens.begin());
    return;
  }
  _screens.push_back(Screen{name});
  _current = _screens.size() - 1;
}

void BenchReport::addFrame(const pw::Application::FrameReport& frame,
                           std::chrono::steady_clock::time_point at) {
  if (_firstFrame < 0) {
    _firstFrame = sinceLaunch();
  }
  Screen& s = _screens[_current];
  // What the player sees as a stall: the time from one frame to the next,
  // whatever the loop did in between (events, work handed over from other threads).
  if (_lastFrame != std::chrono::steady_clock::time_point{}) {
    // The gap counts for the screen current when the later frame ends, so the time spent building
    // a screen noted in between lands on the new one. The very first frame has no gap.
    s.gapMax = std::max(s.gapMax, std::chrono::duration<double>(at - _lastFrame).count());
  }
  _lastFrame = at;
  ++s.frames;
  s.update += frame.updateSeconds;
  s.updateMax = std::max(s.updateMax, frame.updateSeconds);
  s.draw += frame.drawSeconds;
  s.drawMax = std::max(s.drawMax, frame.drawSeconds);
  s.drawCalls += frame.drawCalls;
  s.sprites += frame.sprites;
  s.redrawn += frame.redrawn;
  // A frame that was not presented adds nothing here but still counts in frames, which lowers the
  // shown percentage.
  s.shown += frame.presented ? frame.shown : 0.0;
}

std::string BenchReport::summary() const {
  std::ostringstream out;
  char line[256];
  std::snprintf(line, sizeof line, "%-20s %7s %9s %9s %9s %9s %8s %8s %9s %9s %9s\n", "screen", "frames",
                "update ms", "max", "draw ms", "max", "calls", "quads", "redrawn %", "gap ms", "shown %");
  out << line;
  for (const Screen& s : _screens) {
    if (s.frames == 0) {
      continue;
    }
    const double n = static_cast<double>(s.frames);
    std::snprintf(line, sizeof line, "%-20s %7ld %9.3f %9.3f %9.3f %9.3f %8.1f %8.1f %9.1f %9.1f %9.1f\n",
                  s.name.c_str(), s.frames, s.update / n * 1000.0, s.updateMax * 1000.0, s.draw / n * 1000.0,
                  s.drawMax * 1000.0, static_cast<double>(s.drawCalls) / n,
                  static_cast<double>(s.sprites) / n, s.redrawn / n * 100.0, s.gapMax * 1000.0,
                  s.shown / n * 100.0);
    out << line;
  }
  // A time still at -1.000 means that the first frame or the menu never came.
  std::snprintf(line, sizeof line,
                "first frame %.3f s after launch; menu %.3f s after launch (%.3f s beyond its %.3f s of "
                "animations); peak RSS %.1f MB\n",
                _firstFrame, _menuShown, _menuShown - _menuGameTime, _menuGameTime,
                static_cast<double>(peakResidentKilobytes()) / 1024.0);
  out << line;
  return out.str();
}

}  // namespace kavrolin
