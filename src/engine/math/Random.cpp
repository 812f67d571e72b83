/*
 * Produces a repeatable number sequence from four 64-bit state words. Seed fills them, Next steps
 * them, and both Range overloads draw from Next, so each call moves the shared sequence on and the
 * order of calls affects later results.
 */
#include "engine/math/Random.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances seed by reference, so each word gets a different value.
  for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t Random::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Lemire's unbiased bounded integer.
  std::uint64_t x = Next() >> 32;
  std::uint64_t m = x * span;
  std::uint32_t l = static_cast<std::uint32_t>(m);
  if (l < span) {
    // This is 2^32 mod span, the count of low parts to redraw. For span 3 it is 1, so only l == 0
    // is drawn again.
    const std::uint32_t t = static_cast<std::uint32_t>((0x100000000ull - span) % span);
    while (l < t) {
      x = Next() >> 32;
      m = x * span;
      l = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(a + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float a, float b) {
  // 24 random bits over 2^24 - 1 steps: both ends reachable.
  const float u = static_cast<float>(Next() >> 40) / 16777215.f;
  float v = a + (b - a) * u;
  // Rounding can carry v just past an end.
  if (a <= b) {
    if (v < a) v = a;
    if (v > b) v = b;
  }
  return v;
}

}  // namespace engine
