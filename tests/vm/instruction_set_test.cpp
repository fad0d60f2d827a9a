// The instruction table, encoding and the peephole pass.
#include <cstring>
#include <string>
#include <vector>

#include "platform/error.h"
#include "vm/code_encoding.h"
#include "vm/opcodes.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

using testing::Cp;

// The block is taken by value, so fusion works on a copy. Returns the thrown error's message, or
// "no error".
std::string ErrorOf(CodeBlock code) {
  try {
    FuseInstructions(code);
  } catch (const platform::Error& error) {
    return error.message();
  }
  return "no error";
}

TEST(OpName, NamesEveryCodeAndNothingElse) {
  const char* names[] = {
      "Op_Pop",
      "Op_Push",
      "Op_PushString",
      "Op_PushThis",
      "Op_SMemberValPtr",
      "Op_DMemberValPtr",
      "Op_LocalValPtr",
      "Op_ArgValPtr",
      "Op_PushThis_SMemberValPtr",
      "Op_PushThis_SMemberValPtr_Deref",
      "Op_DMemberValPtr_Deref",
      "Op_LocalValPtr_Deref",
      "Op_ArgValPtr_Deref",
      "Invalid Code",
      "Op_DCall",
      "Op_SCall",
      "Op_SuperCall",
      "Op_NativeCall",
      "Op_Constructor",
      "Op_Add",
      "Op_Sub",
      "Op_Mul",
      "Op_Div",
      "Op_Mod",
      "Op_GT",
      "Op_GTE",
      "Op_LT",
      "Op_LTE",
      "Op_EQ",
      "Op_NEQ",
      "Op_And",
      "Op_Or",
      "Op_Is",
      "Op_Not",
      "Op_Neg",
      "Op_Subst",
      "Op_AddSubst",
      "Op_SubSubst",
      "Op_Deref",
      "Op_Jump",
      "Op_JumpZero",
      "Op_Jump_And",
      "Op_Jump_Or",
      "Op_Ret",
      "Op_InitForIn",
      "Op_DoForIn",
      "Op_ClearForIn",
      "Op_Point",
      "Op_Halt",
  };
  // Codes 0 through 48 each have a name; 13 is a gap named "Invalid Code", and every code from 49
  // upward gets the same name.
  for (uint32_t code = 0; code < std::size(names); ++code) {
    EXPECT_STREQ(OpName(code), names[code]) << code;
  }
  for (uint32_t code : {49u, 100u, 0xFFFFFFFFu})
    EXPECT_STREQ(OpName(code), "Invalid Code");
}

struct LengthCase {
  Opcode op;
  uint32_t bytes;
};

TEST(InstructionTable, LengthsInBytes) {
  // Bytes are the fixed word count times four: the opcode word plus one word per operand.
  // Op_PushString is absent because its length depends on its text. Each fused form is as long as
  // the sequence it replaces; for example, Op_LocalValPtr_Deref is 8 + 4 = 12.
  const LengthCase cases[] = {
      {Op_Pop, 4},
      {Op_Push, 12},
      {Op_PushThis, 4},
      {Op_SMemberValPtr, 8},
      {Op_DMemberValPtr, 12},
      {Op_LocalValPtr, 8},
      {Op_ArgValPtr, 8},
      {Op_PushThis_SMemberValPtr, 12},
      {Op_PushThis_SMemberValPtr_Deref, 16},
      {Op_DMemberValPtr_Deref, 16},
      {Op_LocalValPtr_Deref, 12},
      {Op_ArgValPtr_Deref, 12},
      {Op_DCall, 16},
      {Op_SCall, 12},
      {Op_SuperCall, 12},
      {Op_NativeCall, 12},
      {Op_Constructor, 12},
      {Op_Add, 4},
      {Op_Is, 8},
      {Op_Deref, 4},
      {Op_Jump, 8},
      {Op_JumpZero, 8},
      {Op_Jump_And, 8},
      {Op_Jump_Or, 8},
      {Op_Ret, 4},
      {Op_InitForIn, 4},
      {Op_DoForIn, 8},
      {Op_ClearForIn, 4},
      {Op_Point, 16},
      {Op_Halt, 4},
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(FixedWords(*FindOp(c.op)) * 4, c.bytes) << OpName(c.op);
  }
  // FindOp returns null for the gap at 13 and for codes past the last.
  EXPECT_EQ(FindOp(13), nullptr);
  EXPECT_EQ(FindOp(49), nullptr);
}

struct StringCase {
  std::string text;
  size_t bytes;
};

TEST(Encoding, PushStringPadsToTheNextMultipleOfFour) {
  // Layout is the opcode, the size of the text area, then the text padded with zero bytes to a
  // multiple of four, always with at least one zero byte. "abc" fills 4 bytes, 12 in total; "abcd"
  // needs a fifth byte, padded to 8, 16 in total; the empty string still takes 4.
  const StringCase cases[] = {
      {"", 12},        {"a", 12},        {"abc", 12},      {"abcd", 16},
      {"abcdefg", 16}, {"abcdefgh", 20}, {Cp("漢字"), 16},
  };
  for (const StringCase& c : cases) {
    CodeBlock code;
    EmitPushString(code, c.text);
    ASSERT_EQ(code.size() * 4, c.bytes) << c.text;
    EXPECT_EQ(code[0], Op_PushString);
    // The second word counts only the padded text area, not the two header words.
    EXPECT_EQ(code[1], c.bytes - 8);
    const char* bytes = reinterpret_cast<const char*>(code.data() + 2);
    EXPECT_EQ(std::string(bytes, c.text.size()), c.text);
    for (size_t i = c.text.size(); i < c.bytes - 8; ++i)
      EXPECT_EQ(bytes[i], 0);
    // InlineText and InstructionWords read the same layout back from the instruction's start.
    EXPECT_EQ(InlineText(code, 0), c.text);
    EXPECT_EQ(InstructionWords(code, 0) * 4, c.bytes);
  }
}

TEST(Encoding, PushWritesTagWordAndPayload) {
  CodeBlock code;
  EmitPush(code, RealValue(1.0f));
  EmitPush(code, IntValue(-1));
  EmitPush(code, PointerValue(4096));
  // Each push is three words: opcode, tag, and the payload's 32 bits. 0x3F800000 is the IEEE
  // single-precision pattern of 1.0, and 0xFFFFFFFF is -1 in two's complement.
  const CodeBlock expected = {Op_Push,    kTagReal, 0x3F800000,  Op_Push, kTagInt,
                              0xFFFFFFFF, Op_Push,  kTagPointer, 4096};
  EXPECT_EQ(code, expected);
}

TEST(Encoding, ObjectConstantAndWrongOperandsAreRefused) {
  CodeBlock code;
  try {
    EmitPush(code, ObjectValue(4096));
    FAIL();
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), "WritePush Error");
  }
  // Op_Jump without its operand, Op_Pop with one, and Op_PushString through EmitOp all throw.
  // Nothing is written on failure, so the block stays empty.
  EXPECT_THROW(EmitOp(code, Op_Jump), platform::Error);
  EXPECT_THROW(EmitOp(code, Op_Pop, {1}), platform::Error);
  EXPECT_THROW(EmitOp(code, Op_PushString, {4}), platform::Error);
  EXPECT_TRUE(code.empty());
}

TEST(Encoding, NegativeOperandsAreTwosComplementWords) {
  CodeBlock code;
  EmitOp(code, Op_Jump, {-20});
  // The negative offset is stored as its two's complement word.
  EXPECT_EQ(code, (CodeBlock{Op_Jump, static_cast<uint32_t>(-20)}));
}

// "x = y;" with x and y locals 0 and 1.
CodeBlock Assignment() {
  CodeBlock code;
  EmitOp(code, Op_LocalValPtr, {0});
  EmitOp(code, Op_LocalValPtr, {1});
  EmitOp(code, Op_Deref);
  EmitOp(code, Op_Subst);
  EmitOp(code, Op_Pop);
  EmitOp(code, Op_Halt);
  return code;
}

TEST(FuseInstructions, FusesALocalReadInPlace) {
  CodeBlock code = Assignment();
  FuseInstructions(code);
  // Only the opcode word is rewritten: Op_LocalValPtr 1 followed by Op_Deref becomes
  // Op_LocalValPtr_Deref, and the old Op_Deref word stays inside the fused instruction's 12 bytes.
  // The first Op_LocalValPtr has no Op_Deref after it, so it is kept.
  const CodeBlock expected = {Op_LocalValPtr, 0,      Op_LocalValPtr_Deref, 1, Op_Deref, Op_Subst,
                              Op_Pop,         Op_Halt};
  EXPECT_EQ(code, expected);
}

TEST(FuseInstructions, FusesMemberAndArgumentAccess) {
  CodeBlock code;
  EmitOp(code, Op_PushThis);
  EmitOp(code, Op_SMemberValPtr, {2});
  EmitOp(code, Op_Deref);
  EmitOp(code, Op_PushThis);
  EmitOp(code, Op_SMemberValPtr, {3});
  EmitOp(code, Op_DMemberValPtr, {7, 0});
  EmitOp(code, Op_Deref);
  EmitOp(code, Op_ArgValPtr, {1});
  EmitOp(code, Op_Deref);
  EmitOp(code, Op_ArgValPtr, {0});
  EmitOp(code, Op_Subst);
  EmitOp(code, Op_Halt);
  FuseInstructions(code);
  // Op_PushThis followed by Op_SMemberValPtr fuses, with _Deref when an Op_Deref follows, and the
  // replaced opcodes stay as words inside the fused instruction. Op_ArgValPtr 0 is followed by
  // Op_Subst, so it stays.
  const CodeBlock expected = {Op_PushThis_SMemberValPtr_Deref,
                              Op_SMemberValPtr,
                              2,
                              Op_Deref,
                              Op_PushThis_SMemberValPtr,
                              Op_SMemberValPtr,
                              3,
                              Op_DMemberValPtr_Deref,
                              7,
                              0,
                              Op_Deref,
                              Op_ArgValPtr_Deref,
                              1,
                              Op_Deref,
                              Op_ArgValPtr,
                              0,
                              Op_Subst,
                              Op_Halt};
  EXPECT_EQ(code, expected);
}

TEST(FuseInstructions, LeavesJumpsAndStringsAlone) {
  CodeBlock code;
  EmitOp(code, Op_LocalValPtr, {0});
  EmitOp(code, Op_Deref);
  EmitOp(code, Op_JumpZero, {24});
  EmitPushString(code, "Deref");
  EmitOp(code, Op_Pop);
  EmitOp(code, Op_Jump, {-32});
  EmitOp(code, Op_Halt);
  CodeBlock checked = code;
  FuseInstructions(checked);
  // Only the first word changes. Jump offsets and the bytes of "Deref" inside the string are
  // stepped over, not read as opcodes.
  code[0] = Op_LocalValPtr_Deref;
  EXPECT_EQ(checked, code);
}

TEST(FuseInstructions, StepsOverFusedMemberForms) {
  CodeBlock code = {Op_PushThis_SMemberValPtr,
                    Op_SMemberValPtr,
                    4,
                    Op_PushThis_SMemberValPtr_Deref,
                    Op_SMemberValPtr,
                    1,
                    Op_Deref,
                    Op_DMemberValPtr_Deref,
                    5,
                    0,
                    Op_Deref,
                    Op_Halt};
  // Already-fused member forms are accepted and skipped by their full length, so the block comes
  // out unchanged.
  const CodeBlock before = code;
  FuseInstructions(code);
  EXPECT_EQ(code, before);
}

struct ErrorCase {
  CodeBlock code;
  std::string message;
};

TEST(FuseInstructions, RefusesWhatItCannotTake) {
  const std::string bad = Cp("異常な命令が入っています");
  // Fused local and argument forms, code 13, codes past 48, and a string length that is zero or
  // not a multiple of four are refused as bad instructions. Bad codes are shown signed, so
  // 0xFFFFFFFF reads -1. A string length running past the block, an instruction cut off at the
  // end, or no final Op_Halt report the missing Op_Halt.
  const ErrorCase cases[] = {
      {{Op_LocalValPtr_Deref, 0, Op_Deref, Op_Halt}, bad + ":11"},
      {{Op_Pop, Op_ArgValPtr_Deref, 0, Op_Deref, Op_Halt}, bad + ":12"},
      {{13, Op_Halt}, bad + ":13"},
      {{Op_Pop, 49, Op_Halt}, bad + ":49"},
      {{0xFFFFFFFF, Op_Halt}, bad + ":-1"},
      {{Op_PushString, 6, 0, 0, Op_Halt}, bad},
      {{Op_PushString, 0, Op_Halt}, bad},
      {{Op_PushString, 400, 0, Op_Halt}, "code block ends without Op_Halt"},
      {{Op_Pop, Op_Pop}, "code block ends without Op_Halt"},
      {{Op_Pop, Op_LocalValPtr}, "code block ends without Op_Halt"},
      {{}, "code block ends without Op_Halt"},
  };
  for (const ErrorCase& c : cases)
    EXPECT_EQ(ErrorOf(c.code), c.message);
}

TEST(FuseInstructions, SecondPassFailsOnTheFirstFusedLocal) {
  CodeBlock code = Assignment();
  FuseInstructions(code);
  // Unlike fused member forms, a fused local is refused, so fusing the same block twice fails.
  EXPECT_EQ(ErrorOf(code), Cp("異常な命令が入っています:11"));
}

}  // namespace
}  // namespace pelka::vm
