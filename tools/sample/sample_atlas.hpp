#pragma once
// Paints the sample's pictures (no art files needed) and packs them into a
// plist atlas, some frames trimmed and some stored turned, like real packs.

#include <string>

namespace sample {

/// Writes folder/sample.png and folder/sample.plist; returns the plist path, empty on failure.
[[nodiscard]] std::string writeSampleAtlas(const std::string& folder);

}  // namespace sample
