// kavrolin: the desktop game. Opens a resizable 1366 x 768 window (or
// --size, --fullscreen) and runs the game; mouse and touch are touches,
// Escape is the back key. For scripted checks: --headless, --quit-after,
// --screenshot-at, --seed and --play (see --help).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "app/app_delegate.hpp"
#include "app/bench_report.hpp"
#include "app/launch_options.hpp"
#include "app/play_script.hpp"
#include "app/scripted_run.hpp"
#include "engine/base/heap_return.hpp"
#include "engine/core/random.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/instance_lock.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/message_box.hpp"
#include "engine/services/sdl_mixer_audio_player.hpp"
#include "platform/host_setup.hpp"

// The version the build stamps into the game library.
extern "C" const char* kavrolin_version();

namespace {

// The game's application object plus the scripted-run driver hooked in once the game has started.
class KavrolinApplication final : public kavrolin::AppDelegate {
 public:
  explicit KavrolinApplication(kavrolin::ScriptedRun& run) : _run(run) {}

  bool applicationDidFinishLaunching() override {
    const bool started = AppDelegate::applicationDidFinishLaunching();
    _run.start();
    return started;
  }

 private:
  kavrolin::ScriptedRun& _run;
};

}  // namespace

int main(int argc, char** argv) {
  kavrolin::markLaunchTime();
  // Before any picture is decoded: a freed 16 MB atlas buffer would otherwise stay resident for good.
  pw::returnBigBlocksWhenFreed();
  const kavrolin::LaunchParse parse = kavrolin::parseLaunchOptions(argc, argv);
  if (!parse.error.empty()) {
    std::fprintf(stderr, "kavrolin: %s\n%s", parse.error.c_str(), kavrolin::launchUsage().c_str());
    return 2;
  }
  const kavrolin::LaunchOptions& options = parse.options;
  if (options.showHelp) {
    std::fputs(kavrolin::launchUsage().c_str(), stdout);
    return 0;
  }
  if (options.showVersion) {
    std::printf("kavrolin %s\n", kavrolin_version());
    return 0;
  }

  std::string rendererError;
  const std::string renderer =
      kavrolin::resolveRenderer(options, std::getenv("KAVROLIN_RENDERER"), rendererError);
  if (!rendererError.empty()) {
    std::fprintf(stderr, "kavrolin: %s\n", rendererError.c_str());
    return 2;
  }

  kavrolin::PlayScript script;
  if (!options.playFile.empty()) {
    script = kavrolin::loadPlayScript(options.playFile);
    if (!script.ok && script.errorLine == 0) {
      std::fprintf(stderr, "kavrolin: the play script %s: %s\n", options.playFile.c_str(),
                   script.error.c_str());
      return 2;
    }
    if (!script.ok) {
      std::fprintf(stderr, "kavrolin: %s:%d: %s\n", options.playFile.c_str(), script.errorLine,
                   script.error.c_str());
      return 2;
    }
  }

  // Two games on one data folder would write over each other's progress.
  const std::string dataFolder = pw::FileUtils::getWritablePath();
  pw::InstanceLock lock(dataFolder + pw::InstanceLock::kFileName);
  if (lock.getStatus() == pw::InstanceLock::Status::HeldElsewhere) {
    // The child reads this: short, in the game's language, no path (the log line above has it).
    constexpr const char* kAlreadyOpen = "Kavrolin sudah terbuka. Tutup dulu, lalu buka lagi.";
    std::fprintf(stderr, "kavrolin: %s\n", kAlreadyOpen);
    if (!options.headless) {
      pw::showMessageBox(kavrolin::AppDelegate::kViewTitle, kAlreadyOpen);
    }
    return 1;
  }
  // A data folder removed while the game runs is made again by the next save; the lock goes with it.
  pw::KeyValueStore::shared().setFolderRemadeHandler([&lock] { (void)lock.reclaim(); });

  // A seed makes every random choice of the run repeatable; without one each start differs.
  const uint32_t seed = options.seed ? *options.seed : std::random_device{}();
  pw::seedRandom(seed);
  std::srand(seed);

  if (options.headless) {
    // Scripted runs play no sound on the machine's speakers; the sound code still runs.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  auto player = std::make_unique<pw::SdlMixerAudioPlayer>();
  // The spoken voices lower the music while they speak, so a child hears every word over it.
  player->setMusicDucking("sfx/voices_id/");
  pw::setAudioPlayer(std::move(player));
  kavrolin::useDesktopHostUnlessSet();

  KavrolinApplication* appPointer = nullptr;
  kavrolin::ScriptedRun run(
      std::move(script), options.screenshots, options.quitAfter,
      {.saveFrame = [&appPointer](const std::string& path) { return appPointer->saveFrame(path); },
       .quit = [&appPointer] { appPointer->quit(); }});
  KavrolinApplication app(run);
  appPointer = &app;
  kavrolin::BenchReport bench(kavrolin::getLaunchTime());
  if (options.bench) {
    kavrolin::setBenchReport(&bench);
    app.setFrameObserver([&bench](const pw::Application::FrameReport& frame) { bench.addFrame(frame); });
  }

  pw::Application::Options window;
  window.headless = options.headless;
  window.width = options.width;
  window.height = options.height;
  window.fullscreen = options.fullscreen;
  window.renderDriver = renderer;
  window.title = kavrolin::AppDelegate::kViewTitle;
  if (!options.headless) {
    // A scripted run neither uses nor changes how the player left the window.
    window.windowStateFile = dataFolder + "window.txt";
    window.restoreWindowState = !options.windowGiven;
  }
  const int status = app.run(window);
  if (options.bench) {
    kavrolin::setBenchReport(nullptr);
    std::fputs(bench.summary().c_str(), stdout);
  }
  pw::setAudioPlayer(nullptr);
  pw::KeyValueStore::shared().setFolderRemadeHandler({});
  // A frame asked for and not written is a failed scripted check.
  return status != 0 ? status : (run.getFailedFrames().empty() ? 0 : 1);
}
