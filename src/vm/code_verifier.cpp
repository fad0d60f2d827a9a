/*
 * Checks a code block once before it runs, in three passes. The first pass marks every instruction
 * start up to the first Op_Halt, turning any length failure into a damaged-code error. The second
 * pass checks each operand word against its kind: inline constants, local indexes against the
 * frame's count, signed indexes, argument counts, and jump targets that must land on a marked
 * start. The third pass propagates the least stack depth along every path from word 0 and rejects
 * any instruction that reads below zero. On success, the local count is stored so that later calls
 * for the same count return at once.
 */
#include "vm/code_verifier.h"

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
  // The word index is reported as a byte offset, so word 3 is reported "at 12".
  throw platform::Error(std::string(kMsgDamagedCode) + what + " at " + std::to_string(word * 4));
}

// Values an instruction reads from the top of the stack and the change of depth when it goes on
// to the next instruction.
struct Effect {
  int32_t takes;
  int32_t change;
};

// Only calls read their operand: the Op_Halt ending a block may be its last word.
Effect EffectOf(const OpInfo& info, const uint32_t* at) {
  // For example, an instruction that takes 2 and puts 1 has change -1. A call with count 3 then
  // takes 3 more and changes 3 less.
  Effect effect{info.takes, info.puts - info.takes};
  if (TakesCount(info)) {
    const auto count = static_cast<int32_t>(at[1]);
    effect.takes += count;
    effect.change -= count;
  }
  return effect;
}

}  // namespace

void VerifyCode(const Machine& machine, TCompiledInfo& info, int32_t locals) {
  // A block already accepted for this local count is not checked again. A different count checks
  // everything again.
  if (info.verified_locals == locals) return;
  const CodeBlock& code = info.code;
  // Instruction starts, up to and including the first Op_Halt.
  std::vector<uint8_t> start(code.size(), 0);
  size_t pos = 0;
  for (;;) {
    // Walking off the end without meeting Op_Halt means the block has no end.
    if (pos >= code.size()) Damaged("no Op_Halt", pos);
    size_t words;
    try {
      words = InstructionWords(code, pos);
    } catch (const platform::Error&) {
      // An unknown or truncated instruction is reported with its offset, not with the encoder's
      // own message.
      Damaged(kMsgBadInstructionAt, pos);
    }
    start[pos] = 1;
    // Words after the first Op_Halt are never marked, so no jump may land in them.
    if (code[pos] == Op_Halt) break;
    pos += words;
  }
  const size_t halt = pos;

  // Operands that are constants, indexes, counts or targets.
  for (pos = 0; pos <= halt; pos += InstructionWords(code, pos)) {
    const uint32_t* at = code.data() + pos;
    const OpInfo& op = *FindOp(at[0]);
    for (size_t i = 0; i < op.operand_count; ++i) {
      const uint32_t word = at[1 + i];
      switch (op.operands[i]) {
        case Operand::kTag: {
          const uint32_t tag = word & 0xFF;
          if (tag > kTagHost || tag == kTagObject) Damaged("bad inline constant", pos);
          // The pointer payload is the word after the tag.
          if (tag == kTagPointer && !machine.IsArenaRecord(at[2 + i])) {
            Damaged("inline pointer to nothing", pos);
          }
          break;
        }
        case Operand::kLocal:
          // The unsigned comparison also rejects negative indexes, which read as huge values.
          if (word >= static_cast<uint32_t>(locals)) Damaged("local index out of range", pos);
          break;
        case Operand::kArgument:
        case Operand::kMember:
          if (static_cast<int32_t>(word) < 0) Damaged("negative index", pos);
          break;
        case Operand::kCount:
          // The limit is 127 arguments (kMaxArgs).
          if (word > static_cast<uint32_t>(kMaxArgs)) Damaged("bad argument count", pos);
          break;
        case Operand::kOffset: {
          const int64_t offset = static_cast<int32_t>(word);
          // Offsets are in bytes, from the jumping instruction's own start. For example, at word
          // 10, offset -8 targets byte 32, which is word 8 and must be a marked start.
          const int64_t target = static_cast<int64_t>(pos) * 4 + offset;
          if (offset % 4 != 0 || target < 0 || target > static_cast<int64_t>(halt) * 4 ||
              !start[static_cast<size_t>(target / 4)]) {
            Damaged("jump to no instruction", pos);
          }
          break;
        }
        case Operand::kMethod:
        case Operand::kPayload:
        case Operand::kTextLength:
        case Operand::kName:
        case Operand::kNameNumber:
        case Operand::kCache:
        case Operand::kSuperFunction:
        case Operand::kNativeFunction:
        case Operand::kClass:
        case Operand::kSourceClass:
        case Operand::kPosition:
        case Operand::kWord:
        case Operand::kIgnored:
          break;
      }
    }
    if (at[0] == Op_Halt) break;
  }

  // The least depth at each reachable instruction over every path from the entry; no
  // instruction may read below the frame's own values.
  constexpr int32_t kUnseen = std::numeric_limits<int32_t>::max();
  // Every real depth is below kUnseen, so the first visit to any instruction always records its
  // depth.
  std::vector<int32_t> depth(code.size(), kUnseen);
  std::vector<size_t> work{0};
  depth[0] = 0;
  // A target is queued again only when a smaller depth reaches it, so depths only fall and the
  // worklist empties.
  const auto reach = [&](size_t target, int32_t d) {
    if (d < depth[target]) {
      depth[target] = d;
      work.push_back(target);
    }
  };
  while (!work.empty()) {
    pos = work.back();
    work.pop_back();
    const uint32_t* at = code.data() + pos;
    const OpInfo& op = *FindOp(at[0]);
    const int32_t d = depth[pos];
    const Effect effect = EffectOf(op, at);
    // Checking the least depth covers every path, since any path with a greater depth would also
    // pass.
    if (d < effect.takes) Damaged("stack underflow", pos);
    if (op.flow == Flow::kEnd) continue;
    if (Jumps(op)) {
      const size_t target = pos + static_cast<size_t>(static_cast<int32_t>(at[1]) / 4);
      // A kJumpKeep target sees the depth from before this instruction's effect. Other jumps pass
      // on the changed depth.
      reach(target, op.flow == Flow::kJumpKeep ? d : d + effect.change);
      // An unconditional jump has no fall-through successor.
      if (op.flow == Flow::kJump) continue;
    }
    const size_t next = pos + InstructionWords(code, pos);
    // Falling through past the end would read words that are not instructions.
    if (next > halt) Damaged("runs past Op_Halt", pos);
    reach(next, d + effect.change);
  }
  info.verified_locals = locals;
}

}  // namespace pelka::vm
