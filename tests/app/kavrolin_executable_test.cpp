// Runs the real kavrolin executable headless, from launch to the main menu,
// and checks the frames it saves on the way.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_splash.hpp"
#include "engine/core/random.hpp"
#include "engine/services/instance_lock.hpp"
#include "scenes/scene_menu.hpp"
#include "support/game_harness.hpp"
#include "support/text_file.hpp"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 20261223;

struct GameRun {
  int status = -1;
  std::string out;
  std::string err;
};

using kavrolin::test::quoted;
using kavrolin::test::readFile;

// Starts the executable with the arguments and waits for it; offline, with its own writable folder.
GameRun runGame(const fs::path& folder, const std::vector<std::string>& args) {
  fs::create_directories(folder / "data");
  // A run that never ends is cut off after a minute and fails.
  std::string command = "env -u KAVROLIN_CONTENT_SERVER -u KAVROLIN_PROMO_SERVER XDG_DATA_HOME=" +
                        quoted((folder / "data").string()) + " timeout 60 " + quoted(KAVROLIN_EXECUTABLE);
  for (const std::string& arg : args) {
    command += " " + quoted(arg);
  }
  command += " >" + quoted((folder / "out.txt").string()) + " 2>" + quoted((folder / "err.txt").string());
  GameRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(folder / "out.txt");
  run.err = readFile(folder / "err.txt");
  return run;
}

fs::path makeFolder(const std::string& name) {
  const char* base = std::getenv("XDG_DATA_HOME");
  fs::path folder = fs::path(base != nullptr ? base : "/tmp") / "executable" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// A loaded PNG and its pixels, for looking at a few of them.
class Picture {
 public:
  explicit Picture(const fs::path& path) : _surface(IMG_Load(path.c_str())) {
    if (_surface != nullptr) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(_surface);
      _surface = converted;
    }
  }
  ~Picture() { SDL_FreeSurface(_surface); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  [[nodiscard]] bool isValid() const { return _surface != nullptr; }
  [[nodiscard]] int width() const { return _surface->w; }
  [[nodiscard]] int height() const { return _surface->h; }
  /// Red, green, blue at a pixel (x right, y down).
  [[nodiscard]] SDL_Color at(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
    const Uint8* p = row + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }
  [[nodiscard]] bool isWhite(int x, int y) const {
    const SDL_Color c = at(x, y);
    return c.r > 245 && c.g > 245 && c.b > 245;
  }
  /// Whether every pixel of the block around (x, y) is white.
  [[nodiscard]] bool isWhiteAround(int x, int y, int half) const {
    for (int v = y - half; v <= y + half; ++v) {
      for (int u = x - half; u <= x + half; ++u) {
        if (!isWhite(u, v)) {
          return false;
        }
      }
    }
    return true;
  }
  /// Share of pixels (on a grid) that differ from the other picture's.
  [[nodiscard]] double differenceFrom(const Picture& other) const {
    int differ = 0;
    int total = 0;
    for (int y = 0; y < height(); y += 8) {
      for (int x = 0; x < width(); x += 8) {
        const SDL_Color a = at(x, y);
        const SDL_Color b = other.at(x, y);
        differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30 ? 1 : 0;
        ++total;
      }
    }
    return static_cast<double>(differ) / total;
  }

 private:
  SDL_Surface* _surface = nullptr;
};

// When the loading starts in a run with the seed: the same start-up in this process draws the same lines.
double loadingStartFor(uint32_t seed, float frameWidth) {
  kavrolin::test::GameHarness harness({.frameWidth = frameWidth, .frameHeight = 768.0f, .loadPacks = false});
  pw::seedRandom(seed);
  harness.startGame();
  const auto* splash = harness.getScreenAs<SceneSplash>();
  return splash != nullptr ? 1.5 + splash->getLogoDuration() + 0.5 : 0.0;
}

TEST(KavrolinExecutable, HelpAndVersionAnswerWithoutStartingTheGame) {
  const fs::path folder = makeFolder("help");
  const GameRun version = runGame(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("kavrolin ") + KAVROLIN_EXPECTED_VERSION + "\n");
  const GameRun help = runGame(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: kavrolin", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  // Neither starts the game: no screen is logged, no lock is taken.
  EXPECT_EQ(help.err.find("analytics screen"), std::string::npos) << help.err;
  const GameRun wrong = runGame(folder, {"--versions"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("unknown option '--versions'"), std::string::npos) << wrong.err;
}

TEST(KavrolinExecutable, HeadlessFromLaunchToTheMenuAndOutThroughTheFarewellAt4To3And16To9) {
  // Until the main menu's own unit is part of the game the title stays on screen.
  const bool menuBuilt = [] {
    kavrolin::test::GameHarness harness;
    return SceneMenu::scene() != nullptr;
  }();
  for (const int width : {1024, 1366}) {
    SCOPED_TRACE(width);
    const double loading = loadingStartFor(kSeed, static_cast<float>(width));
    ASSERT_GT(loading, 4.8);
    const int rx = (width - 1024) / 2;
    // The bar stands near 50 % 0.35 s into the loading; the title has grown 1.25 s after the fade began; the
    // menu comes 4 s after the title; the back key asks whether to leave, and "later" says goodbye.
    const double fade = loading + 0.6;
    const double menu = fade + 4.0;
    const struct {
      const char* name;
      double at;
    } shots[] = {{"splash", 2.4},      {"loading", loading + 0.35}, {"title", fade + 1.25},
                 {"menu", menu + 1.5}, {"exit", menu + 3.5},        {"bye", menu + 4.8}};
    const fs::path folder = makeFolder("to-menu-" + std::to_string(width));
    {
      std::ofstream script(folder / "play.txt");
      script << "# leave from the main menu\n"
             << menu + 2.0 << " back\n"
             << menu + 4.0 << " tap " << 360 + rx << " 200   # later, on the panel shifted down by 70\n";
    }
    std::vector<std::string> args = {
        "--headless",          "--size", std::to_string(width) + "x768", "--seed",
        std::to_string(kSeed), "--play", (folder / "play.txt").string()};
    for (const auto& shot : shots) {
      args.push_back("--screenshot-at");
      args.push_back(std::to_string(shot.at) + ":" + (folder / (std::string(shot.name) + ".png")).string());
    }
    if (!menuBuilt) {
      args.push_back("--quit-after");
      args.push_back(std::to_string(menu + 6.0));
    }
    // The farewell ends the run by itself; without it the run ends at --quit-after.
    const GameRun run = runGame(folder, args);
    ASSERT_EQ(run.status, 0) << run.err;
    char expectedLoading[64];
    std::snprintf(expectedLoading, sizeof expectedLoading, "loading starts %.3f s", loading);
    EXPECT_NE(run.err.find(expectedLoading), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("analytics screen: SceneLoading"), std::string::npos);

    const Picture splash(folder / "splash.png");
    const Picture loadingFrame(folder / "loading.png");
    const Picture title(folder / "title.png");
    const Picture menuFrame(folder / "menu.png");
    for (const Picture* picture : {&splash, &loadingFrame, &title, &menuFrame}) {
      ASSERT_TRUE(picture->isValid());
      EXPECT_EQ(picture->width(), width);
      EXPECT_EQ(picture->height(), 768);
    }
    // The splash is white around the logo; the bar's frame is not there yet at 2.4 s.
    EXPECT_TRUE(splash.isWhite(5, 5));
    EXPECT_TRUE(splash.isWhite(width - 5, 760));
    EXPECT_TRUE(splash.isWhiteAround(512 + rx, 768 - 180, 20));
    EXPECT_FALSE(splash.isWhiteAround(width / 2 - 325, 384, 60));
    EXPECT_FALSE(splash.isWhiteAround(width / 2 + 5, 384, 40));
    // During loading the bar stands below the logo.
    EXPECT_FALSE(loadingFrame.isWhite(512 + rx, 768 - 180));
    EXPECT_TRUE(loadingFrame.isWhite(5, 5));
    // The title covers the whole screen with its background.
    EXPECT_FALSE(title.isWhite(5, 5));
    EXPECT_GT(title.differenceFrom(loadingFrame), 0.5);
    if (menuBuilt) {
      EXPECT_GT(menuFrame.differenceFrom(title), 0.05);
      const auto screens = {"SceneMenu", "SceneExit", "SceneBye"};
      size_t from = 0;
      for (const char* screen : screens) {
        from = run.err.find(std::string("analytics screen: ") + screen, from);
        EXPECT_NE(from, std::string::npos) << screen;
      }
      EXPECT_EQ(run.err.find("quitting after"), std::string::npos);
    }
  }
}

TEST(KavrolinExecutable, AMalformedPlayLineStopsTheGameBeforeItStarts) {
  const fs::path folder = makeFolder("bad-play");
  {
    std::ofstream script(folder / "play.txt");
    script << "# a round\n1.0 tap 100 200\n2.0 tap 100\n3.0 back\n";
  }
  const fs::path frame = folder / "frame.png";
  const GameRun run = runGame(folder, {"--headless", "--play", (folder / "play.txt").string(),
                                       "--screenshot-at", "0:" + frame.string(), "--quit-after", "1"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("play.txt:3: tap takes X Y"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(frame));
}

TEST(KavrolinExecutable, CommandLineMistakesAreNamedAndAGoodScriptRuns) {
  const fs::path folder = makeFolder("options");
  const GameRun bad = runGame(folder, {"--headless", "--size", "wide"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--size wants WIDTHxHEIGHT"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("usage: kavrolin"), std::string::npos);

  {
    std::ofstream script(folder / "play.txt");
    script << "0.5 tap 683 384\n1 drag 100 100 600 400 0.5\n2 back\n";
  }
  const GameRun good =
      runGame(folder, {"--headless", "--play", (folder / "play.txt").string(), "--quit-after", "3"});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.err.find("quitting after 3.00 s of game time"), std::string::npos) << good.err;
}

// What is not a small regular file is no play script: a folder once ran an
// empty script with status 0 and /dev/zero aborted the game.
TEST(KavrolinExecutable, APlayScriptThatIsNotARegularFileStopsTheGameWithAClearError) {
  const fs::path folder = makeFolder("play-not-a-file");
  fs::create_directories(folder / "scripts");
  for (const fs::path& script : {folder / "scripts", fs::path("/dev/zero")}) {
    SCOPED_TRACE(script);
    const GameRun run = runGame(folder, {"--headless", "--play", script.string(), "--quit-after", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("kavrolin: the play script " + script.string() + ": not a regular file"),
              std::string::npos)
        << run.err;
  }
}

// Two games on one data folder lost progress (12 + 12 rounds left 12 plays):
// while one runs, a second start says so and leaves without touching the store.
TEST(KavrolinExecutable, ASecondGameOnTheSameDataFolderSaysItIsRunningAndLeaves) {
  const fs::path folder = makeFolder("second-game");
  const fs::path store = folder / "data" / "kavrolin" / "UserDefault.kv";
  fs::create_directories(store.parent_path());
  std::ofstream(store) << "kavrolin-store 1\ni\tVAR_TOTAL_PLAY1\t12\ni\thighscore1\t150\nend\t2\n";
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    unsetenv("KAVROLIN_CONTENT_SERVER");
    unsetenv("KAVROLIN_PROMO_SERVER");
    if (!std::freopen((folder / "first-err.txt").c_str(), "w", stderr) ||
        !std::freopen((folder / "first-out.txt").c_str(), "w", stdout)) {
      _exit(100);
    }
    // A day of game time: far longer than this test, which ends it.
    execl(KAVROLIN_EXECUTABLE, KAVROLIN_EXECUTABLE, "--headless", "--quit-after", "86400", nullptr);
    _exit(101);
  }
  // Wait until the first game holds its folder (its store is open by then).
  const fs::path lockFile = folder / "data" / "kavrolin" / pw::InstanceLock::kFileName;
  bool held = false;
  for (int i = 0; i < 600 && !held; ++i) {
    held = readFile(folder / "first-err.txt").find("analytics screen: SceneSplash") != std::string::npos &&
           pw::InstanceLock(lockFile.string()).getStatus() == pw::InstanceLock::Status::HeldElsewhere;
    if (!held) {
      usleep(50 * 1000);
    }
  }
  const std::string storeBefore = readFile(store);
  const GameRun second = runGame(folder, {"--headless", "--quit-after", "1"});
  const std::string storeAfter = readFile(store);
  int status = 0;
  const bool firstStillRunning = waitpid(first, &status, WNOHANG) == 0;
  kill(first, SIGKILL);
  waitpid(first, &status, 0);

  ASSERT_TRUE(held) << readFile(folder / "first-err.txt");
  EXPECT_TRUE(firstStillRunning) << "the second start must leave the first game alone";
  EXPECT_EQ(second.status, 1);
  // What the child sees (the message box shows the same words): the game's
  // language, short, and no path; the log line before it has the folder.
  const std::string shown = "kavrolin: Kavrolin sudah terbuka. Tutup dulu, lalu buka lagi.\n";
  EXPECT_NE(second.err.find(shown), std::string::npos) << second.err;
  const std::string lastLine = second.err.substr(second.err.rfind('\n', second.err.size() - 2) + 1);
  EXPECT_EQ(lastLine, shown);
  EXPECT_EQ(lastLine.find('/'), std::string::npos);
  EXPECT_NE(second.err.find((folder / "data" / "kavrolin").string()), std::string::npos)
      << "the log names the folder:\n"
      << second.err;
  EXPECT_EQ(second.err.find("analytics screen"), std::string::npos) << "no screen of the second game";
  EXPECT_EQ(storeAfter, storeBefore);
  EXPECT_NE(storeAfter.find("highscore1\t150"), std::string::npos);

  // With the first game gone the folder is free again.
  const GameRun third = runGame(folder, {"--headless", "--quit-after", "1"});
  EXPECT_EQ(third.status, 0) << third.err;
}

}  // namespace
