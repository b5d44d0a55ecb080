// The seeded generator: integer ranges exclusive at the top, float ranges inclusive.
#include "platform/Random.h"

namespace engine {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(gen_);
}

float Random::Range(float a, float b) {
  if (b < a) std::swap(a, b);
  if (a == b) return a;
  // 24 bits of the draw over [0, 2^24], both ends reachable.
  uint64_t r = gen_() % ((1u << 24) + 1);
  return a + (b - a) * (static_cast<float>(r) / static_cast<float>(1u << 24));
}

}  // namespace engine
