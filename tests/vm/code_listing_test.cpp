// Listings of small hand-built code blocks.
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "vm/code_encoding.h"
#include "vm/code_listing.h"
#include "vm/owned_record.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

using testing::Cp;
using testing::VmTest;

// Fixture that lists a block into lines of the form offset:mnemonic operands, the offset being
// eight hex digits counting four bytes per code word; Name interns text so the expected lines can
// name operands.
class ListingTest : public VmTest {
 protected:
  std::vector<std::string> List(const CodeBlock& code) {
    std::vector<std::string> lines;
    ListCode(machine, code, lines);
    return lines;
  }
  int32_t Name(const char* text) { return machine.names().InternName(text); }
};

TEST_F(ListingTest, AssignmentBeforeAndAfterThePeepholePass) {
  // LocalValPtr with its index takes two words and the other instructions one, so offsets step by
  // 8 or 4; the closing Op_Halt ends the listing and is not listed itself.
  CodeBlock code;
  EmitOp(code, Op_LocalValPtr, {0});
  EmitOp(code, Op_LocalValPtr, {1});
  EmitOp(code, Op_Deref);
  EmitOp(code, Op_Subst);
  EmitOp(code, Op_Pop);
  EmitOp(code, Op_Halt);
  EXPECT_EQ(List(code), (std::vector<std::string>{
                            "00000000:LocalValPtr 0",
                            "00000008:LocalValPtr 1",
                            "00000010:Deref",
                            "00000014:Subst",
                            "00000018:Pop",
                        }));
  // The pass folds LocalValPtr 1 and the following Deref into LocalValPtr_Deref, which spans three
  // words, so the block stays 2 + 3 + 1 + 1 + 1 = 8 words and Subst keeps offset 0x14.
  FuseInstructions(code);
  EXPECT_EQ(code.size(), 8u);
  EXPECT_EQ(List(code), (std::vector<std::string>{
                            "00000000:LocalValPtr 0",
                            "00000008:LocalValPtr_Deref 1",
                            "00000014:Subst",
                            "00000018:Pop",
                        }));
}

// "a.b.c = 5;" with a a local: a and b are read, c is the target.
TEST_F(ListingTest, MemberChainBeforeAndAfterThePeepholePass) {
  // DMemberValPtr spans three words (opcode, name, 0) and Push three (opcode, tag, value), which
  // is why those offsets step by 12.
  CodeBlock code;
  EmitOp(code, Op_LocalValPtr, {0});
  EmitOp(code, Op_Deref);
  EmitOp(code, Op_DMemberValPtr, {Name("b"), 0});
  EmitOp(code, Op_Deref);
  EmitOp(code, Op_DMemberValPtr, {Name("c"), 0});
  EmitPush(code, IntValue(5));
  EmitOp(code, Op_Subst);
  EmitOp(code, Op_Pop);
  EmitOp(code, Op_Halt);
  EXPECT_EQ(List(code), (std::vector<std::string>{
                            "00000000:LocalValPtr 0",
                            "00000008:Deref",
                            "0000000C:DMemberValPtr b",
                            "00000018:Deref",
                            "0000001C:DMemberValPtr c",
                            "00000028:Push 5",
                            "00000034:Subst",
                            "00000038:Pop",
                        }));
  // Each Deref that follows a read is folded into the instruction before it; DMemberValPtr c, the
  // assignment target, has no Deref after it and stays as it was.
  FuseInstructions(code);
  // The fused member read spans four words, from 0x0C to 0x1C, and lists its name as the interned
  // number rather than as text.
  EXPECT_EQ(List(code), (std::vector<std::string>{
                            "00000000:LocalValPtr_Deref 0",
                            "0000000C:DMemberValPtr_Deref " + std::to_string(Name("b")),
                            "0000001C:DMemberValPtr c",
                            "00000028:Push 5",
                            "00000034:Subst",
                            "00000038:Pop",
                        }));
}

TEST_F(ListingTest, EveryKindOfOperand) {
  // Each operand kind has its own listed form: names for dynamic calls and members, function names
  // for SuperCall and NativeCall, the class identity for Constructor and Is, and bare offsets for
  // jumps.
  TRTTI& enemy = MakeClass("Enemy");
  TFunction* f = enemy.AddMethod(std::make_unique<TNormalFunction>(machine, &enemy, "f"));
  TFunction* native =
      enemy.AddNative(std::make_unique<TNativeFunction>(machine, &enemy, "native_x"));
  OwnedRecord global(machine);
  global.value() = IntValue(7);
  // Constructor and Is list the class as its name, @ and its handle.
  const std::string identity = "Enemy@" + std::to_string(enemy.handle());

  CodeBlock code;
  EmitPush(code, NullValue());
  EmitPush(code, IntValue(-3));
  EmitPush(code, RealValue(0.5f));
  EmitPush(code, PointerValue(global.offset()));
  EmitPushString(code, "abc");
  EmitOp(code, Op_PushThis);
  EmitOp(code, Op_SMemberValPtr, {2});
  EmitOp(code, Op_DMemberValPtr, {Name("speed"), 0});
  EmitOp(code, Op_ArgValPtr, {1});
  EmitOp(code, Op_DCall, {2, Name("move"), 0});
  EmitOp(code, Op_SCall, {1, 3});
  EmitOp(code, Op_SuperCall, {0, f->handle()});
  EmitOp(code, Op_NativeCall, {1, native->handle()});
  EmitOp(code, Op_Constructor, {0, enemy.handle()});
  EmitOp(code, Op_Is, {enemy.handle()});
  // Op_Point spans four words and lists the class name and its second operand as Enemy/120.
  EmitOp(code, Op_Point, {enemy.handle(), 120, 0});
  // Jump offsets may be negative and are listed directly after the mnemonic, with no space.
  EmitOp(code, Op_Jump, {-20});
  EmitOp(code, Op_JumpZero, {8});
  EmitOp(code, Op_Jump_And, {16});
  EmitOp(code, Op_Jump_Or, {-8});
  // The for-in mnemonics are listed with a lower-case i: InitForin, DoForin and ClearForin.
  EmitOp(code, Op_InitForIn);
  EmitOp(code, Op_DoForIn, {12});
  EmitOp(code, Op_ClearForIn);
  EmitOp(code, Op_Ret);
  EmitOp(code, Op_Add);
  EmitOp(code, Op_Halt);
  EXPECT_EQ(List(code), (std::vector<std::string>{
                            "00000000:Push null",
                            "0000000C:Push -3",
                            "00000018:Push 0.5",
                            "00000024:Push [7]",
                            "00000030:PushString abc",
                            "0000003C:PushThis",
                            "00000040:SMemberValPtr 2",
                            "00000048:DMemberValPtr speed",
                            "00000054:ArgValPtr 1",
                            "0000005C:DCall 2,move",
                            "0000006C:SCall 1,3",
                            "00000078:SuperCall 0,f",
                            "00000084:NativeCall 1,native_x",
                            "00000090:Constructor 0," + identity,
                            "0000009C:Is " + identity,
                            "000000A4:Point Enemy/120",
                            "000000B4:Jump-20",
                            "000000BC:JumpZero8",
                            "000000C4:Jump_And16",
                            "000000CC:Jump_Or-8",
                            "000000D4:InitForin",
                            "000000D8:DoForin12",
                            "000000E0:ClearForin",
                            "000000E4:Ret",
                            "000000E8:Add",
                        }));
}

// None of these take operands, so each spans one word and offsets step by 4.
TEST_F(ListingTest, InstructionsWithoutOperandsListAsTheirMnemonic) {
  CodeBlock code;
  for (Opcode op : {Op_Sub, Op_Mul, Op_Div, Op_Mod, Op_GT, Op_GTE, Op_LT, Op_LTE, Op_EQ, Op_NEQ,
                    Op_And, Op_Or, Op_Not, Op_Neg, Op_AddSubst, Op_SubSubst, Op_Halt}) {
    EmitOp(code, op);
  }
  EXPECT_EQ(List(code), (std::vector<std::string>{
                            "00000000:Sub",
                            "00000004:Mul",
                            "00000008:Div",
                            "0000000C:Mod",
                            "00000010:GT",
                            "00000014:GTE",
                            "00000018:LT",
                            "0000001C:LTE",
                            "00000020:EQ",
                            "00000024:NEQ",
                            "00000028:And",
                            "0000002C:Or",
                            "00000030:Not",
                            "00000034:Neg",
                            "00000038:AddSubst",
                            "0000003C:SubSubst",
                        }));
}

TEST_F(ListingTest, FusedMemberReadsShareTheirMnemonic) {
  // PushThis_SMemberValPtr is followed by an Op_SMemberValPtr word and the index (three words);
  // the _Deref variant adds a closing Op_Deref word (four words) yet lists under the same
  // mnemonic, while ArgValPtr_Deref keeps its own.
  CodeBlock code = {Op_PushThis_SMemberValPtr,
                    Op_SMemberValPtr,
                    4,
                    Op_PushThis_SMemberValPtr_Deref,
                    Op_SMemberValPtr,
                    1,
                    Op_Deref,
                    Op_ArgValPtr_Deref,
                    2,
                    Op_Deref,
                    Op_Halt};
  EXPECT_EQ(List(code), (std::vector<std::string>{
                            "00000000:PushThis_SMemberValPtr 4",
                            "0000000C:PushThis_SMemberValPtr 1",
                            "0000001C:ArgValPtr_Deref 2",
                        }));
}

TEST_F(ListingTest, OperandsThatNameNothingListWithoutNames) {
  // Operands that resolve to nothing: 0xDEAD as a function handle, 77 as a class handle, 9999 as a
  // name id, and pointer and object values with no target.
  CodeBlock code = {Op_SuperCall, 1, 0xDEAD,  Op_Constructor, 0,          77,      Op_DCall,   0,
                    9999,         0, Op_Push, kTagPointer,    0x3FFFFFF0, Op_Push, kTagObject, 4096,
                    Op_Halt};
  // Unresolved names are listed as empty text, the class as @ and its number, and an unmatched
  // Push as ?, the tag number, a colon and the value in decimal, so 0x3FFFFFF0 becomes 1073741808.
  EXPECT_EQ(List(code), (std::vector<std::string>{
                            "00000000:SuperCall 1,",
                            "0000000C:Constructor 0,@77",
                            "00000018:DCall 0,",
                            "00000028:Push ?4:1073741808",
                            "00000034:Push ?3:4096",
                        }));
}

TEST_F(ListingTest, EmptyBlockListsNothing) {
  // A block that holds only Op_Halt lists no lines.
  EXPECT_TRUE(List({Op_Halt}).empty());
}

TEST_F(ListingTest, RefusesCodesThatAreNoInstruction) {
  const std::string bad = Cp("異常な命令が入っています");
  // 13 where an opcode is expected, and 49 after Op_Pop, are no instruction; both blocks must
  // throw platform::Error with the same message.
  for (const CodeBlock& code : {CodeBlock{13, Op_Halt}, CodeBlock{Op_Pop, 49, Op_Halt}}) {
    try {
      List(code);
      FAIL();
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), bad);
    }
  }
  // A block that ends without Op_Halt, or whose last instruction is missing its operands, also
  // throws.
  EXPECT_THROW(List({Op_Pop}), platform::Error);
  EXPECT_THROW(List({Op_DCall, 1}), platform::Error);
}

}  // namespace
}  // namespace pelka::vm
