// The command line: never a crash, and what is accepted is in range. The
// input is split into arguments at NUL bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/launch_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Longer inputs are skipped, which bounds the number and length of the arguments.
  if (size > 4096)
    return 0;
  // The first argument is the program's name, as in a real argv.
  std::vector<std::string> args{"kavrolin"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  // The last argument has no NUL after it, so it is added here; empty input gives one empty
  // argument.
  args.push_back(current);
  // Pointers are taken only once args is complete, because growing it could move the strings.
  std::vector<const char*> argv;
  for (const std::string& a : args)
    argv.push_back(a.c_str());
  const kavrolin::LaunchParse parse =
      kavrolin::parseLaunchOptions(static_cast<int>(argv.size()), argv.data());
  if (!parse.error.empty())
    return 0;
  const kavrolin::LaunchOptions& o = parse.options;
  if (o.width <= 0 || o.height <= 0)
    std::abort();
  // The negated form also catches NaN.
  if (o.quitAfter && !(std::isfinite(*o.quitAfter) && *o.quitAfter >= 0.0))
    std::abort();
  for (const auto& shot : o.screenshots) {
    if (!std::isfinite(shot.seconds) || shot.seconds < 0.0 || shot.path.empty())
      std::abort();
  }
  return 0;
}
