// atlas_packer: packs PNG pictures into one texture and writes its sprite-frame plist or Spine atlas.
//
//   atlas_packer --name PACK --format plist|spine --png OUT.png --data OUT.plist|OUT.atlas
//                [--prefix FRAME_PREFIX] [--max-size 2048] [--extrude 1] PICTURE.png...
//
// Frame names are the prefix followed by each picture's file name ("SceneMore/" + "Back.png").

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "atlas_packer/atlas.hpp"

namespace {

// An empty string means the option was not given. The name and both output paths must be filled in
// after parsing, while an empty prefix is fine.
struct Arguments {
  std::string name;
  std::string format = "plist";
  std::string pngPath;
  std::string dataPath;
  std::string prefix;
  int maxSize = 2048;
  int extrude = 1;
  std::vector<std::string> pictures;
};

bool parseArguments(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that comes last has no value, so it misses its own branch and ends in the "--"
    // branch, which rejects it. Without this test, argv[++i] would step past the last argument.
    const bool hasValue = i + 1 < argc;
    if (arg == "--name" && hasValue) {
      args.name = argv[++i];
    } else if (arg == "--format" && hasValue) {
      args.format = argv[++i];
    } else if (arg == "--png" && hasValue) {
      args.pngPath = argv[++i];
    } else if (arg == "--data" && hasValue) {
      args.dataPath = argv[++i];
    } else if (arg == "--prefix" && hasValue) {
      args.prefix = argv[++i];
    } else if (arg == "--max-size" && hasValue) {
      args.maxSize = std::stoi(argv[++i]);
    } else if (arg == "--extrude" && hasValue) {
      args.extrude = std::stoi(argv[++i]);
    } else if (arg.starts_with("--")) {
      std::fprintf(stderr, "atlas_packer: unknown or incomplete option %s\n", arg.c_str());
      return false;
    } else {
      args.pictures.push_back(arg);
    }
  }
  // Checked after the loop because the options may come in any order.
  if (args.name.empty() || args.pngPath.empty() || args.dataPath.empty() ||
      (args.format != "plist" && args.format != "spine")) {
    std::fprintf(stderr,
                 "usage: atlas_packer --name PACK --format plist|spine --png OUT.png --data OUT "
                 "[--prefix P] [--max-size N] [--extrude N] PICTURE.png...\n");
    return false;
  }
  return true;
}

// Binary mode keeps line ends as they are on every platform. A failed open leaves the stream in a
// failed state, so the one test at the end covers that case as well.
bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a bad command line, 1 when building or writing fails, and 0 otherwise. Nothing is
// written until the atlas is built and its description is ready, so a pack that fails to build
// leaves earlier output files as they were.
int main(int argc, char** argv) {
  Arguments args;
  if (!parseArguments(argc, argv, args)) {
    return 2;
  }
  std::vector<atlas::Picture> pictures;
  for (const std::string& path : args.pictures) {
    // Only the file name goes into the frame name, so pictures of the same file name from two
    // folders get the same frame name, which buildAtlas reports as an error.
    pictures.push_back({args.prefix + std::filesystem::path(path).filename().string(), path});
  }
  auto built = atlas::buildAtlas(std::move(pictures), {args.name, args.maxSize, args.extrude});
  if (const auto* error = std::get_if<std::string>(&built)) {
    std::fprintf(stderr, "atlas_packer: error: %s\n", error->c_str());
    return 1;
  }
  const atlas::Atlas& result = std::get<atlas::Atlas>(built);
  // The description refers to the texture by file name alone, so the folder given in --png does
  // not end up in the data.
  const std::string textureName = std::filesystem::path(args.pngPath).filename().string();
  const std::string data = args.format == "plist" ? atlas::writePlist(result, textureName)
                                                  : atlas::writeSpineAtlas(result, textureName);
  // Errors are ignored because a bare file name has no parent folder to create, and a folder that
  // really is missing makes the write below fail.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(args.pngPath).parent_path(), ignored);
  std::filesystem::create_directories(std::filesystem::path(args.dataPath).parent_path(), ignored);
  if (!atlas::savePng(args.pngPath, result.texture) || !writeText(args.dataPath, data)) {
    std::fprintf(stderr, "atlas_packer: error: cannot write %s or %s\n", args.pngPath.c_str(),
                 args.dataPath.c_str());
    return 1;
  }
  // Counts the trimmed pixels only. Extruded borders count as unused, so even a tightly packed
  // texture stays below 100 %.
  long used = 0;
  for (const atlas::Frame& f : result.frames) {
    used += static_cast<long>(f.textureRect.w) * f.textureRect.h;
  }
  const double share =
      100.0 * static_cast<double>(used) / (static_cast<double>(result.texture.width) * result.texture.height);
  std::printf("atlas_packer: %s: %zu frames in %dx%d (%.0f%% used)\n", args.name.c_str(),
              result.frames.size(), result.texture.width, result.texture.height, share);
  // A nearly full largest texture is one picture away from failing the build; say so while there is time.
  const long maxArea = static_cast<long>(args.maxSize) * args.maxSize;
  // With the default limit of 2048 this needs a texture of 4194304 pixels; a smaller one can still
  // grow, however full it is.
  if (static_cast<long>(result.texture.width) * result.texture.height == maxArea && share > 90.0) {
    std::printf("atlas_packer: warning: %s is %.0f%% full; put new pictures into another pack\n",
                args.name.c_str(), share);
  }
  return 0;
}
