#pragma once
// The command line of the kavrolin executable:
//   --size WxH  --fullscreen  --headless  --quit-after SECONDS
//   --screenshot-at SECONDS:FILE (repeatable)  --seed N  --play FILE  --help  --version
//   --renderer software|opengl (else the KAVROLIN_RENDERER setting, else chosen at start)  --bench

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavrolin {

struct ScreenshotRequest {
  double seconds = 0.0;
  std::string path;
};

struct LaunchOptions {
  int width = 1366;
  int height = 768;
  bool fullscreen = false;
  /// --size or --fullscreen was given: they win over the window's remembered size and state.
  bool windowGiven = false;
  /// No window; game time runs as fast as the machine allows.
  bool headless = false;
  std::optional<double> quitAfter;
  std::vector<ScreenshotRequest> screenshots;
  /// Seeds the engine's random engine and rand(); unset: a different game every start.
  std::optional<uint32_t> seed;
  std::string playFile;
  /// "software" or "opengl"; empty: the engine chooses from the machine's OpenGL driver.
  std::string renderer;
  /// Prints per-screen frame costs, start-up times and peak memory when the run ends.
  bool bench = false;
  bool showHelp = false;
  bool showVersion = false;
};

struct LaunchParse {
  LaunchOptions options;
  /// Empty when the command line is fine; otherwise what is wrong with it.
  std::string error;
};

/// Reads the command line (argv[0] is the program).
[[nodiscard]] LaunchParse parseLaunchOptions(int argc, const char* const* argv);

/// The renderer to use: the command line's, else the KAVROLIN_RENDERER
/// setting (environmentValue, may be null), else empty (chosen at start).
/// A bad setting sets error.
[[nodiscard]] std::string resolveRenderer(const LaunchOptions& options, const char* environmentValue,
                                          std::string& error);

/// The usage text printed for --help and after a command-line mistake.
[[nodiscard]] std::string launchUsage();

}  // namespace kavrolin
