#include "vm/quickening.h"

#include <cstddef>
#include <vector>

#include "vm/code_encoding.h"
#include "vm/fused_shapes.h"
#include "vm/value.h"

namespace pelka::vm {
namespace {

// Words that must hold the same operand for a form to start there: an assignment's target is
// the local it reads. Both 0 where nothing is tied.
struct Tie {
  uint32_t first = 0;
  uint32_t second = 0;
};

struct Form {
  uint32_t slot;
  Shape shape;
  Opcode op;
  Layout layout;
  Tie tie;
};

constexpr Form MakeForm(uint32_t slot, Shape shape, Opcode op) {
  const Layout layout = LayoutOf(shape, op);
  Tie tie;
  if (shape == Shape::kAssignInt || shape == Shape::kAssignLocal) {
    tie = {layout.Word(0, Operand::kLocal), layout.Word(1, Operand::kLocal)};
  }
  return {slot, shape, op, layout, tie};
}

constexpr Form kForms[] = {
#define FUSED(name, shape, op) MakeForm(Fused_##name, Shape::shape, Op_##op),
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

// Whether `form` starts at instruction `first` of `starts`: its instructions in order, each
// constant an integer, its tied operands alike, and a jump's target its operator.
bool Matches(const Form& form, const CodeBlock& code, const std::vector<size_t>& starts,
             size_t first) {
  const Pattern& pattern = form.layout.pattern;
  if (first + pattern.count > starts.size()) return false;
  for (size_t i = 0; i < pattern.count; ++i) {
    const uint32_t* at = code.data() + starts[first + i];
    if (at[0] != pattern.ops[i]) return false;
    if (at[0] == Op_Push && (at[1] & 0xFF) != kTagInt) return false;
  }
  const size_t at = starts[first];
  if (code[at + form.tie.first] != code[at + form.tie.second]) return false;
  if (form.shape == Shape::kJumpTo) {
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
