#pragma once
// Finds an asset file for the drawing code: an existing path is used as is,
// anything else is looked up under the asset root (PW_ASSET_ROOT, else the
// "assets" folder next to the executable).

#include <string>

namespace pw {

/// The path to open for name; name itself when nothing better is found.
[[nodiscard]] std::string resolveRenderAsset(const std::string& name);

}  // namespace pw
