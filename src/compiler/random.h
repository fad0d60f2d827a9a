#pragma once
// The script random generator: a 30-bit multiplicative generator behind the script's rnd, the
// file fingerprints and the numbers the information window shows. The whole sequence follows
// from the state, so a game seeded the same way draws the same numbers.
#include <cstdint>

namespace pelka::compiler {

class RandomGenerator {
 public:
  static constexpr uint32_t kStartState = 123459876;
  static constexpr uint32_t kMultiplier = 48828125;
  static constexpr uint32_t kRange = uint32_t{1} << 30;
  // Draws that RandomBelow makes before it gives up on its rejection rule (below).
  static constexpr int kMaxRedraws = 4096;

  // state := a XOR 123459876.
  void Seed(uint32_t a) { state_ = a ^ kStartState; }
  // state := state × 48828125 modulo 2^32, low 30 bits kept; the new state (0 to 2^30 - 1).
  uint32_t Next() {
    state_ = (state_ * kMultiplier) & (kRange - 1);
    return state_;
  }
  // 0 for n < 1. Otherwise, with c = 2^30 div n, the first quotient Next() div c that is below c
  // (below c, not below n: rnd(10) can give 10, rnd(100000) never more than 10736). A bound n
  // above 2^30 counts as 2^30. For large n the rule accepts only draws below c², which may be rare
  // or never come (c = 1 needs a draw of 0, which no non-zero state leads to), so after
  // kMaxRedraws rejected draws the last quotient modulo c stands.
  int32_t Below(int32_t n);

  uint32_t state() const { return state_; }

 private:
  uint32_t state_ = kStartState;
};

// The one generator of the running system. A test may assign a fresh RandomGenerator to it.
RandomGenerator& ScriptRandom();

inline void SeedRandom(uint32_t a) {
  ScriptRandom().Seed(a);
}
inline uint32_t NextRandom() {
  return ScriptRandom().Next();
}
inline int32_t RandomBelow(int32_t n) {
  return ScriptRandom().Below(n);
}

}  // namespace pelka::compiler
