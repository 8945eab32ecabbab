// Installs the built game into a fresh prefix with `cmake --install`, runs the
// installed executable headless (its asset root found from where it lies, not
// from the build) to the main menu, and uninstalls it: nothing may be left.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/text_file.hpp"

namespace {

namespace fs = std::filesystem;

using kavrolin::test::quoted;
using kavrolin::test::readFile;

int runCommand(const std::string& command) {
  // `std::system` returns a wait status rather than an exit code, so it is unpacked here. A
  // command that did not exit by itself, such as one killed by a signal, gives -1 and so fails a
  // check against 0.
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty())
      out.push_back(line);
  }
  return out;
}

// Share of the frame's pixels (on a grid) that are neither white nor black: a drawn screen, not an empty one.
double colouredShare(const fs::path& png, int& width, int& height) {
  // Width and height are written only after both the load and the conversion work. On a failure
  // they keep the caller's 0, so the size checks fail together with the share.
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (loaded == nullptr)
    return 0.0;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr)
    return 0.0;
  width = rgba->w;
  height = rgba->h;
  int coloured = 0;
  int total = 0;
  // Samples every eighth pixel of every eighth row. A 16 x 16 icon gives just 4 samples, so 2 must
  // be coloured to pass 0.3; a 1366 x 768 frame gives 171 x 96.
  for (int y = 0; y < rgba->h; y += 8) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; x += 8) {
      const Uint8* p = row + x * 4;
      // RGBA32 fixes the byte order as red, green, blue, alpha, so the sum runs from 0 to 765.
      // Alpha is left out.
      const int sum = p[0] + p[1] + p[2];
      coloured += (sum > 40 && sum < 720) ? 1 : 0;
      ++total;
    }
  }
  SDL_FreeSurface(rgba);
  return static_cast<double>(coloured) / total;
}

TEST(KavrolinInstall, InstalledGameFindsItsAssetsReachesTheMenuAndUninstallsWithoutATrace) {
  const char* base = std::getenv("XDG_DATA_HOME");
  const fs::path folder = fs::path(base != nullptr ? base : "/tmp") / "install";
  fs::remove_all(folder);
  const fs::path prefix = folder / "prefix";
  fs::create_directories(prefix);
  fs::create_directories(folder / "data");

  // The README's command: every install rule is the game's own (the tools and tests install nothing).
  ASSERT_EQ(runCommand("cmake --install " + quoted(KAVROLIN_BINARY_DIR) + " --prefix " +
                       quoted(prefix.string()) + " >" + quoted((folder / "install.txt").string()) + " 2>&1"),
            0)
      << readFile(folder / "install.txt");
  const fs::path game = prefix / "games" / "kavrolin";
  ASSERT_TRUE(fs::exists(game));
  struct stat info {};
  ASSERT_EQ(::stat(game.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXOTH, 0u);
  EXPECT_TRUE(fs::is_directory(prefix / "share/games/kavrolin/assets"));
  EXPECT_TRUE(fs::exists(prefix / "share/games/kavrolin/NOTICE-fonts"));
  EXPECT_TRUE(fs::exists(prefix / "share/doc/kavrolin/copyright"));
  EXPECT_TRUE(fs::exists(prefix / "share/applications/com.tirvostudio.kavrolin.desktop"));
  EXPECT_TRUE(fs::exists(prefix / "share/metainfo/com.tirvostudio.kavrolin.metainfo.xml"));
  EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/kavrolin.svg"));
  EXPECT_TRUE(fs::exists(prefix / "share/man/man6/kavrolin.6.gz"));
  EXPECT_TRUE(fs::exists(prefix / "share/doc/kavrolin/changelog.gz"));
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = prefix / "share/icons/hicolor" / name / "apps/kavrolin.png";
    int width = 0;
    int height = 0;
    EXPECT_GT(colouredShare(icon, width, height), 0.3) << icon;
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
  }

  // Debian's fonts are not copied under other names: the game's font names are links to the packages' files.
  const struct {
    const char* name;
    const char* debianFile;
  } fonts[] = {
      {"fonts/Dimbo.ttf", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"},
      {"splash/fonts/glenbold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
  };
  const fs::path assets = prefix / "share/games/kavrolin/assets";
  for (const auto& font : fonts) {
    const fs::path link = assets / font.name;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link), fs::path(font.debianFile)) << link;
    EXPECT_TRUE(fs::equivalent(link, font.debianFile)) << link;
    const std::string debian = readFile(font.debianFile);
    ASSERT_FALSE(debian.empty()) << font.debianFile;
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
      if (entry.is_regular_file() && !entry.is_symlink() && entry.file_size() == debian.size()) {
        EXPECT_NE(readFile(entry.path()), debian) << entry.path() << " is a copy of " << font.debianFile;
      }
    }
  }

  // The manifest names every file the install wrote, all under the prefix.
  const fs::path manifest = fs::path(KAVROLIN_BINARY_DIR) / "install_manifest.txt";
  const std::vector<std::string> installed = lines(readFile(manifest));
  ASSERT_GT(installed.size(), 20u);
  for (const std::string& file : installed) {
    EXPECT_EQ(file.rfind(prefix.string() + "/", 0), 0u) << file;
  }

  // No PW_ASSET_ROOT and the build folder out of reach: the game looks beside itself.
  const fs::path shot = folder / "menu.png";
  const std::string command =
      "env -u PW_ASSET_ROOT -u KAVROLIN_CONTENT_SERVER -u KAVROLIN_PROMO_SERVER XDG_DATA_HOME=" +
      quoted((folder / "data").string()) + " timeout 60 " + quoted(game.string()) +
      " --headless --seed 20261223 --screenshot-at 15:" + quoted(shot.string()) + " --quit-after 15.5 >" +
      quoted((folder / "out.txt").string()) + " 2>" + quoted((folder / "err.txt").string());
  ASSERT_EQ(runCommand(command), 0) << readFile(folder / "err.txt");
  const std::string log = readFile(folder / "err.txt");
  const std::string root = (prefix / "share/games/kavrolin/assets/").lexically_normal().string();
  EXPECT_NE(log.find("FileUtils: asset root " + root), std::string::npos) << log;
  EXPECT_NE(log.find("analytics screen: SceneMenu"), std::string::npos) << log;
  EXPECT_EQ(log.find("no asset root found"), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot open font"), std::string::npos) << log;
  EXPECT_NE(log.find("analytics screen: SceneSplash"), std::string::npos) << log;
  int width = 0;
  int height = 0;
  EXPECT_GT(colouredShare(shot, width, height), 0.5);
  EXPECT_EQ(width, 1366);
  EXPECT_EQ(height, 768);

  // The README's uninstall: it takes the files away from the prefix they went to, not the configured one.
  ASSERT_EQ(runCommand("cmake --build " + quoted(KAVROLIN_BINARY_DIR) + " --target uninstall >" +
                       quoted((folder / "uninstall.txt").string()) + " 2>&1"),
            0)
      << readFile(folder / "uninstall.txt");
  for (const std::string& file : installed) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(prefix))
    left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty()) << left.size() << " left, the first " << left.front();
  EXPECT_TRUE(fs::is_directory(prefix));
}

}  // namespace
