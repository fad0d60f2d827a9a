// The quickening pass against the layouts of fused_shapes.h: every form of fused_list.h, its
// instructions written as its layout gives them, starts where they start, and only there.
#include "vm/quickening.h"

#include <gtest/gtest.h>

#include <string>

#include "vm/fused_shapes.h"
#include "vm/value.h"

namespace pelka::vm {
namespace {

struct FormLine {
  const char* name;
  uint32_t slot;
  Shape shape;
  Opcode op;
};

constexpr FormLine kFormLines[] = {
#define FUSED(name, shape, op) {#name, Fused_##name, Shape::shape, Op_##op},
#define FUSED_JUMP(name, form)
#include "vm/fused_list.h"
};

struct JumpLine {
  const char* name;
  uint32_t slot;
  uint32_t form_slot;
};

constexpr JumpLine kJumpLines[] = {
#define FUSED(name, shape, op)
#define FUSED_JUMP(name, form) {#name, Fused_##name, Fused_##form},
#include "vm/fused_list.h"
};

// Ways of writing a form's instructions so that it must not start there.
enum class Spoil { kNone, kRealConstant, kOtherLocal, kJumpElsewhere };

// The form's instructions with operands by their kinds: locals and arguments 0, integer
// constants, jumps on to the next instruction. A kJumpTo form's jump lands on its operator.
CodeBlock Written(const FormLine& form, Spoil spoil) {
  const Layout layout = LayoutOf(form.shape, form.op);
  Pattern pattern = layout.pattern;
  if (form.shape == Shape::kJumpTo) {
    if (spoil == Spoil::kJumpElsewhere) pattern.ops[pattern.count++] = Op_Pop;
    pattern.ops[pattern.count++] = form.op;
  }
  CodeBlock code;
  size_t locals = 0;
  for (size_t i = 0; i < pattern.count; ++i) {
    const OpInfo& info = *FindOp(pattern.ops[i]);
    code.push_back(info.code);
    for (size_t k = 0; k < info.operand_count; ++k) {
      uint32_t word = 0;
      switch (info.operands[k]) {
        case Operand::kTag:
          word = spoil == Spoil::kRealConstant ? kTagReal : kTagInt;
          break;
        case Operand::kPayload:
          word = 5;
          break;
        case Operand::kOffset:
          word = FixedWords(info) * 4;
          break;
        case Operand::kLocal:
          // The second local read differs when spoilt: an assignment's target is not read.
          word = spoil == Spoil::kOtherLocal && locals++ == 1 ? 1 : 0;
          break;
        default:
          break;
      }
      code.push_back(word);
    }
  }
  code.push_back(Op_Halt);
  return code;
}

uint32_t FirstSlot(const CodeBlock& code) {
  TCompiledInfo info;
  info.code = code;
  Quicken(info);
  return info.dispatch[0];
}

TEST(Quickening, EveryFormStartsWhereItsInstructionsAre) {
  for (const FormLine& form : kFormLines) {
    SCOPED_TRACE(form.name);
    EXPECT_EQ(FirstSlot(Written(form, Spoil::kNone)), form.slot);
  }
}

TEST(Quickening, NoFormStartsWhereItsInstructionsDiffer) {
  for (const FormLine& form : kFormLines) {
    SCOPED_TRACE(form.name);
    const Pattern pattern = PatternOf(form.shape);
    bool pushes = false;
    for (size_t i = 0; i < pattern.count; ++i)
      pushes = pushes || pattern.ops[i] == Op_Push;
    if (pushes) {
      EXPECT_NE(FirstSlot(Written(form, Spoil::kRealConstant)), form.slot) << "a real constant";
    }
    if (form.shape == Shape::kAssignInt || form.shape == Shape::kAssignLocal) {
      EXPECT_NE(FirstSlot(Written(form, Spoil::kOtherLocal)), form.slot) << "another local";
    }
    if (form.shape == Shape::kJumpTo) {
      EXPECT_NE(FirstSlot(Written(form, Spoil::kJumpElsewhere)), form.slot) << "another target";
    }
  }
}

TEST(Quickening, EveryJumpBackStartsBeforeItsForm) {
  for (const JumpLine& line : kJumpLines) {
    SCOPED_TRACE(line.name);
    const FormLine* form = nullptr;
    for (const FormLine& candidate : kFormLines) {
      if (candidate.slot == line.form_slot) form = &candidate;
    }
    ASSERT_NE(form, nullptr);
    CodeBlock code{Op_Jump, FixedWords(*FindOp(Op_Jump)) * 4};
    const CodeBlock body = Written(*form, Spoil::kNone);
    code.insert(code.end(), body.begin(), body.end());
    EXPECT_EQ(FirstSlot(code), line.slot);
  }
}

}  // namespace
}  // namespace pelka::vm
