#pragma once
// The engine-wide random generator (PCG32): the same seed gives the same
// sequence on every machine, which keeps headless runs repeatable.

#include <cstdint>

namespace tq {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  // Whole number in [lo, hi); returns lo when hi <= lo.
  int Range(int lo, int hiExclusive);
  // Float in [lo, hi].
  float Range(float lo, float hi);
  // Float in [0, 1].
  float Value();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

// Facade over the current engine's generator.
class Random {
 public:
  static int Range(int lo, int hiExclusive);
  static float Range(float lo, float hi);
  static float value();
  static void InitState(std::uint64_t seed);
};

}  // namespace tq
