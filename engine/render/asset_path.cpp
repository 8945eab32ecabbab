/*
 * Tests candidate paths in order and returns the first that exists, so a miss in one place falls
 * through to the next.
 */
#include "engine/render/asset_path.hpp"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace pw {

std::string resolveRenderAsset(const std::string& name) {
  namespace fs = std::filesystem;
  // With an error_code, a failed lookup counts as a miss instead of throwing.
  std::error_code error;
  if (name.empty() || fs::path(name).is_absolute() || fs::exists(name, error)) return name;
  if (const char* root = std::getenv("PW_ASSET_ROOT"); root && *root) {
    const fs::path candidate = fs::path(root) / name;
    if (fs::exists(candidate, error)) return candidate.string();
  }
  // Asked of SDL once; a null answer becomes an empty string, which skips this last candidate.
  static const std::string exeDir = [] {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "";
    SDL_free(base);
    return dir;
  }();
  if (!exeDir.empty()) {
    const fs::path candidate = fs::path(exeDir) / "assets" / name;
    if (fs::exists(candidate, error)) return candidate.string();
  }
  return name;
}

}  // namespace pw
