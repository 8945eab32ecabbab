// dirty_tile_loop, the program the game's cost is measured against, run on
// an X server of the test's own: after two frames that differ in one tile,
// the window must show the second frame to the pixel, on both renderers,
// having handed over that one tile and no more.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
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

Outcome runLoop(const std::string& display, const std::string& renderer, const std::string& first,
                const std::string& second) {
  const std::string command = "env -u SDL_VIDEODRIVER DISPLAY=" + display +
                              " '" DIRTY_TILE_LOOP_PATH "' --check " + renderer + " 10 '" + first + "' '" +
                              second + "' 2>&1";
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

}  // namespace
