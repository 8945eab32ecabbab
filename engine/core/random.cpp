#include "engine/core/random.hpp"

namespace pw {

RandomEngine& randomEngine() {
  static RandomEngine engine(5489u);
  return engine;
}

void seedRandom(uint32_t seed) { randomEngine().seed(seed); }

float random01() {
  // 24 random bits give every float in [0, 1) that has a fixed step of 2^-24.
  return static_cast<float>(randomEngine()() >> 8) * (1.0f / 16777216.0f);
}

int randomInt(int lo, int hi) {
  if (hi <= lo) {
    return lo;
  }
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t draw = 0;
  do {
    draw = randomEngine()();
  } while (draw >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(draw % span));
}

float randomMinus1To1() { return random01() * 2.0f - 1.0f; }

float randomRange(float lo, float hi) { return lo + (hi - lo) * random01(); }

}  // namespace pw
