// dirty_tile_loop, the program the game's cost is measured against, run on
// an X server of the test's own: after two frames that differ in one tile,
// the window must show the second frame to the pixel, on both renderers,
// having handed over that one tile and no more.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/own_x_server.hpp"

namespace {

// A frame of a size that is no multiple of the 16-pixel tile, so the last column and row are cut.
constexpr int kWidth = 50;
constexpr int kHeight = 40;

Uint32 patternAt(int x, int y) {
  return 0xFF000000u | static_cast<Uint32>((x * 5) << 16 | (y * 6) << 8 | ((x + y) * 3 & 0xFF));
}

// The pattern, with the pixels of one rectangle in another colour; saved as PNG.
bool saveFrame(const std::string& path, SDL_Rect changed) {
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (frame == nullptr) {
    return false;
  }
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame->pixels) + y * frame->pitch);
    for (int x = 0; x < kWidth; ++x) {
      const bool inside =
          x >= changed.x && x < changed.x + changed.w && y >= changed.y && y < changed.y + changed.h;
      row[x] = inside ? 0xFF10E020u : patternAt(x, y);
    }
  }
  const bool saved = IMG_SavePNG(frame, path.c_str()) == 0;
  SDL_FreeSurface(frame);
  return saved;
}

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs the loop with arguments (already quoted for the shell) on display.
Outcome runWith(const std::string& display, const std::string& arguments) {
  const std::string command = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy DISPLAY=" + display +
                              " '" DIRTY_TILE_LOOP_PATH "' " + arguments + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return outcome;
  }
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr && outcome.output.size() < 65536) {
    outcome.output += buffer;
  }
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

Outcome runLoop(const std::string& display, const std::string& renderer, const std::string& first,
                const std::string& second) {
  return runWith(display, "--check " + renderer + " 10 '" + first + "' '" + second + "'");
}

TEST(DirtyTileLoop, AfterOneChangedTileTheWindowShowsTheLastFrameOnBothRenderers) {
  pw::test::OwnXServer server;
  if (server.display().empty()) {
    GTEST_SKIP() << "no Xvfb";
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dirty_tile_loop_test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string still = (folder / "still.png").string();
  ASSERT_TRUE(saveFrame(still, {0, 0, 0, 0}));
  const struct {
    const char* name;
    SDL_Rect changed;   // the second frame's difference from the first
    const char* tiles;  // handed over a frame (the step there and the step back)
  } cases[] = {
      {"one pixel inside a middle tile", {20, 20, 1, 1}, "1.0 tiles"},
      {"the cut tile at the bottom right corner", {48, 32, 2, 8}, "1.0 tiles"},
      {"a whole tile at the top left", {0, 0, 16, 16}, "1.0 tiles"},
      {"nothing", {0, 0, 0, 0}, "0.0 tiles"},
  };
  for (const char* renderer : {"software", "opengl"}) {
    for (const auto& c : cases) {
      const std::string changed = (folder / "changed.png").string();
      ASSERT_TRUE(saveFrame(changed, c.changed));
      const Outcome outcome = runLoop(server.display(), renderer, still, changed);
      const std::string what = std::string(renderer) + ", " + c.name + ":\n" + outcome.output;
      EXPECT_EQ(outcome.status, 0) << what;
      EXPECT_NE(outcome.output.find("check: the window shows the last frame"), std::string::npos) << what;
      EXPECT_NE(outcome.output.find(c.tiles), std::string::npos) << what;
      if (std::string(renderer) == "opengl") {
        EXPECT_NE(outcome.output.find("each changed rectangle copied to the window"), std::string::npos)
            << what;
      }
    }
  }
  std::filesystem::remove_all(folder);
}

// A screen with music is measured against the loop playing the same file: it
// must really decode it all along (round again at its end), and a file it
// cannot play must stop it rather than measure a silent baseline.
TEST(DirtyTileLoop, TheScreensMusicIsDecodedForAsLongAsTheFramesPlay) {
  pw::test::OwnXServer server;
  if (server.display().empty()) {
    GTEST_SKIP() << "no Xvfb";
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dirty_tile_loop_music-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string frame = (folder / "frame.png").string();
  ASSERT_TRUE(saveFrame(frame, {0, 0, 0, 0}));
  // Half a second of a tone: the loop plays it round about three times in 1.5 s.
  const std::string tune = (folder / "tune.ogg").string();
  ASSERT_EQ(std::system(("sox -q -n -r 44100 -c 2 '" + tune + "' synth 0.5 sine 440 2>&1").c_str()), 0)
      << "sox (the asset pipeline's) makes the test's music";
  const std::string notMusic = (folder / "not-music.ogg").string();
  {
    std::FILE* file = std::fopen(notMusic.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is no Ogg Vorbis stream", file);
    std::fclose(file);
  }
  const Outcome played = runWith(server.display(), "--music '" + tune + "' software 1.5 '" + frame + "'");
  EXPECT_EQ(played.status, 0) << played.output;
  const size_t at = played.output.find("music: ");
  ASSERT_NE(at, std::string::npos) << played.output;
  const double seconds = std::strtod(played.output.c_str() + at + 7, nullptr);
  EXPECT_GE(seconds, 1.3) << played.output;
  EXPECT_LE(seconds, 2.5) << played.output;

  const Outcome refused =
      runWith(server.display(), "--music '" + notMusic + "' software 1.5 '" + frame + "'");
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("is not an Ogg Vorbis file"), std::string::npos) << refused.output;
  EXPECT_EQ(refused.output.find("the loop starts"), std::string::npos) << refused.output;
  std::filesystem::remove_all(folder);
}

}  // namespace
