#pragma once
// Keeps a frame of the running screen as a PNG beside the test program's data, for a person to look at.

#include <filesystem>
#include <string>

#include "support/game_harness.hpp"

namespace kavrolin::test {

/// Writes <folder>/timeline/<name>.png; false when the frame cannot be drawn.
[[nodiscard]] inline bool keepFrame(const GameHarness& harness, const std::string& folder,
                                    const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(folder) / "timeline";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  return harness.saveFrame((dir / (name + ".png")).string());
}

}  // namespace kavrolin::test
