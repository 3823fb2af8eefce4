// The seedable uniform random generator. Everything that changes the game draws from the
// game stream; purely visual randomness (particles, shake) draws from the cosmetic stream so
// that a seeded headless run and a window run of the same seed play the same game.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace eng {

// xoshiro128** : small state, fast, the same sequence on every machine.
class RandomStream {
 public:
  explicit RandomStream(uint32_t seed = 1) { Seed(seed); }
  void Seed(uint32_t seed);
  uint32_t NextU32();
  // [0, 1], both ends included.
  float Value();
  // [a, b], both ends included.
  float Range(float a, float b);
  // [a, b), b excluded; a when b <= a.
  int32_t Range(int32_t a, int32_t b);
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  Vec2 InsideUnitCircle();
  uint64_t StateHash() const;

 private:
  uint32_t _s[4];
};

// The game's streams. Static so that any code can draw without plumbing a generator through.
namespace Random {
RandomStream& Game();
RandomStream& Cosmetic();

void Seed(uint32_t seed);  // seeds both streams (the cosmetic one from a derived seed)
uint32_t LastSeed();       // the seed of the last Seed() call (1 before any): what --seed gave
inline float Value() { return Game().Value(); }
inline float Range(float a, float b) { return Game().Range(a, b); }
inline int32_t Range(int32_t a, int32_t b) { return Game().Range(a, b); }
inline Vec3 InsideUnitSphere() { return Game().InsideUnitSphere(); }
inline Vec3 OnUnitSphere() { return Game().OnUnitSphere(); }
inline Vec2 InsideUnitCircle() { return Game().InsideUnitCircle(); }
}  // namespace Random

}  // namespace eng
