#include "engine/render/frame_pacer.hpp"

#include <SDL.h>

#include <algorithm>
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

void FramePacer::waitUntil(uint64_t deadline) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // The kernel wakes a sleeper late by up to about a millisecond on a busy
  // machine: sleep most of the way, then closer, then nap briefly until the
  // deadline (each wake costs a little CPU, so only the last steps are short).
  constexpr double kSlack = 0.0015;
  constexpr double kNear = 0.0003;
  constexpr auto kNap = std::chrono::microseconds(100);
  for (;;) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) {
      return;
    }
    const double left = static_cast<double>(deadline - now) / frequency;
    if (left > kSlack) {
      std::this_thread::sleep_for(std::chrono::duration<double>(left - kSlack));
    } else if (left > kNear) {
      std::this_thread::sleep_for(std::chrono::duration<double>(left - kNear));
    } else {
      std::this_thread::sleep_for(std::min(
          kNap, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(left))));
    }
  }
}

}  // namespace pw
