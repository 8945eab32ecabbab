// present_counter: an LD_PRELOAD library that counts the frames a program
// shows, for scripts/measure-performance. It wraps SDL_RenderPresent, the
// window surface's SDL_UpdateWindowSurfaceRects, and glXCopySubBufferMESA
// (handed out by SDL_GL_GetProcAddress) for a program that shows only what
// changed. It keeps two numbers in a small file mapped shared, so the
// measuring script can read them at any moment without stopping the program:
// how many frames were shown, and when the first one was (CLOCK_REALTIME,
// nanoseconds). It works the same on any build of the game (and on the
// hand-written loops), old or new, as it needs nothing of the program but SDL.
//   PW_PRESENT_COUNTER=FILE LD_PRELOAD=libpresent_counter.so PROGRAM ...

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Rect;

namespace {

constexpr std::uint64_t kTimesKept = 4096;

// The file's layout, read by the script as little-endian 64-bit numbers.
struct Counts {
  std::atomic<std::uint64_t> presents;
  std::atomic<std::uint64_t> firstPresentNanoseconds;
  std::atomic<std::uint64_t> presentTimes[kTimesKept];
};
static_assert(sizeof(Counts) == 16 + 8 * kTimesKept);

Counts* mapCounts() {
  const char* path = std::getenv("PW_PRESENT_COUNTER");
  if (path == nullptr || *path != '/') {
    return nullptr;
  }
  const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    return nullptr;
  }
  void* mapped = MAP_FAILED;
  if (::ftruncate(fd, sizeof(Counts)) == 0) {
    mapped = ::mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  ::close(fd);
  return mapped == MAP_FAILED ? nullptr : static_cast<Counts*>(mapped);
}

std::uint64_t nowNanoseconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

void countFrame() {
  static Counts* const counts = mapCounts();
  if (counts != nullptr) {
    const std::uint64_t before = counts->presents.load(std::memory_order_relaxed);
    if (before == 0) {
      counts->firstPresentNanoseconds.store(nowNanoseconds(CLOCK_REALTIME), std::memory_order_relaxed);
    }
    counts->presentTimes[before % kTimesKept].store(nowNanoseconds(CLOCK_MONOTONIC),
                                                    std::memory_order_relaxed);
    // The count last: a reader that sees present n also finds its time.
    counts->presents.store(before + 1, std::memory_order_release);
  }
}

using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);
CopySubBuffer g_realCopySubBuffer = nullptr;
// A program showing part of its frame hands the frame's drawing to GL
// (SDL_RenderFlush) and then copies one rectangle after another: the first
// copy after a flush starts a frame.
bool g_flushedSinceCopy = false;

void countingCopySubBuffer(void* display, unsigned long drawable, int x, int y, int width, int height) {
  if (g_flushedSinceCopy) {
    g_flushedSinceCopy = false;
    countFrame();
  }
  g_realCopySubBuffer(display, drawable, x, y, width, height);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const Present real = reinterpret_cast<Present>(::dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real != nullptr) {
    real(renderer);
  }
  countFrame();
}

extern "C" __attribute__((visibility("default"))) int SDL_UpdateWindowSurfaceRects(SDL_Window* window,
                                                                                   const SDL_Rect* rects,
                                                                                   int count) {
  using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
  static const Update real = reinterpret_cast<Update>(::dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  const int result = real != nullptr ? real(window, rects, count) : -1;
  countFrame();
  return result;
}

extern "C" __attribute__((visibility("default"))) int SDL_RenderFlush(SDL_Renderer* renderer) {
  using Flush = int (*)(SDL_Renderer*);
  static const Flush real = reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, "SDL_RenderFlush"));
  g_flushedSinceCopy = true;
  return real != nullptr ? real(renderer) : -1;
}

extern "C" __attribute__((visibility("default"))) void* SDL_GL_GetProcAddress(const char* name) {
  using GetProcAddress = void* (*)(const char*);
  static const GetProcAddress real =
      reinterpret_cast<GetProcAddress>(::dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
  void* function = real != nullptr ? real(name) : nullptr;
  if (function != nullptr && std::strcmp(name, "glXCopySubBufferMESA") == 0) {
    g_realCopySubBuffer = reinterpret_cast<CopySubBuffer>(function);
    return reinterpret_cast<void*>(&countingCopySubBuffer);
  }
  return function;
}
