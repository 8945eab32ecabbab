#include "engine/render/frame_pacer.hpp"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace pw {

FramePacer::FramePacer(uint64_t counterFrequency, double interval)
    : _frequency(static_cast<double>(counterFrequency)), _interval(interval) {}

void FramePacer::restart(uint64_t now) { _deadline = static_cast<double>(now); }

uint64_t FramePacer::nextDeadline(uint64_t now) {
  const double step = _interval * _frequency;
  _deadline += step;
  const double current = static_cast<double>(now);
  if (_deadline < current - step) {
    // Far behind (a stall, a debugger): drop the missed frames rather than draw them in a burst.
    _deadline = current;
  }
  return static_cast<uint64_t>(std::llround(_deadline));
}

int FramePacer::waitUntil(uint64_t deadline) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // Every wake costs the whole machine a little (a still screen wakes sixty
  // times a second already), so the wait is one sleep to the deadline. A
  // sleep split in two lands no closer: the last one comes back within the
  // timer's slack (tens of microseconds) either way, and on a busy machine a
  // late wake is late from the first one. The sleep's clock may run a few
  // microseconds a frame apart from the counter's, so a wake that came
  // back early by the counter sleeps the rest once more.
  int sleeps = 0;
  while (sleeps < 2) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) {
      break;
    }
    std::this_thread::sleep_for(
        std::chrono::duration<double>(static_cast<double>(deadline - now) / frequency));
    ++sleeps;
  }
  return sleeps;
}

}  // namespace pw
