/*
 * Produces repeatable pseudo-random numbers with xoshiro128**, its four state words filled by
 * SplitMix64. Every draw goes through NextU32, so results depend on the seed and on the order of
 * earlier draws. Game and Cosmetic are separate streams: drawing from one leaves the other's
 * sequence alone.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace eng {
namespace {

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

}  // namespace

void RandomStream::Seed(uint32_t seed) {
  uint64_t x = seed;
  for (auto& s : _s) s = SplitMix(x);
  // An all-zero state would stay zero, as the step only xors, shifts and rotates.
  if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

uint32_t RandomStream::NextU32() {
  const uint32_t result = Rotl(_s[1] * 5, 7) * 9;
  const uint32_t t = _s[1] << 9;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 11);
  return result;
}

float RandomStream::Value() {
  // 24 bits map exactly onto float; dividing by 2^24 - 1 includes both 0 and 1.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

float RandomStream::Range(float a, float b) { return a + (b - a) * Value(); }

int32_t RandomStream::Range(int32_t a, int32_t b) {
  // The upper bound is exclusive; an empty or reversed range returns a without advancing the
  // state.
  if (b <= a) return a;
  // Widened because b - a can overflow int32_t: -2000000000 to 2000000000 spans 4000000000.
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  // Rejection keeps the draw unbiased for spans that do not divide 2^32.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % span;
  uint32_t r;
  do r = NextU32();
  while (r >= limit);
  return static_cast<int32_t>(a + static_cast<int64_t>(r % span));
}

Vec3 RandomStream::InsideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    // Points of the cube outside the sphere are redrawn, so the number of draws varies.
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec3 RandomStream::OnUnitSphere() {
  for (;;) {
    Vec3 p = InsideUnitSphere();
    float len = std::sqrt(glm::dot(p, p));
    // Very short vectors are redrawn, since dividing by a length near zero would lose the
    // direction.
    if (len > 1e-4f) return p / len;
  }
}

Vec2 RandomStream::InsideUnitCircle() {
  for (;;) {
    Vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

uint64_t RandomStream::StateHash() const {
  return (static_cast<uint64_t>(_s[0]) << 32 | _s[1]) ^ (static_cast<uint64_t>(_s[2]) << 32 | _s[3]) * 31;
}

namespace Random {
RandomStream& Game() {
  static RandomStream stream(1);
  return stream;
}
RandomStream& Cosmetic() {
  static RandomStream stream(0x5EED);
  return stream;
}
namespace {
uint32_t lastSeed = 1;
}  // namespace

uint32_t LastSeed() { return lastSeed; }

void Seed(uint32_t seed) {
  lastSeed = seed;
  Game().Seed(seed);
  // The xor gives the second stream a different seed from the first, whatever the seed.
  Cosmetic().Seed(seed ^ 0xC05E71Cu);
}
}  // namespace Random

}  // namespace eng
