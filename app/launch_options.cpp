/*
 * Turns the program's arguments into one LaunchParse and settles which renderer name was asked
 * for. Arguments are read left to right, and the first mistake fills error, which ends the loop;
 * options then hold whatever was read up to that point, so a caller has to look at error first.
 * The small readers check one value each and report failure as nullopt or false, leaving the
 * wording of the message to the option's own branch. The renderer is settled in a second step,
 * since a name on the command line wins over the environment setting.
 */
#include "app/launch_options.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/base/number_chars.hpp"

namespace kavrolin {
namespace {

// Each side is held to this on its own and the limit itself passes: 16384x16384 is accepted,
// 16385x1 is not.
constexpr int kLargestSide = 16384;
constexpr double kLatestSecond = 86400.0;

// Accepts 0 to 86400 inclusive. The finiteness test has to stay beside the range test: NaN
// compares false with both limits and would otherwise pass.
std::optional<double> readSeconds(std::string_view text) {
  const std::optional<double> value = pw::parseDouble(text);
  if (!value || !std::isfinite(*value) || *value < 0.0 || *value > kLatestSecond) {
    return std::nullopt;
  }
  return value;
}

// Succeeds only when the digits fill the whole text, so "12px" fails because parsing stops before
// the end. Empty text and values too large for T fail through the error code; for an unsigned T so
// does a leading minus sign.
template <class T>
std::optional<T> readWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

// Splits at the first 'x': "1366x768" gives 1366 and 768, while "1366x768x2" fails because "768x2"
// is not a whole number. The outputs are written only after both sides pass, so a refused size
// leaves the defaults in place.
bool readSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) {
    return false;
  }
  const auto w = readWhole<int>(text.substr(0, x));
  const auto h = readWhole<int>(text.substr(x + 1));
  if (!w || !h || *w <= 0 || *h <= 0 || *w > kLargestSide || *h > kLargestSide) {
    return false;
  }
  width = *w;
  height = *h;
  return true;
}

bool isRendererName(std::string_view name) { return name == "software" || name == "opengl"; }

}  // namespace

LaunchParse parseLaunchOptions(int argc, const char* const* argv) {
  LaunchParse parse;
  LaunchOptions& options = parse.options;
  for (int i = 1; i < argc && parse.error.empty(); ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not
    // read it again as an option. "--seed --bench" therefore reports '--bench' as a bad seed. At
    // the end of the line it sets error itself, and the callers add nothing to it.
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        parse.error = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      options.showHelp = true;
    } else if (arg == "--version") {
      options.showVersion = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
      options.windowGiven = true;
    } else if (arg == "--bench") {
      options.bench = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--size") {
      options.windowGiven = true;
      if (const auto text = value(); text && !readSize(*text, options.width, options.height)) {
        parse.error = "--size wants WIDTHxHEIGHT, for example 1366x768, not '" + std::string(*text) + "'";
      }
    } else if (arg == "--quit-after") {
      if (const auto text = value()) {
        options.quitAfter = readSeconds(*text);
        if (!options.quitAfter) {
          parse.error = "--quit-after wants seconds, not '" + std::string(*text) + "'";
        }
      }
    } else if (arg == "--screenshot-at") {
      if (const auto text = value()) {
        const size_t colon = text->find(':');
        // Splits at the first colon, so the file name may contain more of them: "2.5:a:b.png"
        // means 2.5 seconds and "a:b.png". Without a colon seconds stays empty, and the test below
        // stops there before it computes with npos.
        const auto seconds =
            colon == std::string_view::npos ? std::nullopt : readSeconds(text->substr(0, colon));
        if (!seconds || colon + 1 >= text->size()) {
          parse.error = "--screenshot-at wants SECONDS:FILE, not '" + std::string(*text) + "'";
        } else {
          options.screenshots.push_back({*seconds, std::string(text->substr(colon + 1))});
        }
      }
    } else if (arg == "--seed") {
      if (const auto text = value()) {
        options.seed = readWhole<uint32_t>(*text);
        if (!options.seed) {
          parse.error = "--seed wants a whole number from 0 to 4294967295, not '" + std::string(*text) + "'";
        }
      }
    } else if (arg == "--play") {
      if (const auto text = value()) {
        options.playFile = std::string(*text);
        // An empty playFile is also the default for no script, so an empty argument is refused
        // here instead of being silently ignored.
        if (options.playFile.empty()) {
          parse.error = "--play wants a file";
        }
      }
    } else if (arg == "--renderer") {
      if (const auto text = value()) {
        if (isRendererName(*text)) {
          options.renderer = std::string(*text);
        } else {
          parse.error = "--renderer wants software or opengl, not '" + std::string(*text) + "'";
        }
      }
    } else {
      parse.error = "unknown option '" + std::string(arg) + "'";
    }
  }
  return parse;
}

// The command line's name was checked while parsing and is returned as it is; the environment's is
// checked here. error is written only for a bad setting, so the caller should pass it in empty to
// tell that case from "nothing chosen", as both return an empty name.
std::string resolveRenderer(const LaunchOptions& options, const char* environmentValue, std::string& error) {
  if (!options.renderer.empty()) {
    return options.renderer;
  }
  if (environmentValue == nullptr || *environmentValue == '\0') {
    return {};
  }
  if (!isRendererName(environmentValue)) {
    error = "KAVROLIN_RENDERER wants software or opengl, not '" + std::string(environmentValue) + "'";
    return {};
  }
  return environmentValue;
}

// One literal joined from its lines. The default size, the renderer names and the key and pad
// names are typed out here, so a change to them in the code has to be repeated in this text.
std::string launchUsage() {
  return "usage: kavrolin [--size WxH] [--fullscreen] [--headless] [--quit-after SECONDS]\n"
         "                [--screenshot-at SECONDS:FILE]... [--seed N] [--play FILE]\n"
         "                [--renderer software|opengl] [--bench]\n"
         "       kavrolin --help | --version\n"
         "Kavrolin, a road-safety learning game for young children.\n"
         "  --size WxH               window (or headless frame) size in pixels, default 1366x768\n"
         "  --fullscreen             fill the screen\n"
         "  --headless               no window; game time runs as fast as the machine allows\n"
         "  --quit-after SECONDS     end after that much game time\n"
         "  --screenshot-at S:FILE   save the frame at S seconds of game time as a PNG (repeatable)\n"
         "  --seed N                 repeatable random choices\n"
         "  --play FILE              timed input, one line each (design coordinates, '#' starts a\n"
         "                           comment): 'SECONDS tap X Y', 'SECONDS drag X1 Y1 X2 Y2 DURATION',\n"
         "                           'SECONDS back', 'SECONDS key left|right|up|down|enter|back|c',\n"
         "                           'SECONDS pad a|b|start|up|down|left|right' (a gamepad button)\n"
         "  --help, -h               print this text and end\n"
         "  --version                print the game's version and end\n"
         "  --renderer NAME          software or opengl (default: KAVROLIN_RENDERER, else OpenGL on a\n"
         "                           GPU and the software renderer where OpenGL is drawn on the CPU)\n"
         "  --bench                  at the end, print each screen's frame costs (update, drawing, SDL\n"
         "                           calls, quads), start-up times and peak memory (with --play)\n"
         "Keys: arrows move the focus ring, Enter presses, Escape goes back, F11 or Alt+Enter\n"
         "switches full screen, C shows or hides the captions. A gamepad works the same way\n"
         "(stick or pad, A presses, B goes back). The window remembers its size.\n";
}

}  // namespace kavrolin
