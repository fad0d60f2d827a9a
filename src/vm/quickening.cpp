#include "vm/quickening.h"

#include <array>
#include <cstddef>
#include <vector>

#include "vm/code_encoding.h"
#include "vm/value.h"

namespace pelka::vm {
namespace {

struct Form {
  uint32_t slot;
  Shape shape;
  Opcode op;
};

constexpr Form kForms[] = {
#define FUSED(name, shape, op) {Fused_##name, Shape::shape, Op_##op},
#define FUSED_JUMP(name, form)
#include "vm/fused_list.h"
};

// A jump fused with the form starting at its target.
struct JumpForm {
  uint32_t slot;
  uint32_t target_slot;
};

constexpr JumpForm kJumpForms[] = {
#define FUSED(name, shape, op)
#define FUSED_JUMP(name, form) {Fused_##name, Fused_##form},
#include "vm/fused_list.h"
};

// The instructions a form stands for, kOperator in its operator's place.
struct Pattern {
  std::array<Opcode, 6> ops;
  size_t count;
};

// No instruction has this code: it holds the operator's place in a pattern.
constexpr auto kOperator = static_cast<Opcode>(kOpcodeCount);

Pattern PatternOf(Shape shape) {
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
    case Shape::kLocalPairCall:
      return {{Op_LocalValPtr_Deref, Op_LocalValPtr_Deref, kOperator}, 3};
    case Shape::kJumpTo:
      return {{Op_Jump}, 1};
  }
  return {{}, 0};
}

// Whether `form` starts at instruction `first` of `starts`: its instructions in order, each
// constant an integer, an assignment's target the local it reads, and a jump's target its
// operator.
bool Matches(const Form& form, const CodeBlock& code, const std::vector<size_t>& starts,
             size_t first) {
  const Pattern pattern = PatternOf(form.shape);
  if (first + pattern.count > starts.size()) return false;
  for (size_t i = 0; i < pattern.count; ++i) {
    const uint32_t* at = code.data() + starts[first + i];
    const Opcode want = pattern.ops[i] == kOperator ? form.op : pattern.ops[i];
    if (at[0] != want) return false;
    if (want == Op_Push && (at[1] & 0xFF) != kTagInt) return false;
  }
  if (form.shape == Shape::kAssignInt || form.shape == Shape::kAssignLocal) {
    return code[starts[first] + 1] == code[starts[first + 1] + 1];
  }
  if (form.shape == Shape::kJumpTo) {
    const size_t at = starts[first];
    return code[at + static_cast<size_t>(static_cast<int32_t>(code[at + 1]) / 4)] == form.op;
  }
  return true;
}

}  // namespace

void Quicken(TCompiledInfo& info) {
  const CodeBlock& code = info.code;
  std::vector<uint32_t> slots(code.size(), kBadSlot);
  // Instruction starts up to the first Op_Halt, which VerifyCode found.
  std::vector<size_t> starts;
  for (size_t pos = 0; pos < code.size(); pos += InstructionWords(code, pos)) {
    starts.push_back(pos);
    if (code[pos] == Op_Halt) break;
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    uint32_t slot = code[starts[i]];
    for (const Form& form : kForms) {
      if (Matches(form, code, starts, i)) {
        slot = form.slot;
        break;
      }
    }
    slots[starts[i]] = slot;
  }
  // Jumps once every target has its slot.
  for (const size_t pos : starts) {
    if (slots[pos] != Op_Jump) continue;
    const uint32_t target_slot =
        slots[pos + static_cast<size_t>(static_cast<int32_t>(code[pos + 1]) / 4)];
    for (const JumpForm& form : kJumpForms) {
      if (form.target_slot == target_slot) slots[pos] = form.slot;
    }
  }
  info.dispatch = std::move(slots);
}

}  // namespace pelka::vm
