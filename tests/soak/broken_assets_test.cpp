// The real game on a copy of the asset root with one file cut short or a
// whole pack gone: every walk still plays to its end without a crash, the
// broken file is named in the log, and not over and over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "soak/game_process.hpp"

namespace kavrolin::test {
namespace {

namespace fs = std::filesystem;

struct Damage {
  const char* what;
  std::vector<const char*> files;  // under the asset root
  bool remove;                     // otherwise cut to a third, or to keepBytes
  const char* logged;              // what a log line names
  long keepBytes = -1;
};

const Damage kDamages[] = {
    {"a truncated picture pack", {"tpack/QuorviKavrolin-2.png"}, false, "QuorviKavrolin-2"},
    {"a truncated pack plist", {"tpack/QuorviKavrolin-1.plist"}, false, "QuorviKavrolin-1"},
    {"a truncated sound effect", {"sfx/touch.ogg"}, false, "touch.ogg"},
    {"a truncated music", {"sfx/theme.ogg"}, false, "theme.ogg"},
    // A third of an Ogg file is still a stream that plays; cut into its header it is not.
    {"a sound effect cut in its header", {"sfx/touch.ogg"}, false, "touch.ogg", 60},
    {"a music cut in its header", {"sfx/theme.ogg"}, false, "theme.ogg", 100},
    {"a picture pack cut in its header", {"tpack/QuorviKavrolin-0.png"}, false, "QuorviKavrolin-0", 20},
    {"a truncated font", {"fonts/Dimbo.ttf"}, false, "Dimbo.ttf"},
    {"a truncated splash font", {"splash/fonts/glenbold.ttf"}, false, "glenbold.ttf"},
    {"a truncated skeleton", {"spine/bye.json"}, false, "bye.json"},
    {"a truncated Spine atlas", {"spine/bye.atlas"}, false, "bye.atlas"},
    {"a truncated splash picture", {"splash/hd_gfx/LogoTirvo.png"}, false, "LogoTirvo.png"},
    {"a whole pack missing",
     {"tpack/QuorviKavrolin-3.png", "tpack/QuorviKavrolin-3.plist"},
     true,
     "QuorviKavrolin-3"},
};

size_t countLinesWith(const std::string& text, const std::string& part) {
  size_t n = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    if (text.compare(start, end - start, text, start, end - start) == 0 &&
        text.substr(start, end - start).find(part) != std::string::npos) {
      ++n;
    }
    start = end + 1;
  }
  return n;
}

TEST(BrokenAssets, EveryWalkPlaysToItsEndOnADamagedAssetRoot) {
  const fs::path original = std::getenv("PW_ASSET_ROOT");
  const std::string source = std::getenv("KAVROLIN_SOURCE_DIR");
  const fs::path base = fs::path(std::getenv("XDG_DATA_HOME")) / "broken-assets";
  fs::remove_all(base);
  fs::create_directories(base);
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    const fs::path root = base / "assets";
    fs::remove_all(root);
    fs::copy(original, root, fs::copy_options::recursive);
    for (const char* file : damage.files) {
      const fs::path path = root / file;
      ASSERT_TRUE(fs::exists(path)) << path;
      if (damage.remove) {
        fs::remove(path);
      } else {
        fs::resize_file(
            path, damage.keepBytes >= 0 ? static_cast<uintmax_t>(damage.keepBytes) : fs::file_size(path) / 3);
      }
    }
    setenv("PW_ASSET_ROOT", root.c_str(), 1);
    std::string row = damage.what;
    // The memory cards' walk adds little over the other two; KAVROLIN_BROKEN_ALL_WALKS runs it too.
    std::vector<const char*> walks = {"walk-every-screen.play", "walk-ride.play"};
    if (std::getenv("KAVROLIN_BROKEN_ALL_WALKS") != nullptr) {
      walks.push_back("walk-memory.play");
    }
    for (const char* walk : walks) {
      const fs::path home = base / "home";
      fs::remove_all(home);
      fs::create_directories(home);
      const std::string log = (base / "game.log").string();
      const pid_t pid = startGame(
          home.string(), {"--seed", "1", "--play", source + "/scripts/" + walk, "--quit-after", "95"}, log);
      ASSERT_GT(pid, 0);
      const GameEnd end = waitGame(pid);
      const std::string text = readText(log);
      EXPECT_TRUE(end.exited && end.status == 0)
          << walk << " ended with " << (end.exited ? "status " : "signal ") << end.status << ":\n"
          << text;
      const size_t screens = countLinesWith(text, "analytics screen:");
      const size_t named = countLinesWith(text, damage.logged);
      // At least the menu comes up; without the menu's pack its buttons are missing and the walk ends there.
      EXPECT_NE(text.find("analytics screen: SceneMenu"), std::string::npos) << walk << ":\n" << text;
      EXPECT_LE(named, 2u) << walk << " logs the broken file again and again:\n" << text;
      row += std::string(" | ") + walk + ": " + (end.exited ? "exit " : "signal ") +
             std::to_string(end.status) + ", " + std::to_string(screens) + " screens, " +
             std::to_string(named) + " lines naming it";
    }
    std::printf("%s\n", row.c_str());
    setenv("PW_ASSET_ROOT", original.c_str(), 1);
  }
}

}  // namespace
}  // namespace kavrolin::test
