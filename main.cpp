// kavrolin: the desktop game. Opens a resizable 1366 x 768 window (or
// --size, --fullscreen) and runs the game; mouse and touch are touches,
// Escape is the back key. For scripted checks: --headless, --quit-after,
// --screenshot-at, --seed and --play (see --help).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "app/app_delegate.hpp"
#include "app/launch_options.hpp"
#include "app/play_script.hpp"
#include "app/scripted_run.hpp"
#include "engine/core/random.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/sdl_mixer_audio_player.hpp"
#include "platform/host_setup.hpp"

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

bool readWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  kavrolin::markLaunchTime();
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

  std::string rendererError;
  const std::string renderer = kavrolin::resolveRenderer(options, std::getenv("KAVROLIN_RENDERER"), rendererError);
  if (!rendererError.empty()) {
    std::fprintf(stderr, "kavrolin: %s\n", rendererError.c_str());
    return 2;
  }

  kavrolin::PlayScript script;
  if (!options.playFile.empty()) {
    std::string text;
    if (!readWholeFile(options.playFile, text)) {
      std::fprintf(stderr, "kavrolin: cannot read the play script %s\n", options.playFile.c_str());
      return 2;
    }
    script = kavrolin::parsePlayScript(text);
    if (!script.ok) {
      std::fprintf(stderr, "kavrolin: %s:%d: %s\n", options.playFile.c_str(), script.errorLine,
                   script.error.c_str());
      return 2;
    }
  }

  // A seed makes every random choice of the run repeatable; without one each start differs.
  const uint32_t seed = options.seed ? *options.seed : std::random_device{}();
  pw::seedRandom(seed);
  std::srand(seed);

  if (options.headless) {
    // Scripted runs play no sound on the machine's speakers; the sound code still runs.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  pw::setAudioPlayer(std::make_unique<pw::SdlMixerAudioPlayer>());
  kavrolin::useDesktopHostUnlessSet();

  KavrolinApplication* appPointer = nullptr;
  kavrolin::ScriptedRun run(
      std::move(script), options.screenshots, options.quitAfter,
      {.saveFrame = [&appPointer](const std::string& path) { return appPointer->saveFrame(path); },
       .quit = [&appPointer] { appPointer->quit(); }});
  KavrolinApplication app(run);
  appPointer = &app;

  pw::Application::Options window;
  window.headless = options.headless;
  window.width = options.width;
  window.height = options.height;
  window.fullscreen = options.fullscreen;
  window.renderDriver = renderer;
  window.title = kavrolin::AppDelegate::kViewTitle;
  const int status = app.run(window);
  pw::setAudioPlayer(nullptr);
  return status;
}
