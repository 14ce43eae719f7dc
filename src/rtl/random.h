// Borland's random number generator: what Randomize and Random(n) give.
#pragma once
#include <cstdint>

namespace zv {

struct RandomGenerator {
  uint32_t randSeed = 0;
  uint16_t Random(uint16_t range) {
    randSeed = randSeed * 134775813u + 1u;
    return static_cast<uint16_t>((static_cast<uint64_t>(randSeed) * range) >> 32);
  }
};

}  // namespace zv
