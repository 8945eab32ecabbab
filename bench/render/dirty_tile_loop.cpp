// dirty_tile_loop: the fastest plausible program showing a recorded stretch
// of the game's frames in a window at 60 frames a second. It compares each
// frame with the one before in 16 x 16 tiles, copies only the tiles that
// changed into the window's surface and hands only those to the screen; a
// frame equal to the last one costs nothing. The compare is done once, before the loop. The frames
// repeat, last to first, until the time is up. Software window only (no GL).
// It prints the tiles and pixels it handed over a frame.
//   dirty_tile_loop SECONDS FRAME.png...

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kTile = 16;
constexpr int kMostFrames = 600;

bool tileDiffers(const SDL_Surface* a, const SDL_Surface* b, const SDL_Rect& tile) {
  for (int y = tile.y; y < tile.y + tile.h; ++y) {
    const auto* rowA = static_cast<const Uint8*>(a->pixels) + y * a->pitch + tile.x * 4;
    const auto* rowB = static_cast<const Uint8*>(b->pixels) + y * b->pitch + tile.x * 4;
    if (std::memcmp(rowA, rowB, static_cast<size_t>(tile.w) * 4) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc - 2 > kMostFrames) {
    std::fprintf(stderr, "usage: dirty_tile_loop SECONDS FRAME.png... (1 to %d frames)\n", kMostFrames);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return 1;
  }
  std::vector<SDL_Surface*> frames;
  for (int i = 2; i < argc; ++i) {
    SDL_Surface* loaded = IMG_Load(argv[i]);
    SDL_Surface* frame = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!frame || (!frames.empty() && (frame->w != frames[0]->w || frame->h != frames[0]->h))) {
      std::fprintf(stderr, "dirty_tile_loop: %s is not a frame of the same size\n", argv[i]);
      return 1;
    }
    frames.push_back(frame);
  }
  SDL_Window* window = SDL_CreateWindow("dirty_tile_loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        frames[0]->w, frames[0]->h, 0);
  SDL_Surface* shown = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!shown || shown->format->BytesPerPixel != 4) {
    return 1;
  }
  SDL_BlitSurface(frames[0], nullptr, shown, nullptr);
  SDL_UpdateWindowSurface(window);
  // What changed from each frame to the next is known before the loop
  // starts: the loop itself only copies and hands over.
  std::vector<std::vector<SDL_Rect>> changes(frames.size());
  long tilesPerLap = 0;
  long long pixelsPerLap = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const SDL_Surface* last = frames[i];
    const SDL_Surface* next = frames[(i + 1) % frames.size()];
    std::vector<SDL_Rect>& changed = changes[(i + 1) % frames.size()];
    for (int y = 0; y < next->h; y += kTile) {
      for (int x = 0; x < next->w; x += kTile) {
        const SDL_Rect tile{x, y, std::min(kTile, next->w - x), std::min(kTile, next->h - y)};
        if (tileDiffers(last, next, tile)) {
          if (!changed.empty() && changed.back().y == y && changed.back().x + changed.back().w == x) {
            changed.back().w += tile.w;  // a run of tiles in a row is one copy
          } else {
            changed.push_back(tile);
          }
          ++tilesPerLap;
          pixelsPerLap += static_cast<long long>(tile.w) * tile.h;
        }
      }
    }
  }
  long shownFrames = 0;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  double deadline = static_cast<double>(start);
  size_t at = 0;
  for (bool running = true; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        running = false;
      }
    }
    at = (at + 1) % frames.size();
    std::vector<SDL_Rect>& changed = changes[at];
    if (!changed.empty()) {
      for (const SDL_Rect& run : changed) {
        SDL_Rect from = run;
        SDL_Rect to = run;
        SDL_BlitSurface(frames[at], &from, shown, &to);
      }
      SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
      ++shownFrames;
    }
    deadline += frequency / 60.0;
    for (int sleeps = 0; sleeps < 2; ++sleeps) {
      const double left = (deadline - static_cast<double>(SDL_GetPerformanceCounter())) / frequency;
      if (left <= 0) {
        break;
      }
      std::this_thread::sleep_for(
          std::chrono::duration<double>(sleeps == 0 && left > 0.001 ? left - 0.001 : left));
    }
    if ((static_cast<double>(SDL_GetPerformanceCounter() - start)) / frequency > seconds) {
      running = false;
    }
  }
  const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
  const double lap = static_cast<double>(frames.size());
  std::printf(
      "dirty_tile_loop: %zu frames of %dx%d, %.0f frames shown a second, %.1f tiles and %.2f %% of the "
      "window handed over a frame\n",
      frames.size(), frames[0]->w, frames[0]->h, static_cast<double>(shownFrames) / elapsed,
      static_cast<double>(tilesPerLap) / lap,
      100.0 * static_cast<double>(pixelsPerLap) / lap / (frames[0]->w * static_cast<double>(frames[0]->h)));
  for (SDL_Surface* frame : frames) {
    SDL_FreeSurface(frame);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
