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
  // Every wake costs the whole machine a little (the idle menu wakes sixty
  // times a second already), so the wait is at most two sleeps: most of the
  // way, leaving room for the kernel waking a sleeper late on a busy
  // machine, then the rest, which lands within the timer's slack (tens of
  // microseconds) of the deadline.
  constexpr double kSlack = 0.001;
  int sleeps = 0;
  for (const double room : {kSlack, 0.0}) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) {
      break;
    }
    const double left = static_cast<double>(deadline - now) / frequency;
    if (left <= room) {
      continue;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(left - room));
    ++sleeps;
  }
  return sleeps;
}

}  // namespace pw
