#pragma once
// Drives a scripted run of the game from the director's clock: feeds the
// timed input of a play script, saves frames at given seconds of game time
// and ends the run after a given time. It hooks itself into the director's
// per-tick updates, after every other update of the tick.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/launch_options.hpp"
#include "app/play_script.hpp"

namespace kavrolin {

class ScriptedRun {
 public:
  struct Actions {
    /// Draws the running scene into a PNG file; false when it could not.
    std::function<bool(const std::string& path)> saveFrame;
    /// Ends the main loop after the current frame.
    std::function<void()> quit;
  };

  ScriptedRun(PlayScript script, std::vector<ScreenshotRequest> screenshots, std::optional<double> quitAfter,
              Actions actions);
  ~ScriptedRun();
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  /// Hooks into the director now running the game and queues the input due on the first tick.
  void start();
  /// The work of one tick: frames and the end due by this tick, input due on the next one.
  void onTick();

  /// Frames saved so far, oldest first.
  [[nodiscard]] const std::vector<std::string>& getSavedFrames() const { return _saved; }
  /// The frames that could not be written (the run's exit status says so).
  [[nodiscard]] const std::vector<std::string>& getFailedFrames() const { return _failed; }

 private:
  void queueInputUpTo(uint64_t tick);

  PlayInputQueue _input;
  std::vector<ScreenshotRequest> _screenshots;
  std::optional<double> _quitAfter;
  Actions _actions;
  size_t _nextScreenshot = 0;
  bool _quitting = false;
  bool _started = false;
  std::vector<std::string> _saved;
  std::vector<std::string> _failed;
};

/// The moment the process started its main function, for start-up timings in the log.
[[nodiscard]] std::chrono::steady_clock::time_point getLaunchTime();
/// Records now as the launch moment (main calls it first).
void markLaunchTime();

}  // namespace kavrolin
