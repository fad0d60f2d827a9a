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
