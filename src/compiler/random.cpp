/*
 * Draws bounded numbers from the shared script generator.
 */
#include "compiler/random.h"

namespace pelka::compiler {

int32_t RandomGenerator::Below(int32_t n) {
  if (n < 1) return 0;
  const uint32_t bound = static_cast<uint32_t>(n) < kRange ? static_cast<uint32_t>(n) : kRange;
  const uint32_t c = kRange / bound;
  uint32_t q = 0;
  for (int draw = 0; draw < kMaxRedraws; ++draw) {
    q = Next() / c;
    if (q < c) return static_cast<int32_t>(q);
  }
  // After kMaxRedraws rejections, the last quotient is reduced modulo c, so a result below c still
  // comes back.
  return static_cast<int32_t>(q % c);
}

RandomGenerator& ScriptRandom() {
  static RandomGenerator generator;
  return generator;
}

}  // namespace pelka::compiler
