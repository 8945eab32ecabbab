#pragma once
// kavrolin --bench: what each screen's frames cost in a window (game update,
// drawing, SDL calls, quads, the longest time between two frames), when the first frame and the menu
// appeared, and the process's peak memory, printed when the run ends. Play scripts (scripts/*.play) drive the
// screens.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/render/application.hpp"

namespace kavrolin {

class BenchReport {
 public:
  explicit BenchReport(std::chrono::steady_clock::time_point launch);

  /// The screen now showing (the one the next frames belong to).
  void setScreen(const std::string& name);
  /// A frame that ended at `at` (now, unless a test says otherwise).
  void addFrame(const pw::Application::FrameReport& frame,
                std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now());
  /// The table and the start-up figures, as printed at the end of the run.
  [[nodiscard]] std::string summary() const;

 private:
  struct Screen {
    std::string name;
    long frames = 0;
    double update = 0.0, updateMax = 0.0;
    double draw = 0.0, drawMax = 0.0;
    long drawCalls = 0, sprites = 0;
    double redrawn = 0.0;  // summed shares of the output drawn again
    double shown = 0.0;    // summed shares of the output handed to the window
    double gapMax = 0.0;   // the longest wall time from the frame before to this one's end
  };
  [[nodiscard]] double sinceLaunch() const;

  std::chrono::steady_clock::time_point _launch;
  std::vector<Screen> _screens;  // in order of first appearance
  size_t _current = 0;
  double _firstFrame = -1.0;
  double _menuShown = -1.0;
  double _menuGameTime = 0.0;  // game time when the menu came
  std::chrono::steady_clock::time_point _lastFrame{};
};

/// The report screens are noted in while a benchmark runs (nullptr otherwise).
void setBenchReport(BenchReport* report);
/// Tells the running benchmark (if any) which screen is being built.
void noteBenchScreen(const std::string& name);

/// The process's peak resident memory in kilobytes (0 when the system does not say).
[[nodiscard]] long peakResidentKilobytes();

}  // namespace kavrolin
