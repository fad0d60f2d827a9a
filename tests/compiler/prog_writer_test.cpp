// The code writer: growth, patching at an earlier position, link elements and the finished block.
#include <gtest/gtest.h>

#include "compiler/prog_writer.h"

namespace pelka::compiler {
namespace {

// Each emitted word takes four bytes, so 64 pops fill the starting 256 exactly, the 65th doubles
// the capacity to 512, and CodeSize reports 260.
TEST(ProgWriter, GrowsByDoublingAndKeepsItsSize) {
  TProgWriter writer;
  EXPECT_EQ(writer.Capacity(), 256u);
  for (int i = 0; i < 64; ++i)
    writer.Emit(vm::Op_Pop);
  EXPECT_EQ(writer.Capacity(), 256u);
  writer.Emit(vm::Op_Pop);
  EXPECT_EQ(writer.Capacity(), 512u);
  EXPECT_EQ(writer.CodeSize(), 65 * 4);
}

TEST(ProgWriter, SeekPatchesWithoutGrowing) {
  TProgWriter writer;
  writer.Emit(vm::Op_Jump, {0});
  writer.Emit(vm::Op_PushThis);
  // Seeking back to byte 0 lets the jump's placeholder offset be overwritten once its target, the
  // end of the code, is known.
  writer.Seek(0);
  writer.Emit(vm::Op_Jump, {12});
  EXPECT_EQ(writer.Position(), 8);
  // Rewriting inside written code moves the position to 8 but leaves the size at 12, the end of
  // the PushThis.
  EXPECT_EQ(writer.CodeSize(), 12);
  writer.SeekEnd();
  EXPECT_EQ(writer.Position(), 12);
  // Added before the SCall is emitted, so the element takes the current position 12 as its
  // address.
  writer.AddLinkInfo(vm::Op_SCall, "f");
  writer.Emit(vm::Op_SCall, {0, 3});
  writer.Emit(vm::Op_Halt);
  std::unique_ptr<vm::TCompiledInfo> info = writer.Finish();
  EXPECT_EQ(info->code,
            (vm::CodeBlock{vm::Op_Jump, 12, vm::Op_PushThis, vm::Op_SCall, 0, 3, vm::Op_Halt}));
  ASSERT_EQ(info->elements.size(), 1u);
  EXPECT_EQ(info->elements[0].Kind, vm::Op_SCall);
  EXPECT_EQ(info->elements[0].Addr, 12);
  EXPECT_EQ(info->elements[0].Info, "f");
  // Finish hands the code away and leaves the writer empty.
  EXPECT_EQ(writer.CodeSize(), 0);
}

TEST(ProgWriter, NegativeOffsetsAndStrings) {
  TProgWriter writer;
  writer.EmitPushString("abc");
  writer.Emit(vm::Op_Jump, {-12});
  std::unique_ptr<vm::TCompiledInfo> info = writer.Finish();
  // Five words: three for the pushed string, whose second word is 4, then the jump and its offset
  // at words 3 and 4.
  ASSERT_EQ(info->code.size(), 5u);
  EXPECT_EQ(info->code[1], 4u);
  // The negative offset is kept as its bit pattern in an unsigned word and reads back as -12
  // through the cast.
  EXPECT_EQ(static_cast<int32_t>(info->code[4]), -12);
}

}  // namespace
}  // namespace pelka::compiler
