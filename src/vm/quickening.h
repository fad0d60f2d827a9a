#pragma once
// The quickened form of a code block, the interpreter's own: for each instruction the slot of
// its handler in the dispatch table, which is the instruction's code or, where a fused form of
// fused_list.h starts, that form's slot. The code block itself is never changed, so listings,
// the verifier, class files and every ip (errors, natives, the debugger) see the instruction set
// as written; the interpreter reads the slot beside the word its ip points at.
#include <cstdint>

#include "vm/compiled_info.h"
#include "vm/opcodes.h"

namespace pelka::vm {

// The instructions around a fused form's operator, in order ("k" an integer constant pushed by
// Op_Push, "x" and "y" locals, "a" an argument, J an Op_JumpZero).
enum class Shape : uint8_t {
  kInt,             // Push k, op
  kIntJump,         // Push k, op, J
  kLocalInt,        // LocalValPtr_Deref x, Push k, op
  kLocalIntJump,    // LocalValPtr_Deref x, Push k, op, J
  kArgInt,          // ArgValPtr_Deref a, Push k, op
  kArgIntJump,      // ArgValPtr_Deref a, Push k, op, J
  kLocalLocal,      // LocalValPtr_Deref x, LocalValPtr_Deref y, op
  kLocalLocalJump,  // LocalValPtr_Deref x, LocalValPtr_Deref y, op, J
  kAssignInt,       // LocalValPtr x, LocalValPtr_Deref x, Push k, op, Subst, Pop
  kAssignLocal,     // LocalValPtr x, LocalValPtr_Deref x, LocalValPtr_Deref y, op, Subst, Pop
  kAssign,          // op, Subst, Pop
  kMemberArgCall,   // PushThis, PushThis_SMemberValPtr_Deref, ArgValPtr_Deref, op
  kLocalPairCall,   // LocalValPtr_Deref x, LocalValPtr_Deref y, op
  kJumpTo,          // Jump to an op
};

// Slots of the dispatch table: the codes of opcode_list.h, then the fused forms in their order,
// then the slot of every word that starts no instruction.
enum FusedSlot : uint32_t {
  kBeforeFused = kOpcodeCount - 1,
#define FUSED(name, shape, op) Fused_##name,
#define FUSED_JUMP(name, form) Fused_##name,
#include "vm/fused_list.h"
  kBadSlot,
};
inline constexpr uint32_t kDispatchSlotCount = kBadSlot + 1;

// Fills info.dispatch for a block VerifyCode accepted; a block whose words changed since needs
// it again.
[[gnu::cold]] void Quicken(TCompiledInfo& info);

// The distance in bytes from an instruction's word to its slot, quickening the block first when
// it is not yet; it changes with the block a frame runs. Kept in info.slot_distance, which a
// frame returned to reads again.
inline uintptr_t SlotDistance(TCompiledInfo& info) {
  if (__builtin_expect(info.dispatch.size() != info.code.size(), 0)) Quicken(info);
  info.slot_distance = reinterpret_cast<uintptr_t>(info.dispatch.data()) -
                       reinterpret_cast<uintptr_t>(info.code.data());
  return info.slot_distance;
}

}  // namespace pelka::vm
