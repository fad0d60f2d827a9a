/*
 * Checks a compiled code block in three passes before it runs. The first walks instructions up to
 * the first Op_Halt and marks where each one starts. The second checks operands that index locals,
 * arguments, members or call arguments, and that every jump lands on a marked start. The third
 * follows control flow from the entry to find each instruction's least stack depth, refusing
 * underflow and falls past Op_Halt. A block that passes is marked with its local count and skipped
 * on later checks with that count.
 */
#include "vm/code_check.h"

#include <limits>
#include <string>
#include <vector>

#include "platform/error.h"
#include "vm/code_encoding.h"
#include "vm/machine.h"
#include "vm/messages.h"
#include "vm/opcodes.h"

namespace pelka::vm {
namespace {

[[noreturn]] void Damaged(const char* what, size_t word) {
  // Word positions are reported as byte offsets, four bytes per word: word 5 is reported at 20.
  throw platform::Error(std::string(kMsgDamagedCode) + what + " at " + std::to_string(word * 4));
}

// Values an instruction reads from the top of the stack and the change of depth when it goes on
// to the next instruction.
struct Effect {
  int32_t takes;
  int32_t change;
};

// Only calls read their operand: the Op_Halt ending a block may be its last word.
Effect EffectOf(const uint32_t* at) {
  switch (at[0]) {
    case Op_Pop:
      return {1, -1};
    case Op_Push:
    case Op_PushString:
    case Op_PushThis:
    case Op_LocalValPtr:
    case Op_ArgValPtr:
    case Op_PushThis_SMemberValPtr:
    case Op_PushThis_SMemberValPtr_Deref:
    case Op_LocalValPtr_Deref:
    case Op_ArgValPtr_Deref:
      return {0, 1};
    case Op_SMemberValPtr:
    case Op_DMemberValPtr:
    case Op_DMemberValPtr_Deref:
    case Op_Is:
    case Op_Not:
    case Op_Neg:
    case Op_Deref:
    case Op_Ret:
      return {1, 0};
    case Op_DCall:
    case Op_SCall:
    case Op_SuperCall:
    case Op_NativeCall:
    case Op_Constructor: {
      const auto count = static_cast<int32_t>(at[1]);
      // A call reads its arguments plus one more value and leaves one result: count 2 takes 3
      // values and lowers the depth by 2.
      return {count + 1, -count};
    }
    case Op_JumpZero:
      return {1, -1};
    case Op_Jump_And:
    case Op_Jump_Or:
      return {1, -1};
    case Op_InitForIn:
      // Reads two values and leaves the depth two higher for the loop's state.
      return {2, 2};
    case Op_DoForIn:
      return {4, 0};
    case Op_ClearForIn:
      // Takes the four loop values and drops them all.
      return {4, -4};
    case Op_Add:
    case Op_Sub:
    case Op_Mul:
    case Op_Div:
    case Op_Mod:
    case Op_GT:
    case Op_GTE:
    case Op_LT:
    case Op_LTE:
    case Op_EQ:
    case Op_NEQ:
    case Op_Subst:
    case Op_AddSubst:
    case Op_SubSubst:
      return {2, -1};
    default:
      return {0, 0};
  }
}

// Op_DoForIn carries an offset like the jumps, and, unlike Op_Jump, may also go on to the next
// instruction.
bool IsJump(uint32_t op) {
  return op == Op_Jump || op == Op_JumpZero || op == Op_Jump_And || op == Op_Jump_Or ||
         op == Op_DoForIn;
}

}  // namespace

void VerifyCode(const Machine& machine, TCompiledInfo& info, int32_t locals) {
  // The local index check depends on `locals`, so a different count reruns every pass.
  if (info.verified_locals == locals) return;
  const CodeBlock& code = info.code;
  // Instruction starts, up to and including the first Op_Halt.
  std::vector<uint8_t> start(code.size(), 0);
  size_t pos = 0;
  for (;;) {
    // Running off the block without an Op_Halt, or reaching an instruction InstructionWords
    // refuses, marks the block damaged.
    if (pos >= code.size()) Damaged("no Op_Halt", pos);
    size_t words;
    try {
      words = InstructionWords(code, pos);
    } catch (const platform::Error&) {
      Damaged(kMsgBadInstructionAt, pos);
    }
    // Only instruction starts are marked, so a jump into an operand word fails in the second pass.
    start[pos] = 1;
    if (code[pos] == Op_Halt) break;
    pos += words;
  }
  const size_t halt = pos;

  // Operands that are indexes or targets.
  for (pos = 0; pos <= halt; pos += InstructionWords(code, pos)) {
    const uint32_t op = code[pos];
    const uint32_t* at = code.data() + pos;
    switch (op) {
      case Op_Push: {
        // The low byte of the first operand is the constant's tag; an object tag is refused
        // inline, and a pointer must name an arena record.
        const uint32_t tag = at[1] & 0xFF;
        if (tag > kTagHost || tag == kTagObject) Damaged("bad inline constant", pos);
        if (tag == kTagPointer && !machine.IsArenaRecord(at[2])) {
          Damaged("inline pointer to nothing", pos);
        }
        break;
      }
      case Op_LocalValPtr:
      case Op_LocalValPtr_Deref:
        // Local slots must fall below the frame's local count.
        if (at[1] >= static_cast<uint32_t>(locals)) Damaged("local index out of range", pos);
        break;
      case Op_ArgValPtr:
      case Op_ArgValPtr_Deref:
      case Op_SMemberValPtr:
        // Argument and member indexes are only checked for sign here.
        if (static_cast<int32_t>(at[1]) < 0) Damaged("negative index", pos);
        break;
      case Op_PushThis_SMemberValPtr:
      case Op_PushThis_SMemberValPtr_Deref:
        if (static_cast<int32_t>(at[2]) < 0) Damaged("negative index", pos);
        break;
      case Op_DCall:
      case Op_SCall:
      case Op_SuperCall:
      case Op_NativeCall:
      case Op_Constructor:
        if (at[1] > static_cast<uint32_t>(kMaxArgs)) Damaged("bad argument count", pos);
        break;
      default:
        break;
    }
    if (IsJump(op)) {
      // The offset is in bytes from the jump's own start: a jump at word 10 with offset -8 targets
      // word 8, which must be a marked start no later than Op_Halt.
      const int64_t offset = static_cast<int32_t>(at[1]);
      const int64_t target = static_cast<int64_t>(pos) * 4 + offset;
      if (offset % 4 != 0 || target < 0 || target > static_cast<int64_t>(halt) * 4 ||
          !start[static_cast<size_t>(target / 4)]) {
        Damaged("jump to no instruction", pos);
      }
    }
    if (op == Op_Halt) break;
  }

  // The least depth at each reachable instruction over every path from the entry; no
  // instruction may read below the frame's own values.
  constexpr int32_t kUnseen = std::numeric_limits<int32_t>::max();
  std::vector<int32_t> depth(code.size(), kUnseen);
  std::vector<size_t> work{0};
  depth[0] = 0;
  const auto reach = [&](size_t target, int32_t d) {
    // Only a smaller depth requeues a target; a loop that lowers the depth on each round soon
    // drops below some instruction's takes and raises underflow, which ends the walk.
    if (d < depth[target]) {
      depth[target] = d;
      work.push_back(target);
    }
  };
  while (!work.empty()) {
    pos = work.back();
    work.pop_back();
    const uint32_t* at = code.data() + pos;
    const int32_t d = depth[pos];
    const Effect effect = EffectOf(at);
    if (d < effect.takes) Damaged("stack underflow", pos);
    const uint32_t op = at[0];
    // Return and halt end a path; nothing after them is followed.
    if (op == Op_Ret || op == Op_Halt) continue;
    const size_t next = pos + InstructionWords(code, pos);
    if (IsJump(op)) {
      // The byte offset divided by four gives words; adding it as size_t wraps to the right word
      // for a backward jump.
      const size_t target = pos + static_cast<size_t>(static_cast<int32_t>(at[1]) / 4);
      // A taken Jump_And or Jump_Or leaves its value on the stack.
      reach(target, op == Op_JumpZero ? d - 1 : d);
      if (op == Op_Jump) continue;
    }
    // Falling through past Op_Halt would run words the first two passes never checked.
    if (next > halt) Damaged("runs past Op_Halt", pos);
    reach(next, d + effect.change);
  }
  // Recorded only after every path passed, so a raise leaves the block unverified.
  info.verified_locals = locals;
}

}  // namespace pelka::vm
