// The one seeded random generator of the game.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Integer in [a, b); a when b <= a.
  int Range(int a, int b);
  // Float in [a, b], both ends included.
  float Range(float a, float b);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
