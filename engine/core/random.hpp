#pragma once
// The engine's shared random engine: one seedable generator for the main
// thread, so a test can make every random choice repeatable.

#include <cstdint>
#include <random>

namespace pw {

using RandomEngine = std::mt19937;

/// The shared engine (main thread only).
[[nodiscard]] RandomEngine& randomEngine();
/// Restarts the shared engine from a seed.
void seedRandom(uint32_t seed);
/// A whole number in [lo, hi] (both included); lo when hi < lo.
[[nodiscard]] int randomInt(int lo, int hi);
/// A number in [0, 1).
[[nodiscard]] float random01();
/// A number in [-1, 1).
[[nodiscard]] float randomMinus1To1();
/// A number in [lo, hi).
[[nodiscard]] float randomRange(float lo, float hi);

}  // namespace pw
