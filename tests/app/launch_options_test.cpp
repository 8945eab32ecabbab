/*
 * Feeds argument lists to the command line parser and checks the options or the error text that
 * come back, along with the usage text and the choice of renderer. Tests go through parse(), which
 * puts the program name in front and returns one result holding both options and error; an empty
 * error means the line was accepted. Accepted lines, rejected lines and renderer choices are
 * covered separately, the last two as tables. One test reads README.md and the man page from the
 * source folder, so a change of wording there can fail it without any change of code.
 */
#include "app/launch_options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds an argv as main() would get it, with the program name at index 0, so a test lists only
// the words after it. The array dies on return, so the result must not point into it. No null
// pointer is appended: the parser may read argc entries and not argv[argc].
kavrolin::LaunchParse parse(const std::vector<const char*>& args) {
  std::vector<const char*> argv;
  argv.reserve(args.size() + 1);
  argv.push_back("kavrolin");
  for (const char* arg : args) {
    argv.push_back(arg);
  }
  return kavrolin::parseLaunchOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(LaunchOptions, WithoutArgumentsAWindowOfTheDesignSize) {
  const kavrolin::LaunchParse result = parse({});
  ASSERT_TRUE(result.error.empty());
  EXPECT_EQ(result.options.width, 1366);
  EXPECT_EQ(result.options.height, 768);
  EXPECT_FALSE(result.options.fullscreen);
  EXPECT_FALSE(result.options.headless);
  // Tests whether a value is present, not what it is: a seed or a quit time of 0 would still count
  // as given.
  EXPECT_FALSE(result.options.quitAfter);
  EXPECT_FALSE(result.options.seed);
  EXPECT_TRUE(result.options.screenshots.empty());
  EXPECT_TRUE(result.options.playFile.empty());
}

TEST(LaunchOptions, EveryOptionIsRead) {
  // The two screenshots are given with the later time first, which shows that repeated options add
  // up in the order typed and are not sorted. The seed is the largest 32-bit unsigned value; one
  // more is refused in MistakesAreNamed.
  const kavrolin::LaunchParse result = parse(
      {"--size", "1024x768", "--fullscreen", "--headless", "--quit-after", "12.5", "--screenshot-at",
       "2:/tmp/a.png", "--screenshot-at", "0.5:shots/b c.png", "--seed", "4294967295", "--play", "in.txt"});
  ASSERT_TRUE(result.error.empty()) << result.error;
  const kavrolin::LaunchOptions& o = result.options;
  EXPECT_EQ(o.width, 1024);
  EXPECT_EQ(o.height, 768);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_TRUE(o.headless);
  // The assertion has to come before the dereference below, since reading an empty optional is
  // undefined.
  ASSERT_TRUE(o.quitAfter);
  EXPECT_DOUBLE_EQ(*o.quitAfter, 12.5);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_DOUBLE_EQ(o.screenshots[0].seconds, 2.0);
  EXPECT_EQ(o.screenshots[0].path, "/tmp/a.png");
  EXPECT_DOUBLE_EQ(o.screenshots[1].seconds, 0.5);
  EXPECT_EQ(o.screenshots[1].path, "shots/b c.png");
  ASSERT_TRUE(o.seed);
  EXPECT_EQ(*o.seed, 4294967295u);
  EXPECT_EQ(o.playFile, "in.txt");
  EXPECT_FALSE(o.showHelp);
  EXPECT_FALSE(o.showVersion);
  // True when --size or --fullscreen was typed, either one being enough. The default size does not
  // count, nor does --headless alone.
  EXPECT_TRUE(o.windowGiven);
  EXPECT_FALSE(parse({}).options.windowGiven);
  EXPECT_TRUE(parse({"--fullscreen"}).options.windowGiven);
  EXPECT_TRUE(parse({"--size", "800x600"}).options.windowGiven);
  EXPECT_FALSE(parse({"--headless"}).options.windowGiven);
}

TEST(LaunchOptions, HelpAndVersionAreAskedForAndTheUsageNamesEveryOption) {
  EXPECT_TRUE(parse({"--help"}).options.showHelp);
  EXPECT_TRUE(parse({"-h"}).options.showHelp);
  EXPECT_TRUE(parse({"--version"}).options.showVersion);
  EXPECT_FALSE(parse({"--version"}).options.showHelp);
  // F11 and Alt+Enter are keys, not options, but the usage text has to mention them too.
  const std::string usage = kavrolin::launchUsage();
  for (const char* option : {"--size", "--fullscreen", "--headless", "--quit-after", "--screenshot-at",
                             "--seed", "--play", "--help", "--version", "F11", "Alt+Enter"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

// A file that cannot be opened gives an empty string, not an error. For the README that means no
// commands are found, and the closing comparison of the test below fails.
std::string sourceFile(const char* name) {
  std::ifstream in(std::string(KAVROLIN_SOURCE_DIR_PATH) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The README lists the play script's lines (`SECONDS tap X Y`, ...); --help and the man page must describe
// every one of them, with every key and gamepad button a line may name.
TEST(LaunchOptions, HelpAndManPageDescribeEveryPlayScriptLineTheReadmeHas) {
  const std::string readme = sourceFile("README.md");
  const std::string man = sourceFile("desktop/kavrolin.6");
  const std::string usage = kavrolin::launchUsage();
  std::vector<std::string> commands;
  const std::string opening = "`SECONDS ";
  for (size_t at = readme.find(opening); at != std::string::npos; at = readme.find(opening, at + 1)) {
    const size_t end = readme.find('`', at + 1);
    ASSERT_NE(end, std::string::npos);
    const std::string form = readme.substr(at + 1, end - at - 1);  // "SECONDS key left|right|..."
    // The form has lost its backtick, so the command starts at opening.size() - 1, which is 8. In
    // "SECONDS key left|right" the next space is at 11 and the command is the 3 letters "key".
    // "SECONDS back" has no further space: find gives npos, and the huge length makes substr take
    // the rest, "back".
    const size_t space = form.find(' ', opening.size() - 1);
    const std::string command = form.substr(opening.size() - 1, space - (opening.size() - 1));
    commands.push_back(command);
    // The usage must quote the README's whole form, arguments included, while the man page is
    // searched for the command word alone.
    EXPECT_NE(usage.find("'" + form + "'"), std::string::npos) << form;
    EXPECT_NE(man.find("seconds \" " + command), std::string::npos) << command;
    // A choice of words ("left|right|...") is spelled out word by word in the man page's lists.
    if (form.find('|') != std::string::npos) {
      std::istringstream words(form.substr(space + 1));
      for (std::string word; std::getline(words, word, '|');) {
        // The three patterns are the places a word can have in the man page's markup: opening a
        // .BR line, following a comma, or coming last after "or" at a line's end.
        const bool listed = man.find(".BR " + word + " ") != std::string::npos ||
                            man.find("\", \" " + word + " ") != std::string::npos ||
                            man.find("\" or \" " + word + "\n") != std::string::npos;
        EXPECT_TRUE(listed) << command << " " << word;
      }
    }
  }
  // Fixes the commands and their order, so a new play script line in the README needs an entry
  // here. It also keeps the loop from passing by finding nothing.
  EXPECT_EQ(commands, (std::vector<std::string>{"tap", "drag", "back", "key", "pad"}));
}

// Each row pairs a bad line with a part of its message, so the rest of the wording may change
// freely. The rows sit on edges: a zero width, a seed of 2^32 (one past the largest), a missing
// file after the colon, an option with its value left off, and "Software", refused because case
// counts.
TEST(LaunchOptions, MistakesAreNamed) {
  const struct {
    std::vector<const char*> args;
    const char* says;
  } cases[] = {
      {{"--size", "1024"}, "--size wants WIDTHxHEIGHT"},
      {{"--size", "0x768"}, "--size wants"},
      {{"--size", "99999x768"}, "--size wants"},
      {{"--size"}, "--size needs a value"},
      {{"--quit-after", "soon"}, "--quit-after wants seconds"},
      {{"--quit-after", "-3"}, "--quit-after wants seconds"},
      {{"--screenshot-at", "2"}, "--screenshot-at wants SECONDS:FILE"},
      {{"--screenshot-at", "2:"}, "--screenshot-at wants SECONDS:FILE"},
      {{"--screenshot-at", "x:a.png"}, "--screenshot-at wants SECONDS:FILE"},
      {{"--seed", "-1"}, "--seed wants a whole number"},
      {{"--seed", "4294967296"}, "--seed wants a whole number"},
      {{"--play"}, "--play needs a value"},
      {{"--windowed"}, "unknown option '--windowed'"},
      {{"--renderer", "vulkan"}, "--renderer wants software or opengl, not 'vulkan'"},
      {{"--renderer", "Software"}, "--renderer wants software or opengl"},
      {{"--renderer"}, "--renderer needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const kavrolin::LaunchParse result = parse(c.args);
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
  }
}

// The command line wins over the setting, the setting over the engine's own choice; a bad setting is an
// error.
TEST(LaunchOptions, RendererFromTheCommandLineElseTheSetting) {
  // A null setting stands for one that is absent, and an empty one counts the same: nothing is
  // chosen and nothing is reported. In the last row the bad setting "gpu" raises no error, because
  // the command line has already decided.
  const struct {
    std::vector<const char*> args;
    const char* setting;
    const char* chosen;
    const char* error;
  } cases[] = {
      {{}, nullptr, "", ""},
      {{}, "", "", ""},
      {{}, "software", "software", ""},
      {{}, "opengl", "opengl", ""},
      {{"--renderer", "opengl"}, "software", "opengl", ""},
      {{"--renderer", "software"}, nullptr, "software", ""},
      {{}, "gpu", "", "KAVROLIN_RENDERER wants software or opengl, not 'gpu'"},
      {{"--renderer", "software"}, "gpu", "software", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(no setting)");
    const kavrolin::LaunchParse result = parse(c.args);
    // Parsing succeeds in every row, since the setting is not among the arguments; a bad one is
    // reported by resolveRenderer through its own error string.
    ASSERT_TRUE(result.error.empty()) << result.error;
    std::string error;
    EXPECT_EQ(kavrolin::resolveRenderer(result.options, c.setting, error), c.chosen);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
