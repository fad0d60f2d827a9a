// What the verifier takes from each instruction's stack effect and flow: which blocks pass and
// where an underflow is found.
#include <string>

#include "interp_fixture.h"
#include "platform/error.h"
#include "vm/code_verifier.h"
#include "vm/messages.h"

namespace pelka::vm {
namespace {

using testing::Asm;

// Each test assembles a block with Asm, verifies it and compares the outcome as text, so a pass
// and each kind of failure are checked the same way.
class VerifierTest : public testing::VmTest {
 protected:
  // "ok", or what VerifyCode raises.
  std::string Verify(CodeBlock code) {
    TCompiledInfo info;
    info.code = std::move(code);
    try {
      // A failure arrives as a platform::Error, and its message is returned so that the exact
      // underflow offset can be compared.
      VerifyCode(machine, info, 0);
    } catch (const platform::Error& error) {
      return error.message();
    }
    return "ok";
  }
  static std::string Underflow(int64_t at) {
    // For example, Underflow(0) is kMsgDamagedCode followed by "stack underflow at 0", the text
    // for a block whose first instruction finds too few values.
    return std::string(kMsgDamagedCode) + "stack underflow at " + std::to_string(at);
  }
};

// A call of `count` arguments; the verifier reads nothing but the count.
Asm& Call(Asm& code, Opcode op, int64_t count) {
  // Op_DCall is emitted with three operands and the other calls with two; only the first, the
  // count, varies between cases.
  return op == Op_DCall ? code.Op(op, {count, 0, 0}) : code.Op(op, {count, 0});
}

Asm Nulls(int count) {
  Asm code;
  for (int i = 0; i < count; ++i)
    code.Null();
  return code;
}

TEST_F(VerifierTest, CallsTakeTheirArgumentsAndLeaveOneValue) {
  for (Opcode op : {Op_DCall, Op_SCall, Op_SuperCall, Op_NativeCall, Op_Constructor}) {
    for (int count : {0, 1, 3}) {
      const std::string label = std::string(OpName(op)) + " of " + std::to_string(count);
      // count + 1 nulls give the arguments plus one more value for the receiver. With 3, four
      // values go in, the call leaves one, and Pop empties the stack.
      Asm fits = Nulls(count + 1);
      Call(fits, op, count).Op(Op_Pop);
      EXPECT_EQ(Verify(fits.Done()), "ok") << label;

      Asm no_receiver = Nulls(count);
      // The offset is read before the call is emitted, so it is the call's own offset.
      const int64_t call = no_receiver.Here();
      Call(no_receiver, op, count);
      EXPECT_EQ(Verify(no_receiver.Done()), Underflow(call)) << label;

      Asm one_left = Nulls(count + 1);
      Call(one_left, op, count).Op(Op_Pop);
      const int64_t second_pop = one_left.Here();
      one_left.Op(Op_Pop);
      EXPECT_EQ(Verify(one_left.Done()), Underflow(second_pop)) << label;
    }
  }
}

TEST_F(VerifierTest, AndOrJumpsKeepTheirValueOnlyWhenTaken) {
  for (Opcode op : {Op_Jump_And, Op_Jump_Or}) {
    Asm taken;
    taken.Int(1);
    // On the taken path the 1 stays. On the other path the jump pops it and Int(2) pushes one, so
    // both paths reach the landing with one value for the Pop.
    size_t jump = taken.JumpForward(op);
    taken.Int(2).Land(jump).Op(Op_Pop);
    EXPECT_EQ(Verify(taken.Done()), "ok") << OpName(op);

    Asm goes_on;
    goes_on.Int(1);
    jump = goes_on.JumpForward(op);
    const int64_t pop = goes_on.Here();
    goes_on.Op(Op_Pop).Land(jump);
    EXPECT_EQ(Verify(goes_on.Done()), Underflow(pop)) << OpName(op);
  }
}

TEST_F(VerifierTest, JumpZeroPopsOnBothPaths) {
  Asm code;
  code.Int(1);
  size_t jump = code.JumpForward(Op_JumpZero);
  code.Int(2).Land(jump);
  const int64_t target = code.Here();
  code.Op(Op_Pop);
  // Both paths pop the 1. The taken path lands with nothing, so the Pop at the target underflows
  // even though the other path brings the 2.
  EXPECT_EQ(Verify(code.Done()), Underflow(target));

  Asm goes_on;
  goes_on.Int(1);
  jump = goes_on.JumpForward(Op_JumpZero);
  const int64_t pop = goes_on.Here();
  goes_on.Op(Op_Pop).Land(jump);
  EXPECT_EQ(Verify(goes_on.Done()), Underflow(pop));
}

TEST_F(VerifierTest, ForInKeepsItsFourValuesOnBothPaths) {
  Asm code = Nulls(4);
  const int64_t loop = code.Here();
  const size_t out = code.JumpForward(Op_DoForIn);
  // DoForIn either jumps to out or falls into the jump back to loop; both paths need the four
  // values to stay.
  code.JumpTo(Op_Jump, loop).Land(out).Op(Op_ClearForIn);
  EXPECT_EQ(Verify(code.Done()), "ok");

  Asm short_of_one = Nulls(3);
  EXPECT_EQ(Verify(short_of_one.Op(Op_DoForIn, {8}).Done()), Underflow(36));
}

TEST_F(VerifierTest, NothingAfterAJumpOrARetIsReachedFromIt) {
  Asm jump_over;
  const size_t jump = jump_over.JumpForward(Op_Jump);
  // The jump skips the Pop, so the Pop is never reached and never checked.
  jump_over.Op(Op_Pop).Land(jump);
  EXPECT_EQ(Verify(jump_over.Done()), "ok");

  Asm after_ret;
  after_ret.Int(1).Op(Op_Ret).Op(Op_Pop);
  EXPECT_EQ(Verify(after_ret.Done()), "ok");

  // Ret takes one value, so a lone Ret underflows at offset 0.
  EXPECT_EQ(Verify(Asm().Op(Op_Ret).Done()), Underflow(0));
}

}  // namespace
}  // namespace pelka::vm
