// dirty_tile_loop: the fastest plausible program showing a recorded stretch
// of the game's frames in a window at 60 frames a second, on the software
// window (SDL's window surface) or on OpenGL (dirty_tile_gl). It compares
// each frame with the one before in 16 x 16 tiles, once, before the loop;
// the loop then copies only the tiles that changed and hands only those to
// the window. A frame equal to the last one costs nothing. The frames are
// played there and back (0, 1 .. n-1, n-2 .. 1, 0, ...) until the time is up:
// every step is one the game itself made, with no jump from the last frame
// to the first.
//
// It prints the frames it showed a second, the tiles and the share of the
// window handed over a frame, the share of pixels that really changed, how
// late its loop ran (99th percentile of the time from one step to the next,
// and the steps over 25 ms), and the same two figures between the frames it
// presented (a step with nothing changed presents nothing, as in the game).
//
// --check plays the frames once, in order, then reads back from the X server
// what the window shows and compares it with the last frame: exit status 0
// when every pixel is equal, 1 otherwise.
//
// --join PIXELS sets how many unchanged pixels a joined copy may add (see
// joined() below); by default what was fastest here on each renderer.
//
// --music FILE plays an Ogg Vorbis file, looping, while the frames play
// (music_loop): the screen's music, for a screen where the game plays one.
//
//   dirty_tile_loop [--check] [--join PIXELS] [--music FILE] software|opengl SECONDS FRAME.png...

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dirty_tile_gl.hpp"
#include "music_loop.hpp"

// SDL's X11 and D-Bus libraries keep a few allocations until the process
// ends, and the driver's stacks cannot be told apart from ours; this program
// is checked for what it shows, not for leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int kTile = 16;
constexpr int kMostFrames = 600;
constexpr double kLongestSeconds = 3600.0;
constexpr double kGapSeconds = 0.025;
// On llvmpipe each glXCopySubBufferMESA is a put and a round trip to the X
// server, worth many pixels; a window surface's rectangles go in one batch.
constexpr long long kJoinWasteGl = 24576;
constexpr long long kJoinWasteWindow = 1024;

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

Uint32 pixelAt(const SDL_Surface* s, int x, int y) {
  Uint32 value = 0;
  std::memcpy(&value, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  return value & 0xFFFFFFu;
}

long changedPixels(const SDL_Surface* a, const SDL_Surface* b, const SDL_Rect& r) {
  long count = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      count += pixelAt(a, x, y) != pixelAt(b, x, y) ? 1 : 0;
    }
  }
  return count;
}

// The runs of changed tiles from one frame to the next (neighbours in a tile row joined).
std::vector<SDL_Rect> changedRuns(const SDL_Surface* last, const SDL_Surface* next) {
  std::vector<SDL_Rect> runs;
  for (int y = 0; y < next->h; y += kTile) {
    for (int x = 0; x < next->w; x += kTile) {
      const SDL_Rect tile{x, y, std::min(kTile, next->w - x), std::min(kTile, next->h - y)};
      if (!tileDiffers(last, next, tile)) {
        continue;
      }
      if (!runs.empty() && runs.back().y == y && runs.back().x + runs.back().w == x) {
        runs.back().w += tile.w;
      } else {
        runs.push_back(tile);
      }
    }
  }
  return runs;
}

long long areaOf(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect boxAround(const SDL_Rect& a, const SDL_Rect& b) {
  const int x = std::min(a.x, b.x);
  const int y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// Fewer, larger copies where each copy costs more than the pixels it adds:
// runs of the same columns in consecutive tile rows become one rectangle;
// then the two rectangles whose box adds the fewest pixels not in either are
// joined, as long as that is at most joinWaste pixels (what one copy costs,
// counted in pixels). A joined box may cover pixels that did not change,
// which are copied again to the same value.
std::vector<SDL_Rect> joined(const std::vector<SDL_Rect>& runs, long long joinWaste) {
  std::vector<SDL_Rect> rects;
  for (const SDL_Rect& run : runs) {
    auto above = std::find_if(rects.begin(), rects.end(), [&](const SDL_Rect& r) {
      return r.x == run.x && r.w == run.w && r.y + r.h == run.y;
    });
    if (above != rects.end()) {
      above->h += run.h;
    } else {
      rects.push_back(run);
    }
  }
  while (rects.size() > 1) {
    size_t bestA = 0;
    size_t bestB = 0;
    long long bestWaste = -1;
    for (size_t a = 0; a < rects.size(); ++a) {
      for (size_t b = a + 1; b < rects.size(); ++b) {
        const long long waste = areaOf(boxAround(rects[a], rects[b])) - areaOf(rects[a]) - areaOf(rects[b]);
        if (bestWaste < 0 || waste < bestWaste) {
          bestWaste = waste;
          bestA = a;
          bestB = b;
        }
      }
    }
    if (bestWaste > joinWaste) {
      break;
    }
    rects[bestA] = boxAround(rects[bestA], rects[bestB]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
  }
  // Joined boxes may overlap; one box around everything can then be cheaper,
  // counting each copy as joinWaste pixels.
  if (rects.size() > 1) {
    SDL_Rect all = rects[0];
    long long cost = 0;
    for (const SDL_Rect& r : rects) {
      all = boxAround(all, r);
      cost += areaOf(r) + joinWaste;
    }
    if (areaOf(all) + joinWaste < cost) {
      return {all};
    }
  }
  return rects;
}

// Where the frames go: the window's surface or the GL back buffer.
class Presenter {
 public:
  Presenter(SDL_Window* window, std::unique_ptr<bench::DirtyTileGl> gl)
      : _window(window), _gl(std::move(gl)) {}

  bool ready() {
    if (!_gl) {
      _surface = SDL_GetWindowSurface(_window);
      return _surface != nullptr && _surface->format->BytesPerPixel == 4;
    }
    return true;
  }

  void show(SDL_Surface* frame, const std::vector<SDL_Rect>& rects) {
    if (_gl) {
      _gl->show(*frame, rects);
      return;
    }
    for (const SDL_Rect& run : rects) {
      SDL_Rect from = run;
      SDL_Rect to = run;
      SDL_BlitSurface(frame, &from, _surface, &to);
    }
    SDL_UpdateWindowSurfaceRects(_window, rects.data(), static_cast<int>(rects.size()));
  }

  [[nodiscard]] std::string describe() const { return _gl ? _gl->describe() : "window surface"; }

  // The GL context goes before its window does.
  void close() { _gl.reset(); }

 private:
  SDL_Window* _window;
  std::unique_ptr<bench::DirtyTileGl> _gl;
  SDL_Surface* _surface = nullptr;
};

// Lets the window reach the screen before its first frame, so that nothing drawn is lost.
void waitForExposure() {
  const Uint32 until = SDL_GetTicks() + 2000;
  while (!SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        return;
      }
    }
    SDL_Delay(5);
  }
}

// What the window shows, read from the X server, against frame: the pixels that differ (-1: unreadable).
long pixelsShownOtherThan(SDL_Window* window, const SDL_Surface* frame, int& firstX, int& firstY) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return -1;
  }
  Display* display = info.info.x11.display;
  XSync(display, False);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(frame->w),
                            static_cast<unsigned>(frame->h), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return -1;
  }
  long differ = 0;
  for (int y = 0; y < frame->h; ++y) {
    for (int x = 0; x < frame->w; ++x) {
      if ((XGetPixel(image, x, y) & 0xFFFFFFu) != pixelAt(frame, x, y)) {
        if (differ++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
  }
  XDestroyImage(image);
  return differ;
#else
  (void)window;
  (void)frame;
  (void)firstX;
  (void)firstY;
  return -1;
#endif
}

void sleepTo(double deadline, double frequency) {
  for (int sleeps = 0; sleeps < 2; ++sleeps) {
    const double left = (deadline - static_cast<double>(SDL_GetPerformanceCounter())) / frequency;
    if (left <= 0) {
      return;
    }
    std::this_thread::sleep_for(
        std::chrono::duration<double>(sleeps == 0 && left > 0.001 ? left - 0.001 : left));
  }
}

// The steps over 25 ms, and the 99th percentile (seconds).
std::pair<long, double> gapsAndPercentile(std::vector<double> seconds) {
  const long gaps = std::count_if(seconds.begin(), seconds.end(), [](double s) { return s > kGapSeconds; });
  std::sort(seconds.begin(), seconds.end());
  return {gaps, seconds.empty() ? 0.0 : seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)]};
}

int usage() {
  std::fprintf(
      stderr,
      "usage: dirty_tile_loop [--check] [--join PIXELS] [--music FILE] software|opengl SECONDS FRAME.png... "
      "(1 to %d frames of one "
      "size, up to %.0f s)\n",
      kMostFrames, kLongestSeconds);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const bool check = arg < argc && std::strcmp(argv[arg], "--check") == 0;
  arg += check ? 1 : 0;
  long long joinWaste = -1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--join") == 0) {
    char* joinEnd = nullptr;
    joinWaste = std::strtoll(argv[arg + 1], &joinEnd, 10);
    if (joinEnd == argv[arg + 1] || *joinEnd != '\0' || joinWaste < 0 || joinWaste > 100000000) {
      return usage();
    }
    arg += 2;
  }
  const char* musicPath = nullptr;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--music") == 0) {
    musicPath = argv[arg + 1];
    arg += 2;
  }
  if (argc - arg < 3 || argc - arg - 2 > kMostFrames) {
    return usage();
  }
  const std::string renderer = argv[arg];
  char* end = nullptr;
  const double seconds = std::strtod(argv[arg + 1], &end);
  if ((renderer != "software" && renderer != "opengl") || end == argv[arg + 1] || *end != '\0' ||
      !(seconds > 0 && seconds <= kLongestSeconds)) {
    return usage();
  }
  const bool opengl = renderer == "opengl";
  if (joinWaste < 0) {
    joinWaste = opengl ? kJoinWasteGl : kJoinWasteWindow;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "dirty_tile_loop: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<SDL_Surface*> frames;
  for (int i = arg + 2; i < argc; ++i) {
    SDL_Surface* loaded = IMG_Load(argv[i]);
    SDL_Surface* frame = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!frame || (!frames.empty() && (frame->w != frames[0]->w || frame->h != frames[0]->h))) {
      std::fprintf(stderr, "dirty_tile_loop: %s is not a frame of the same size\n", argv[i]);
      return 1;
    }
    frames.push_back(frame);
  }
  const int width = frames[0]->w;
  const int height = frames[0]->h;
  SDL_Window* window = SDL_CreateWindow("dirty_tile_loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, opengl ? SDL_WINDOW_OPENGL : 0);
  if (!window) {
    std::fprintf(stderr, "dirty_tile_loop: no window: %s\n", SDL_GetError());
    return 1;
  }
  std::unique_ptr<bench::DirtyTileGl> gl;
  if (opengl) {
    std::string why;
    gl = bench::DirtyTileGl::create(window, width, height, why);
    if (!gl) {
      std::fprintf(stderr, "dirty_tile_loop: %s\n", why.c_str());
      return 1;
    }
  }
  Presenter presenter(window, std::move(gl));
  if (!presenter.ready()) {
    std::fprintf(stderr, "dirty_tile_loop: no 32-bit window surface\n");
    return 1;
  }
  waitForExposure();

  // The order the frames are shown in, and what changes at each step: known
  // before the loop starts, so the loop itself only copies and hands over.
  std::vector<size_t> order;
  for (size_t i = 0; i < frames.size(); ++i) {
    order.push_back(i);
  }
  if (!check) {
    for (size_t i = frames.size() - 1; i-- > 1;) {
      order.push_back(i);
    }
  }
  std::vector<std::vector<SDL_Rect>> changes(order.size());
  long tiles = 0;
  long long tilePixels = 0;
  long long pixels = 0;
  long copies = 0;
  long long copiedPixels = 0;
  for (size_t step = 0; step < order.size(); ++step) {
    const SDL_Surface* last = frames[order[(step + order.size() - 1) % order.size()]];
    const SDL_Surface* next = frames[order[step]];
    // The way back shows the same pairs of frames as the way there: the same tiles change.
    const size_t back = order.size() + 1 - step;  // the step there between the same two frames
    if (step >= frames.size() && back < frames.size()) {
      changes[step] = changes[back];
    } else {
      changes[step] = joined(changedRuns(last, next), joinWaste);
    }
    for (const SDL_Rect& run : changedRuns(last, next)) {
      tiles += (run.w + kTile - 1) / kTile;
      tilePixels += areaOf(run);
      pixels += changedPixels(last, next, run);
    }
    for (const SDL_Rect& rect : changes[step]) {
      copies += 1;
      copiedPixels += areaOf(rect);
    }
  }

  const std::vector<SDL_Rect> whole{{0, 0, width, height}};
  presenter.show(frames[order[0]], whole);
  long shownFrames = 0;
  long steps = 0;
  std::vector<double> stepSeconds;
  std::vector<double> presentSeconds;
  Uint64 lastPresent = 0;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // The measuring script starts its clock at this line: what comes before is
  // loading and comparing, not showing.
  MusicLoop music;
  if (musicPath != nullptr && !music.start(musicPath)) {
    std::fprintf(stderr, "dirty_tile_loop: %s\n", music.error().c_str());
    return 1;
  }
  std::fprintf(stderr, "dirty_tile_loop: the loop starts\n");
  const Uint64 start = SDL_GetPerformanceCounter();
  Uint64 lastStep = start;
  double deadline = static_cast<double>(start);
  for (size_t at = 0;;) {
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event)) {
      quit = quit || event.type == SDL_QUIT;
    }
    if (quit || (check && at + 1 == order.size())) {
      break;
    }
    at = (at + 1) % order.size();
    if (!changes[at].empty()) {
      presenter.show(frames[order[at]], changes[at]);
      ++shownFrames;
      const Uint64 shownAt = SDL_GetPerformanceCounter();
      if (lastPresent != 0) {
        presentSeconds.push_back(static_cast<double>(shownAt - lastPresent) / frequency);
      }
      lastPresent = shownAt;
    }
    ++steps;
    deadline += frequency / 60.0;
    sleepTo(deadline, frequency);
    const Uint64 now = SDL_GetPerformanceCounter();
    stepSeconds.push_back(static_cast<double>(now - lastStep) / frequency);
    lastStep = now;
    if (!check && static_cast<double>(now - start) / frequency > seconds) {
      break;
    }
  }
  const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
  const auto [gaps, p99] = gapsAndPercentile(stepSeconds);
  const auto [presentGaps, presentP99] = gapsAndPercentile(presentSeconds);
  const double perStep = static_cast<double>(order.size());
  const double area = static_cast<double>(width) * height;
  std::printf(
      "dirty_tile_loop: %s (%s), %zu frames of %dx%d, %.1f frames shown a second; a frame: %.1f tiles "
      "changed "
      "(%.3f %% of the window), %.3f %% of its pixels changing, %.1f copies of %.3f %% of the window; loop: "
      "%ld "
      "steps in %.1f s, 99th percentile %.1f ms, %ld over 25 ms; presents: 99th percentile %.1f ms, %ld over "
      "25 "
      "ms\n",
      renderer.c_str(), presenter.describe().c_str(), frames.size(), width, height,
      static_cast<double>(shownFrames) / elapsed, static_cast<double>(tiles) / perStep,
      100.0 * static_cast<double>(tilePixels) / perStep / area,
      100.0 * static_cast<double>(pixels) / perStep / area, static_cast<double>(copies) / perStep,
      100.0 * static_cast<double>(copiedPixels) / perStep / area, steps, elapsed, p99 * 1000.0, gaps,
      presentP99 * 1000.0, presentGaps);
  if (musicPath != nullptr) {
    std::printf("dirty_tile_loop: music: %.1f s of %s decoded\n", music.decodedSeconds(), musicPath);
  }
  int status = 0;
  if (check) {
    int x = 0;
    int y = 0;
    const long differ = pixelsShownOtherThan(window, frames.back(), x, y);
    if (differ == 0) {
      std::printf("dirty_tile_loop: check: the window shows the last frame\n");
    } else if (differ < 0) {
      std::printf("dirty_tile_loop: check: the window could not be read back\n");
      status = 1;
    } else {
      std::printf("dirty_tile_loop: check: %ld pixels differ from the last frame, the first at %d,%d\n",
                  differ, x, y);
      status = 1;
    }
  }
  std::fflush(stdout);
  presenter.close();
  for (SDL_Surface* frame : frames) {
    SDL_FreeSurface(frame);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
