// The seeded generator: integer ranges exclusive at the top, float ranges inclusive.
#include "platform/core/Random.h"

namespace engine {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // One draw, mapped by our own arithmetic: the standard distributions are each
  // library's own (how many draws, which mapping), and a seed must give the same
  // values on every build. The bias of the 64-bit modulo is below 2^-32.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(gen_() % span));
}

float Random::Range(float a, float b) {
  if (b < a) std::swap(a, b);
  if (a == b) return a;
  // 24 bits of the draw over [0, 2^24], both ends reachable.
  uint64_t r = gen_() % ((1u << 24) + 1);
  return a + (b - a) * (static_cast<float>(r) / static_cast<float>(1u << 24));
}

}  // namespace engine
