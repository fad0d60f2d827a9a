// The arithmetic and comparison tables of the script language, run through the interpreter.
#include <cstdint>
#include <string>

#include "interp_fixture.h"

namespace pelka::vm::testing {
namespace {

struct Operand {
  char kind;  // 'n' null, 'i' integer, 'r' real, 's' string
  int32_t i = 0;
  float r = 0;
  const char* s = "";
};
Operand N() {
  return {'n'};
}
Operand I(int32_t i) {
  return {'i', i};
}
Operand R(float r) {
  return {'r', 0, r};
}
Operand S(const char* s) {
  return {'s', 0, 0, s};
}

void Emit(Asm& code, const Operand& operand) {
  switch (operand.kind) {
    case 'n':
      code.Null();
      break;
    case 'i':
      code.Int(operand.i);
      break;
    case 'r':
      code.Real(operand.r);
      break;
    default:
      code.Str(operand.s);
  }
}

struct BinaryCase {
  Opcode op;
  Operand left;
  Operand right;
  int tag;
  const char* text;
};

class BinaryTest : public InterpTest, public ::testing::WithParamInterface<BinaryCase> {};

TEST_P(BinaryTest, LeavesTheTableResult) {
  const BinaryCase& c = GetParam();
  Asm code;
  Emit(code, c.left);
  Emit(code, c.right);
  code.Op(c.op).Op(Op_Ret);
  TProcess& process = RunCode(code.Done());
  const auto [tag, text] = Result(process);
  EXPECT_EQ(tag, c.tag);
  EXPECT_EQ(text, c.text);
}

constexpr int kI = kTagInt;
constexpr int kR = kTagReal;
constexpr int kO = kTagObject;
constexpr int kN = kTagNull;

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, BinaryTest,
    ::testing::Values(
        // Integers wrap at 32 bits.
        BinaryCase{Op_Add, I(2), I(3), kI, "5"},
        BinaryCase{Op_Add, I(2147483647), I(1), kI, "-2147483648"},
        BinaryCase{Op_Sub, I(2), I(5), kI, "-3"},
        BinaryCase{Op_Sub, I(-2147483647 - 1), I(1), kI, "2147483647"},
        BinaryCase{Op_Mul, I(65536), I(65536), kI, "0"}, BinaryCase{Op_Mul, I(-7), I(6), kI, "-42"},
        // Division: exact quotients stay integers, others become reals.
        BinaryCase{Op_Div, I(7), I(2), kR, "3.5"}, BinaryCase{Op_Div, I(6), I(3), kI, "2"},
        BinaryCase{Op_Div, I(-6), I(3), kI, "-2"}, BinaryCase{Op_Div, I(6), I(-3), kI, "-2"},
        BinaryCase{Op_Div, I(1), I(3), kR, "0.333333343267441"},
        BinaryCase{Op_Div, I(-2147483647 - 1), I(-1), kI, "-2147483648"},
        // The remainder has the sign of the left operand.
        BinaryCase{Op_Mod, I(7), I(2), kI, "1"}, BinaryCase{Op_Mod, I(-7), I(2), kI, "-1"},
        BinaryCase{Op_Mod, I(7), I(-2), kI, "1"},
        BinaryCase{Op_Mod, I(-2147483647 - 1), I(-1), kI, "0"},
        // Reals: single precision; Mod truncates both sides and gives an integer.
        BinaryCase{Op_Add, R(1.5f), I(1), kR, "2.5"},
        BinaryCase{Op_Add, I(1), R(0.25f), kR, "1.25"},
        BinaryCase{Op_Sub, R(1.0f), R(0.5f), kR, "0.5"},
        BinaryCase{Op_Mul, R(1.5f), R(2.0f), kR, "3"}, BinaryCase{Op_Div, R(7.0f), I(2), kR, "3.5"},
        BinaryCase{Op_Div, R(6.0f), I(3), kR, "2"}, BinaryCase{Op_Mod, R(7.5f), I(2), kI, "1"},
        BinaryCase{Op_Mod, I(7), R(2.9f), kI, "1"}, BinaryCase{Op_Mod, R(-7.5f), R(2.0f), kI, "-1"},
        BinaryCase{Op_Add, I(16777216), R(1.0f), kR, "16777216"},
        // Concatenation with a string on either side of Op_Add.
        BinaryCase{Op_Add, I(1), S("a"), kO, "1a"}, BinaryCase{Op_Add, S("1"), I(1), kO, "11"},
        BinaryCase{Op_Add, S("x"), S("y"), kO, "xy"},
        BinaryCase{Op_Add, R(1.5f), S("s"), kO, "1.5s"},
        BinaryCase{Op_Add, S("n="), N(), kO, "n=null"},
        BinaryCase{Op_Add, S(""), R(0.1f), kO, "0.100000001490116"},
        // Other operators with an object leave the left operand.
        BinaryCase{Op_Sub, I(5), S("a"), kI, "5"}, BinaryCase{Op_Mul, S("a"), I(3), kO, "a"},
        BinaryCase{Op_Div, S("a"), S("b"), kO, "a"}, BinaryCase{Op_Mod, R(2.5f), S("b"), kR, "2.5"},
        // A number with null on the right is unchanged.
        BinaryCase{Op_Add, I(5), N(), kI, "5"}, BinaryCase{Op_Sub, R(2.5f), N(), kR, "2.5"},
        BinaryCase{Op_Div, I(5), N(), kI, "5"},
        // Null on the left takes the right operand; Sub negates a number.
        BinaryCase{Op_Add, N(), I(5), kI, "5"}, BinaryCase{Op_Sub, N(), I(5), kI, "-5"},
        BinaryCase{Op_Sub, N(), R(2.5f), kR, "-2.5"}, BinaryCase{Op_Sub, N(), S("s"), kO, "s"},
        BinaryCase{Op_Mul, N(), I(4), kI, "4"}, BinaryCase{Op_Div, N(), I(0), kI, "0"},
        BinaryCase{Op_Add, N(), S("t"), kO, "t"}, BinaryCase{Op_Add, N(), N(), kN, "null"}));

INSTANTIATE_TEST_SUITE_P(
    Comparison, BinaryTest,
    ::testing::Values(
        BinaryCase{Op_EQ, I(1), R(1.0f), kR, "1"}, BinaryCase{Op_EQ, I(1), I(2), kR, "0"},
        BinaryCase{Op_NEQ, I(1), I(2), kR, "1"}, BinaryCase{Op_LT, I(1), I(2), kR, "1"},
        BinaryCase{Op_LTE, I(2), I(2), kR, "1"}, BinaryCase{Op_GT, I(2), I(2), kR, "0"},
        BinaryCase{Op_GTE, I(2), I(2), kR, "1"}, BinaryCase{Op_LT, R(1.5f), I(2), kR, "1"},
        BinaryCase{Op_GT, I(2), R(1.5f), kR, "1"},
        // The integer difference wraps: two thousand million is not above minus that.
        BinaryCase{Op_GT, I(2000000000), I(-2000000000), kR, "0"},
        BinaryCase{Op_LT, I(2000000000), I(-2000000000), kR, "1"},
        // Null equals only null and is greater than everything else.
        BinaryCase{Op_EQ, N(), N(), kR, "1"}, BinaryCase{Op_EQ, N(), I(0), kR, "0"},
        BinaryCase{Op_GT, N(), I(0), kR, "1"}, BinaryCase{Op_EQ, I(0), N(), kR, "0"},
        BinaryCase{Op_GT, I(0), N(), kR, "1"}, BinaryCase{Op_LT, I(0), N(), kR, "0"},
        // A number against a string: never equal.
        BinaryCase{Op_EQ, I(5), S("5"), kR, "0"},
        // Strings are equal or greater, never less.
        BinaryCase{Op_EQ, S("5"), I(5), kR, "1"}, BinaryCase{Op_EQ, S("ab"), S("ab"), kR, "1"},
        BinaryCase{Op_NEQ, S("ab"), S("ab"), kR, "0"}, BinaryCase{Op_GT, S("a"), S("b"), kR, "1"},
        BinaryCase{Op_GT, S("b"), S("a"), kR, "1"}, BinaryCase{Op_GTE, S("a"), S("b"), kR, "1"},
        BinaryCase{Op_LT, S("a"), S("b"), kR, "0"}, BinaryCase{Op_LTE, S("b"), S("a"), kR, "0"},
        BinaryCase{Op_EQ, S("null"), N(), kR, "1"}, BinaryCase{Op_EQ, S("1.5"), R(1.5f), kR, "1"}));

struct UnaryCase {
  Opcode op;
  Operand operand;
  int tag;
  const char* text;
};

class UnaryTest : public InterpTest, public ::testing::WithParamInterface<UnaryCase> {};

TEST_P(UnaryTest, LeavesTheTableResult) {
  const UnaryCase& c = GetParam();
  Asm code;
  Emit(code, c.operand);
  code.Op(c.op).Op(Op_Ret);
  TProcess& process = RunCode(code.Done());
  const auto [tag, text] = Result(process);
  EXPECT_EQ(tag, c.tag);
  EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Unary, UnaryTest,
    ::testing::Values(UnaryCase{Op_Neg, I(5), kI, "-5"},
                      UnaryCase{Op_Neg, I(-2147483647 - 1), kI, "-2147483648"},
                      UnaryCase{Op_Neg, R(2.5f), kR, "-2.5"}, UnaryCase{Op_Neg, N(), kN, "null"},
                      UnaryCase{Op_Neg, S("s"), kO, "s"}, UnaryCase{Op_Not, I(0), kI, "1"},
                      UnaryCase{Op_Not, I(3), kI, "0"}, UnaryCase{Op_Not, R(0.0f), kI, "1"},
                      UnaryCase{Op_Not, R(-0.0f), kI, "1"}, UnaryCase{Op_Not, R(0.5f), kI, "0"},
                      UnaryCase{Op_Not, N(), kI, "1"}, UnaryCase{Op_Not, S(""), kI, "0"},
                      UnaryCase{Op_And, I(4), kI, "4"}, UnaryCase{Op_Or, I(4), kI, "4"}));

struct DivisionCase {
  Opcode op;
  Operand left;
  Operand right;
};

class DivisionByZeroTest : public InterpTest, public ::testing::WithParamInterface<DivisionCase> {};

TEST_P(DivisionByZeroTest, IsARuntimeError) {
  const DivisionCase& c = GetParam();
  Asm code;
  Emit(code, c.left);
  Emit(code, c.right);
  code.Op(c.op).Op(Op_Ret);
  TProcess& process = RunCode(code.Done());
  EXPECT_EQ(process.result_code, 2);
  EXPECT_TRUE(process.halted);
  EXPECT_TRUE(process.released);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "Division by zero");
  EXPECT_TRUE(console.lines[0].alert);
}

INSTANTIATE_TEST_SUITE_P(
    Division, DivisionByZeroTest,
    ::testing::Values(DivisionCase{Op_Div, I(1), I(0)}, DivisionCase{Op_Mod, I(1), I(0)},
                      DivisionCase{Op_Div, R(1.5f), R(0.0f)}, DivisionCase{Op_Div, I(0), R(0.0f)},
                      DivisionCase{Op_Mod, R(7.5f), R(0.5f)}, DivisionCase{Op_Mod, I(-7), I(0)}));

// The counts of strings consumed by arithmetic: nothing leaks, nothing is released twice.
TEST_F(InterpTest, ArithmeticOnStringsKeepsCountsRight) {
  Asm code;
  code.Str("a").Str("b").Op(Op_Add).Int(1).Op(Op_Add).Str("z").Op(Op_Mul).Op(Op_Ret);
  TProcess& process = RunCode(code.Done());
  ASSERT_EQ(Result(process).second, "ab1");
  const ObjectId result = process.final_result->payload;
  EXPECT_EQ(machine.HeaderOf(result).RefCount, 1);
  // Five strings were made ("a", "b", "ab", "ab1", "z"); "ab1" and "z" reused the slots of "a"
  // and "b" once those were unreferenced, so "ab" and "z" are the unreferenced ones left.
  int32_t unreferenced = 0;
  for (int32_t i = 0; i < machine.string_class()->pool()->slots_made(); ++i) {
    const ObjectId o = machine.string_class()->pool()->SlotAt(i);
    if (o != result && machine.HeaderOf(o).RefCount == 0) ++unreferenced;
    EXPECT_LE(machine.HeaderOf(o).RefCount, 1);
  }
  EXPECT_EQ(unreferenced, 2);
  EXPECT_EQ(machine.counters().live_objects, 4);  // three strings and the receiver
}

}  // namespace
}  // namespace pelka::vm::testing
