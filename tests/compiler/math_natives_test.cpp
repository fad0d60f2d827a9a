// The math natives every object inherits: the degree tables, the octant rule of angle, dist,
// trunc and floor, rnd on the generator, and valueOf's reading of numbers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "compiler/math_rules.h"
#include "compiler/messages.h"
#include "native_fixture.h"
#include "platform/bregexp.h"
#include "platform/error.h"

namespace pelka::compiler {
namespace {

using testing::NativeTest;
using vm::IntValue;
using vm::NullValue;
using vm::RealValue;
using vm::TValueRec;

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
// A quiet NaN, used to check that angle, trunc and floor give defined results on it: 90 or 0 for
// angle, 0 for trunc and floor.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using MathNativesTest = NativeTest;

// NormalDegree keeps the positive remainder by 360, so every int32 maps into 0 to 359. For
// example, -450 gives 270, kIntMax (2147483647 = 360 * 5965232 + 127) gives 127, and kIntMin
// leaves -128, which becomes 232.
TEST(MathRules, DegreesNormalise) {
  struct Case {
    int32_t degrees;
    int32_t normal;
  };
  const Case cases[] = {
      {0, 0},    {90, 90},  {359, 359},  {360, 0},  {450, 90},      {-90, 270},
      {-360, 0}, {-1, 359}, {-450, 270}, {-720, 0}, {kIntMax, 127}, {kIntMin, 232},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalDegree(c.degrees), c.normal) << c.degrees;
}

// A native name, the arguments passed after the receiver, and the exact float it must return.
struct RealCase {
  const char* native;
  std::vector<TValueRec> args;
  float expected;
};

void ExpectReal(const TValueRec& result, float expected) {
  // The tag is asserted first so that a non-real result stops the case before its payload is read
  // as a float; values are compared exactly, not within a tolerance.
  ASSERT_EQ(result.tag, vm::kTagReal);
  EXPECT_EQ(vm::RealOf(result), expected);
}

TEST_F(MathNativesTest, SineAndCosineOfWholeDegrees) {
  const RealCase cases[] = {
      {"sin", {IntValue(90)}, 1.0f},
      {"sin", {IntValue(-90)}, -1.0f},
      {"sin", {IntValue(450)}, 1.0f},
      {"sin", {IntValue(0)}, 0.0f},
      {"sin", {IntValue(-360)}, 0.0f},
      {"sin", {IntValue(270)}, -1.0f},
      {"sin", {IntValue(30)}, 0.5f},
      // Degrees are whole: 30.7 counts as 30, -30.7 as -30.
      {"sin", {RealValue(30.7f)}, 0.5f},
      {"sin", {RealValue(-30.7f)}, -0.5f},
      {"cos", {IntValue(360)}, 1.0f},
      {"cos", {IntValue(0)}, 1.0f},
      {"cos", {IntValue(180)}, -1.0f},
      {"cos", {IntValue(-180)}, -1.0f},
      {"cos", {IntValue(60)}, 0.5f},
      {"cos", {IntValue(420)}, 0.5f},
      {"cos", {NullValue()}, 1.0f},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(std::string(c.native) + " " + Text(c.args[0]));
    // Every case uses self as the receiver, since these natives only read their arguments.
    ExpectReal(Call(c.native, self, c.args), c.expected);
  }
  // The tables hold the values of whole degrees, so every angle agrees with the library's sine.
  for (int32_t degrees = -720; degrees <= 720; degrees += 7) {
    SCOPED_TRACE(degrees);
    // The reference normalises first, so it uses the same whole-degree angle as the native. The
    // 1e-7 tolerance covers float rounding of a table entry; the step of 7 over -720 to 720 meets
    // many different residues.
    const double radians = NormalDegree(degrees) * std::numbers::pi / 180;
    EXPECT_NEAR(vm::RealOf(Call("sin", self, {IntValue(degrees)})), std::sin(radians), 1e-7);
    EXPECT_NEAR(vm::RealOf(Call("cos", self, {IntValue(degrees)})), std::cos(radians), 1e-7);
  }
  // 450 and 90 normalise to the same degree, so the two results must be the same entry bit for
  // bit.
  EXPECT_EQ(vm::RealOf(Call("sin", self, {IntValue(450)})),
            vm::RealOf(Call("sin", self, {IntValue(90)})));
  // The bound of 1e-15 is far below float rounding, so the entries for cos 90 and sin 180 must be
  // zero or almost, not the residue of a computed cosine.
  EXPECT_LT(std::fabs(vm::RealOf(Call("cos", self, {IntValue(90)}))), 1e-15f);
  EXPECT_LT(std::fabs(vm::RealOf(Call("sin", self, {IntValue(180)}))), 1e-15f);
}

// Within each octant the angle is linear in the ratio of the axes. In the first octant it is
// 45*y/x, so (2, 1) gives 22.5; in the second it is 90 - 45*x/y, so (1, 2) gives 67.5. When both
// axes are shorter than 0.0001, x becomes 1, so (-0.00005, 0.00008) gives 45 * 0.00008.
TEST_F(MathNativesTest, AngleByTheOctantRule) {
  const RealCase cases[] = {
      {"angle", {IntValue(0), IntValue(0)}, 0.0f},
      {"angle", {IntValue(1), IntValue(1)}, 45.0f},
      {"angle", {IntValue(0), IntValue(1)}, 90.0f},
      {"angle", {IntValue(-1), IntValue(0)}, 180.0f},
      {"angle", {IntValue(1), IntValue(-1)}, -45.0f},
      // Piecewise linear, not the arc tangent (26.57).
      {"angle", {IntValue(2), IntValue(1)}, 22.5f},
      {"angle", {IntValue(1), IntValue(2)}, 67.5f},
      {"angle", {IntValue(-1), IntValue(2)}, 112.5f},
      {"angle", {IntValue(-2), IntValue(1)}, 157.5f},
      {"angle", {IntValue(-1), IntValue(1)}, 135.0f},
      {"angle", {IntValue(-1), IntValue(-1)}, -135.0f},
      {"angle", {IntValue(0), IntValue(-1)}, -90.0f},
      {"angle", {IntValue(2), IntValue(-1)}, -22.5f},
      {"angle", {IntValue(5), IntValue(0)}, 0.0f},
      {"angle", {RealValue(2.0f), RealValue(1.0f)}, 22.5f},
      {"angle", {RealValue(-0.5f), RealValue(-0.5f)}, -135.0f},
      // Shorter than 0.0001 on both axes: x becomes 1, y stays.
      {"angle", {RealValue(-0.00005f), RealValue(0.0f)}, 0.0f},
      {"angle",
       {RealValue(-0.00005f), RealValue(0.00008f)},
       static_cast<float>(45 * static_cast<double>(0.00008f))},
      {"angle",
       {RealValue(0.00009f), RealValue(-0.00008f)},
       static_cast<float>(-45 * static_cast<double>(0.00008f))},
      {"angle", {RealValue(-0.0002f), RealValue(0.0f)}, 180.0f},
      {"angle", {RealValue(0.0f), RealValue(0.0002f)}, 90.0f},
      {"angle", {NullValue(), NullValue()}, 0.0f},
      {"angle", {RealValue(kNaN), IntValue(1)}, 90.0f},
      {"angle", {RealValue(kNaN), RealValue(kNaN)}, 0.0f},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(Text(c.args[0]) + ", " + Text(c.args[1]));
    ExpectReal(Call(c.native, self, c.args), c.expected);
  }
  // Between the axes the rule stays within 4.1 degrees of the arc tangent and never leaves -180
  // to 180.
  for (int x = -20; x <= 20; ++x) {
    // The origin is skipped; its value, 0, is checked in the table above.
    for (int y = -20; y <= 20; ++y) {
      if (x == 0 && y == 0) continue;
      const float a = vm::RealOf(Call("angle", self, {IntValue(x), IntValue(y)}));
      EXPECT_GE(a, -180.0f);
      EXPECT_LE(a, 180.0f);
      const double exact = std::atan2(y, x) * 180 / std::numbers::pi;
      // The widest gap between the linear rule and the arc tangent is near y/x = 0.52, where atan
      // gives about 27.6 degrees and 45 * 0.52 gives about 23.5. That is about 4.07 degrees, hence
      // the 4.1 tolerance.
      EXPECT_NEAR(a, exact, 4.1) << x << ", " << y;
    }
  }
}

// dist is the length of (x, y), with a string such as "a" read as 0. At 3e30 and 4e30 the squares,
// 9e60 and 1.6e61, are beyond float's range (about 3.4e38), so the expected 5e30 demands a
// computation that does not overflow to infinity.
TEST_F(MathNativesTest, DistTruncFloor) {
  const RealCase dists[] = {
      {"dist", {IntValue(3), IntValue(4)}, 5.0f},
      {"dist", {IntValue(-3), IntValue(-4)}, 5.0f},
      {"dist", {IntValue(0), IntValue(0)}, 0.0f},
      {"dist", {RealValue(1.5f), RealValue(2.0f)}, 2.5f},
      {"dist", {Str("a"), IntValue(4)}, 4.0f},
      {"dist", {IntValue(1), IntValue(1)}, static_cast<float>(std::sqrt(2.0))},
      {"dist", {RealValue(3e30f), RealValue(4e30f)}, 5e30f},
  };
  for (const RealCase& c : dists) {
    SCOPED_TRACE(Text(c.args[0]) + ", " + Text(c.args[1]));
    ExpectReal(Call(c.native, self, c.args), c.expected);
  }

  struct IntCase {
    const char* native;
    TValueRec x;
    int32_t expected;
  };
  // trunc rounds toward zero and floor toward minus infinity, and both return int32. Values pass
  // through a float, so 16777217 (2^24 + 1) becomes 16777216. Values out of range clamp to kIntMax
  // or kIntMin, and null, strings and NaN give 0.
  const IntCase cases[] = {
      {"trunc", RealValue(-1.5f), -1},
      {"floor", RealValue(-1.5f), -2},
      {"trunc", RealValue(1.5f), 1},
      {"floor", RealValue(1.5f), 1},
      {"trunc", RealValue(-0.5f), 0},
      {"floor", RealValue(-0.5f), -1},
      {"floor", IntValue(-2), -2},
      {"trunc", IntValue(7), 7},
      // Through a real: 16777217 becomes 16777216.
      {"trunc", IntValue(16777217), 16777216},
      {"floor", IntValue(16777217), 16777216},
      {"trunc", NullValue(), 0},
      {"floor", Str("9"), 0},
      {"trunc", RealValue(3e9f), kIntMax},
      {"floor", RealValue(-3e9f), kIntMin},
      {"floor", RealValue(std::numeric_limits<float>::infinity()), kIntMax},
      {"trunc", RealValue(kNaN), 0},
      {"floor", RealValue(kNaN), 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::string(c.native) + " " + Text(c.x));
    const TValueRec result = Call(c.native, self, {c.x});
    ASSERT_EQ(result.tag, vm::kTagInt);
    EXPECT_EQ(vm::IntOf(result), c.expected);
  }
}

// A reference step of the generator in 64-bit arithmetic.
uint32_t ReferenceStep(uint32_t state) {
  // The product is taken in 64 bits, cut to its low 32 bits as a 32-bit multiply would leave it,
  // then reduced below 2^30. Every result therefore lies in 0 to 2^30 - 1.
  return static_cast<uint32_t>((uint64_t{state} * 48828125) % (uint64_t{1} << 32) %
                               (uint64_t{1} << 30));
}

TEST_F(MathNativesTest, RndDrawsFromTheGenerator) {
  // The reference starts where the fixture's generator starts and is stepped once before each
  // call, because every drawing call advances the generator once.
  uint32_t state = RandomGenerator::kStartState;
  // Without an argument: the draw over 2^30, a real.
  for (int i = 0; i < 20; ++i) {
    state = ReferenceStep(state);
    const TValueRec r = Call("rnd", self);
    ASSERT_EQ(r.tag, vm::kTagReal);
    // The state is divided by 2^30 = 1073741824. The quotient is below 1, but float rounding of a
    // state near 2^30 can reach 1.0, so the upper check is inclusive.
    EXPECT_EQ(vm::RealOf(r), static_cast<float>(state / 1073741824.0));
    EXPECT_GE(vm::RealOf(r), 0.0f);
    EXPECT_LE(vm::RealOf(r), 1.0f);
  }
  // With one: the integer rule on the argument as an integer.
  struct Case {
    TValueRec n;
    int32_t bound;
  };
  const Case cases[] = {{IntValue(10), 10},
                        {RealValue(10.9f), 10},
                        {IntValue(6), 6},
                        {Str("x"), 1},
                        {IntValue(1000), 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.n));
    for (int i = 0; i < 50; ++i) {
      state = ReferenceStep(state);
      const TValueRec r = Call("rnd", self, {c.n});
      ASSERT_EQ(r.tag, vm::kTagInt);
      // The bucket width is 2^30 / bound in integer division, for example 107374182 for 10. The
      // result is state / width. 10.9 counts as 10, and "x" counts as 1, whose width 2^30 always
      // gives 0.
      EXPECT_EQ(static_cast<uint32_t>(vm::IntOf(r)), state / ((uint32_t{1} << 30) / c.bound));
    }
  }
  // rnd(0) and rnd of anything that is no number above 0 is 0, without a draw.
  for (const TValueRec& n : {IntValue(0), IntValue(-5), NullValue(), RealValue(0.9f)}) {
    // Zero, negatives, null and 0.9 (truncated to 0) return 0 without drawing, which the unchanged
    // state confirms.
    const TValueRec r = Call("rnd", self, {n});
    ASSERT_EQ(r.tag, vm::kTagInt);
    EXPECT_EQ(vm::IntOf(r), 0);
    EXPECT_EQ(random.state(), state);
  }
  // rnd(100000) never exceeds 10736.
  for (int i = 0; i < 3000; ++i) {
    // 3000 draws on a bound of 100000 must all fall between 0 and 10736.
    const int32_t r = vm::IntOf(Call("rnd", self, {IntValue(100000)}));
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 10736);
  }
  // A bound beyond 2^30 ends, below 1.
  EXPECT_EQ(vm::IntOf(Call("rnd", self, {IntValue(kIntMax)})), 0);
}

TEST_F(MathNativesTest, MathResultsReleaseTheReceiver) {
  // Call retains the receiver in the result slot and keeps the result without releasing it. An
  // unchanged count therefore shows the native released the receiver when it wrote its result over
  // it.
  const TValueRec thing = Thing();
  const int32_t count = RefCount(thing);
  ExpectReal(Call("sin", thing, {IntValue(90)}), 1.0f);
  EXPECT_EQ(RefCount(thing), count);
  Call("valueOf", thing, {Str("12")});
  EXPECT_EQ(RefCount(thing), count);
}

struct ValueCase {
  TValueRec s;
  int tag;
  std::string text;
};

// Strings count only if they match all digits (IsDigits) or optional digits, a dot and digits
// (IsDecimalFraction). Anything else, including signs, exponents, spaces and "1.", gives null.
// "0.1" is stored as a float, which prints as 0.100000001490116. Other values go through their
// print form, so -3 prints with a sign and gives null, and 3.0f prints "3" and reads as an int.
TEST_F(MathNativesTest, ValueOfReadsNumbers) {
  const ValueCase cases[] = {
      {Str("12"), vm::kTagInt, "12"},
      {Str("1.5"), vm::kTagReal, "1.5"},
      {Str(".5"), vm::kTagReal, "0.5"},
      {Str("1."), vm::kTagNull, "null"},
      {Str("-3"), vm::kTagNull, "null"},
      {Str("+3"), vm::kTagNull, "null"},
      {Str(""), vm::kTagNull, "null"},
      {Str("."), vm::kTagNull, "null"},
      {Str("1e5"), vm::kTagNull, "null"},
      {Str("1.5.2"), vm::kTagNull, "null"},
      {Str(" 1"), vm::kTagNull, "null"},
      {Str("1 "), vm::kTagNull, "null"},
      {Str("0x10"), vm::kTagNull, "null"},
      {Str("abc"), vm::kTagNull, "null"},
      {Str("007"), vm::kTagInt, "7"},
      {Str("0"), vm::kTagInt, "0"},
      {Str("2147483647"), vm::kTagInt, "2147483647"},
      {Str("00000000000000000000001"), vm::kTagInt, "1"},
      {Str("0.1"), vm::kTagReal, "0.100000001490116"},
      {Str("16777217.0"), vm::kTagReal, "16777216"},
      {Str("3.0"), vm::kTagReal, "3"},
      // "$" matches before a final line feed, and the number before it counts.
      {Str("12\n"), vm::kTagInt, "12"},
      {Str("2.5\n"), vm::kTagReal, "2.5"},
      {Str("12\n\n"), vm::kTagNull, "null"},
      {Str("12\r\n"), vm::kTagNull, "null"},
      {Str("\n"), vm::kTagNull, "null"},
      // Too small for a real: 0.
      {Str("0." + std::string(60, '0') + "1"), vm::kTagReal, "0"},
      // The print form of other values.
      {IntValue(5), vm::kTagInt, "5"},
      {IntValue(-3), vm::kTagNull, "null"},
      {RealValue(1.5f), vm::kTagReal, "1.5"},
      {RealValue(3.0f), vm::kTagInt, "3"},
      {RealValue(1e20f), vm::kTagNull, "null"},
      {NullValue(), vm::kTagNull, "null"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Text(c.s));
    const TValueRec result = Call("valueOf", self, {c.s});
    EXPECT_EQ(result.tag, c.tag);
    EXPECT_EQ(Text(result), c.text);
  }
  // Without an argument the missing argument reads as null.
  EXPECT_EQ(Call("valueOf", self).tag, vm::kTagNull);
}

TEST_F(MathNativesTest, ValueOfBeyondTheRangesRaises) {
  struct Case {
    std::string text;
    std::string message;
  };
  // 40 nines before ".5" make about 1e40, above float's largest value, so it must raise
  // MsgNotAReal rather than give infinity.
  const std::string huge = std::string(40, '9') + ".5";
  const Case cases[] = {
      {"2147483648", MsgNotAnInteger("2147483648")},
      {"99999999999", MsgNotAnInteger("99999999999")},
      {std::string(300, '9'), MsgNotAnInteger(std::string(300, '9'))},
      {huge, MsgNotAReal(huge)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh receiver for each case, held by the test, since the call is expected to throw.
    const TValueRec thing = Thing();
    try {
      Call("valueOf", thing, {Str(c.text)});
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
}

// valueOf's two patterns, checked by hand, agree with the regular-expression service.
TEST(MathRules, NumberPatternsAgreeWithTheRegularExpressions) {
  // The fixed texts cover the edge cases. After them, 3000 random texts of length 0 to 6, drawn
  // from digits, dot, minus, "e", space, newline and one non-ASCII byte, from a seeded generator
  // so every run tests the same set.
  platform::TBRegExp regexp;
  std::vector<std::string> texts = {"",      "1",     "12",  ".",    ".5",   "5.",  "1.5", "1.5.",
                                    "..5",   "-1",    "+1",  "1e5",  " 1",   "1 ",  "a",   "1a",
                                    "0.0",   "00",    "1\n", "\n1",  "1.\n", "9.9", "x.5", "5.x",
                                    "1\n\n", "1\r\n", "\n",  ".5\n", "1\r"};
  std::mt19937 generator(6);
  const std::string alphabet = "0123456789.-e \n\x82";
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const int length = static_cast<int>(generator() % 7);
    for (int j = 0; j < length; ++j)
      text += alphabet[generator() % alphabet.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE("[" + text + "]");
    // Each hand-written check must give the same answer as the regular expression it stands for,
    // on every text, including a single trailing line feed that "$" accepts.
    EXPECT_EQ(IsDecimalFraction(text), regexp.Match("/^[0-9]*\\.[0-9]+$/", text));
    EXPECT_EQ(IsDigits(text), regexp.Match("/^[0-9]+$/", text));
  }
}

// With fewer arguments than it needs, each of these natives must leave the receiver in the result
// slot, same tag and same payload. The counts run from 0 up to one fewer than the need.
TEST_F(MathNativesTest, TooFewArgumentsLeaveTheReceiver) {
  struct Case {
    const char* native;
    int needs;
  };
  const Case cases[] = {{"sin", 1},   {"cos", 1},   {"trunc", 1},
                        {"floor", 1}, {"angle", 2}, {"dist", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.native);
    for (int given = 0; given < c.needs; ++given) {
      const TValueRec thing = Thing();
      const std::vector<TValueRec> args(given, IntValue(3));
      EXPECT_TRUE(SameValue(Call(c.native, thing, args), thing));
    }
  }
}

}  // namespace
}  // namespace pelka::compiler
