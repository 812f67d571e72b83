#pragma once
// The one seeded random source of a world (xoshiro256**, seeded through
// splitmix64). The same seed gives the same sequence on every machine.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // Integer in [a, b); a when b <= a.
  int Range(int a, int b);
  // Float in [a, b], both ends included.
  float Range(float a, float b);
  // Float in [0, 1], both ends included.
  float value() { return Range(0.f, 1.f); }

  std::uint64_t Next();

 private:
  std::uint64_t s_[4];
};

}  // namespace engine
