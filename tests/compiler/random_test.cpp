// The script random generator: its sequence, seeding, and the rejection rule of RandomBelow with
// its bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compiler/random.h"

namespace pelka::compiler {
namespace {

constexpr uint64_t kRange = uint64_t{1} << 30;

// The generator's step worked out in 64-bit arithmetic.
uint32_t ReferenceStep(uint32_t state) {
  return static_cast<uint32_t>(((uint64_t{state} * 48828125) % (uint64_t{1} << 32)) % kRange);
}

// The inverse of the multiplier modulo 2^32 (Newton's iteration doubles the correct bits).
uint32_t InverseMultiplier() {
  uint32_t inverse = 48828125;
  for (int i = 0; i < 5; ++i)
    inverse *= 2 - 48828125u * inverse;
  return inverse;
}

// A generator whose next draw is `draw`.
RandomGenerator DrawingNext(uint32_t draw) {
  RandomGenerator generator;
  generator.Seed((draw * InverseMultiplier()) ^ RandomGenerator::kStartState);
  return generator;
}

TEST(RandomGenerator, FirstDrawsFromTheStartState) {
  RandomGenerator generator;
  EXPECT_EQ(generator.state(), 123459876u);
  uint32_t state = 123459876;
  for (int i = 0; i < 1000; ++i) {
    state = ReferenceStep(state);
    ASSERT_EQ(generator.Next(), state) << "draw " << i;
    ASSERT_LT(state, kRange);
  }
}

TEST(RandomGenerator, SeedingXorsWithTheStartState) {
  struct Case {
    uint32_t seed;
    uint32_t state;
  };
  const Case cases[] = {
      {0, 123459876u},
      {123459876u, 0},
      {1, 123459877u},
      {0xFFFFFFFFu, ~123459876u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    RandomGenerator generator;
    generator.Seed(c.seed);
    EXPECT_EQ(generator.state(), c.state);
    EXPECT_EQ(generator.Next(), ReferenceStep(c.state));
  }
  // A state of 0 stays 0.
  RandomGenerator zero;
  zero.Seed(123459876u);
  EXPECT_EQ(zero.Next(), 0u);
  EXPECT_EQ(zero.Next(), 0u);
}

TEST(RandomGenerator, DrawingNextHelperHitsItsTarget) {
  for (uint32_t draw : {0u, 1u, 12345u, static_cast<uint32_t>(kRange - 1)}) {
    RandomGenerator generator = DrawingNext(draw);
    EXPECT_EQ(generator.Next(), draw);
  }
}

// The quotient of one draw, checked against the rule: below c it is the result.
TEST(RandomGenerator, BelowTakesTheQuotientOfOneDraw) {
  struct Case {
    int32_t n;
    uint32_t draw;
    int32_t result;
  };
  const uint32_t top = static_cast<uint32_t>(kRange - 1);
  const Case cases[] = {
      // 10 comes only from the four largest draws: c = 107374182, 10 × c = 2^30 - 4.
      {10, top, 10},
      {10, top - 3, 10},
      {10, top - 4, 9},
      {10, 0, 0},
      {10, 107374181, 0},
      {10, 107374182, 1},
      {1, top, 0},
      {1, 0, 0},
      {2, top, 1},
      {3, top, 3},
      {3, top - 1, 2},
      // c = 10737: the largest quotient accepted is c - 1.
      {100000, 10737u * 10737u - 1, 10736},
      {100000, 0, 0},
      // c = 2: a draw below 4 is accepted at once.
      {1 << 29, 3, 1},
      {1 << 29, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << " draw " << c.draw);
    RandomGenerator generator = DrawingNext(c.draw);
    EXPECT_EQ(generator.Below(c.n), c.result);
    EXPECT_EQ(generator.state(), c.draw) << "one draw only";
  }
}

TEST(RandomGenerator, BelowRedrawsQuotientsAtOrAboveC) {
  // rnd(100000): c = 10737, so the draw 10737² gives the quotient 10737 and is drawn again.
  RandomGenerator generator = DrawingNext(10737u * 10737u);
  const uint32_t rejected = 10737u * 10737u;
  uint32_t state = rejected;
  int32_t expected = -1;
  while (expected < 0) {
    state = ReferenceStep(state);
    if (state / 10737 < 10737) expected = static_cast<int32_t>(state / 10737);
  }
  EXPECT_EQ(generator.Below(100000), expected);
  EXPECT_EQ(generator.state(), state);
}

TEST(RandomGenerator, BelowStaysInItsRange) {
  struct Case {
    int32_t n;
    int32_t highest;  // the largest result the rule can give
  };
  const Case cases[] = {{10, 10}, {6, 6}, {100, 100}, {100000, 10736}, {1000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    RandomGenerator generator;
    RandomGenerator reference;
    std::vector<int> seen(c.highest + 1);
    for (int i = 0; i < 200000; ++i) {
      const int32_t q = generator.Below(c.n);
      ASSERT_GE(q, 0);
      ASSERT_LE(q, c.highest);
      ++seen[q];
    }
    // Below 2^15 no draw is ever rejected, so each result is exactly one draw's quotient.
    if (c.n < 32768) {
      const uint32_t quotient = static_cast<uint32_t>(kRange / c.n);
      for (int i = 0; i < 1000; ++i) {
        RandomGenerator one = reference;
        ASSERT_EQ(static_cast<uint32_t>(one.Below(c.n)), reference.Next() / quotient);
      }
    }
    for (int q = 0; q < c.highest; ++q)
      EXPECT_GT(seen[q], 0) << "never drew " << q;
  }
}

TEST(RandomGenerator, BelowOneOrLessIsZeroWithoutADraw) {
  for (int32_t n : {0, -1, -2147483647 - 1}) {
    RandomGenerator generator;
    EXPECT_EQ(generator.Below(n), 0);
    EXPECT_EQ(generator.state(), RandomGenerator::kStartState);
  }
}

// For large bounds the rule needs a draw below c²; the generator stops looking after
// kMaxRedraws draws and takes the last quotient modulo c.
TEST(RandomGenerator, LargeBoundsEndAfterTheRedrawLimit) {
  struct Case {
    int32_t n;
    uint32_t c;
  };
  const Case cases[] = {
      {2147483647, 1},  // above 2^30: counts as 2^30
      {1 << 30, 1},    {(1 << 29) + 1, 1}, {1 << 29, 2}, {400000000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    RandomGenerator generator;
    uint32_t state = RandomGenerator::kStartState;
    int draws = 0;
    uint32_t q = 0;
    for (; draws < RandomGenerator::kMaxRedraws; ++draws) {
      state = ReferenceStep(state);
      q = state / c.c;
      if (q < c.c) break;
    }
    const int32_t expected = static_cast<int32_t>(q % c.c);
    const int32_t result = generator.Below(c.n);
    EXPECT_EQ(result, expected);
    EXPECT_LT(static_cast<uint32_t>(result), c.c);
    EXPECT_EQ(generator.state(), state);
  }
}

TEST(RandomGenerator, TheSystemGeneratorCanBeReset) {
  ScriptRandom() = RandomGenerator();
  const uint32_t first = NextRandom();
  EXPECT_EQ(first, ReferenceStep(RandomGenerator::kStartState));
  SeedRandom(5);
  EXPECT_EQ(ScriptRandom().state(), 5u ^ RandomGenerator::kStartState);
  ScriptRandom() = RandomGenerator();
  EXPECT_EQ(NextRandom(), first);
  EXPECT_EQ(RandomBelow(0), 0);
  ScriptRandom() = RandomGenerator();
}

}  // namespace
}  // namespace pelka::compiler
