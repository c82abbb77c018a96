/*
 * Turns a 64-bit state into repeatable draws: NextU32 steps the state, and the integer and float
 * draws are built on it. The static facade forwards to the current engine's generator, so its
 * callers share one sequence.
 */
#include "platform/random/Random.h"

#include "platform/app/Engine.h"

namespace tq {

void RandomGenerator::Seed(std::uint64_t seed) {
  state_ = 0;
  // The increment has to be odd for the state to run through its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
}

std::uint32_t RandomGenerator::NextU32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomGenerator::Range(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  // Widened before subtracting, since the span can exceed an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) - lo);
  // Rejection keeps the draw unbiased.
  const std::uint64_t limit = (0x100000000ULL / span) * span;
  // For span 6 the limit is 4294967292, so the top four 32-bit values are drawn again.
  std::uint64_t r;
  do { r = NextU32(); } while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float RandomGenerator::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF); }

float RandomGenerator::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

int Random::Range(int lo, int hiExclusive) { return Engine::Current().random().Range(lo, hiExclusive); }
float Random::Range(float lo, float hi) { return Engine::Current().random().Range(lo, hi); }
float Random::value() { return Engine::Current().random().Value(); }
void Random::InitState(std::uint64_t seed) { Engine::Current().random().Seed(seed); }

}  // namespace tq
