#pragma once
// The shapes of the fused forms of fused_list.h: the instructions each stands for, and where
// their operand words sit, worked out from the opcode table. The quickening pass matches a form
// by its shape and the interpreter's fused handlers read their operands by the same layout.
#include <array>
#include <cstddef>
#include <cstdint>

#include "vm/opcodes.h"

namespace pelka::vm {

// The runs of instructions around a fused form's operator ("k" an integer constant, "x" and "y"
// locals, "a" an argument); PatternOf gives their instructions.
enum class Shape : uint8_t {
  kInt,             // <top> op k
  kIntJump,         // if (<top> op k)
  kLocalInt,        // x op k
  kLocalIntJump,    // if (x op k)
  kArgInt,          // a op k
  kArgIntJump,      // if (a op k)
  kLocalLocal,      // x op y
  kLocalLocalJump,  // if (x op y)
  kAssignInt,       // x = x op k;
  kAssignLocal,     // x = x op y;
  kAssign,          // <pointer> = <left> op <right>;
  kMemberArgCall,   // op(member, a) in a method
  kLocalPairCall,   // x.op(y)
  kJumpTo,          // a jump to op
};

inline constexpr size_t kMaxPattern = 6;

// No instruction has this code: it holds the operator's place in a pattern.
inline constexpr auto kOperator = static_cast<Opcode>(kOpcodeCount);

// The instructions a shape stands for, in order. A constant is one Op_Push, a local's value or
// an argument's one fused read.
struct Pattern {
  std::array<Opcode, kMaxPattern> ops;
  size_t count;
};

constexpr Pattern PatternOf(Shape shape) {
  switch (shape) {
    case Shape::kInt:
      return {{Op_Push, kOperator}, 2};
    case Shape::kIntJump:
      return {{Op_Push, kOperator, Op_JumpZero}, 3};
    case Shape::kLocalInt:
      return {{Op_LocalValPtr_Deref, Op_Push, kOperator}, 3};
    case Shape::kLocalIntJump:
      return {{Op_LocalValPtr_Deref, Op_Push, kOperator, Op_JumpZero}, 4};
    case Shape::kArgInt:
      return {{Op_ArgValPtr_Deref, Op_Push, kOperator}, 3};
    case Shape::kArgIntJump:
      return {{Op_ArgValPtr_Deref, Op_Push, kOperator, Op_JumpZero}, 4};
    case Shape::kLocalLocal:
    case Shape::kLocalPairCall:
      return {{Op_LocalValPtr_Deref, Op_LocalValPtr_Deref, kOperator}, 3};
    case Shape::kLocalLocalJump:
      return {{Op_LocalValPtr_Deref, Op_LocalValPtr_Deref, kOperator, Op_JumpZero}, 4};
    case Shape::kAssignInt:
      return {{Op_LocalValPtr, Op_LocalValPtr_Deref, Op_Push, kOperator, Op_Subst, Op_Pop}, 6};
    case Shape::kAssignLocal:
      return {
          {Op_LocalValPtr, Op_LocalValPtr_Deref, Op_LocalValPtr_Deref, kOperator, Op_Subst, Op_Pop},
          6};
    case Shape::kAssign:
      return {{kOperator, Op_Subst, Op_Pop}, 3};
    case Shape::kMemberArgCall:
      return {{Op_PushThis, Op_PushThis_SMemberValPtr_Deref, Op_ArgValPtr_Deref, kOperator}, 4};
    case Shape::kJumpTo:
      // The operator is the instruction the jump goes to.
      return {{Op_Jump}, 1};
  }
  return {{}, 0};
}

// A form's instructions with its operator in place, and the word each starts at, counted from
// the form's first word.
struct Layout {
  Pattern pattern;
  std::array<uint32_t, kMaxPattern + 1> start;  // start[pattern.count]: the words of the run

  // The word of the operand of `kind` of instruction `instruction`; one the table does not give
  // it fails to compile where a constant is needed.
  constexpr uint32_t Word(size_t instruction, Operand kind) const {
    const OpInfo& info = detail::kOpTable[pattern.ops[instruction]];
    for (size_t i = 0; i < info.operand_count; ++i) {
      if (info.operands[i] == kind) return start[instruction] + 1 + static_cast<uint32_t>(i);
    }
    throw "fused_shapes.h: the instruction has no operand of this kind";
  }
  constexpr uint32_t Words() const { return start[pattern.count]; }
  // The word of its last instruction.
  constexpr uint32_t Last() const { return start[pattern.count - 1]; }
};

constexpr Layout LayoutOf(Shape shape, Opcode op) {
  Layout layout{PatternOf(shape), {}};
  for (size_t i = 0; i < layout.pattern.count; ++i) {
    Opcode& at = layout.pattern.ops[i];
    if (at == kOperator) at = op;
    const OpInfo& info = detail::kOpTable[at];
    if (CarriesText(info)) throw "fused_shapes.h: a pattern holds an instruction of any length";
    layout.start[i + 1] = layout.start[i] + FixedWords(info);
  }
  return layout;
}

template <Shape shape, Opcode op>
inline constexpr Layout kLayout = LayoutOf(shape, op);

}  // namespace pelka::vm
