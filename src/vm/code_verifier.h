#pragma once
// The check a code block passes once before it first runs. Code can come from class files on
// disk, so nothing taken from it is trusted: every reachable instruction must be known and lie
// inside the block, every jump must land on an instruction, local indexes must lie inside the
// frame, inline constants must not be object references, and no path may take more values off
// the stack than it put there. What the check proves the interpreter does not test again. Stack
// effects, jumps and the meaning of operand words come from the instruction table (opcodes.h).
#include <cstdint>

#include "vm/compiled_info.h"

namespace pelka::vm {

class Machine;

// Locals a frame may reserve: more could never fit on a process's stack.
inline constexpr int32_t kMaxLocals = 128;
// Arguments a call may pass, for the same reason.
inline constexpr int32_t kMaxArgs = 127;

// Raises kMsgDamagedCode + what is wrong + " at " + byte offset; on success records `locals`
// in the block.
void VerifyCode(const Machine& machine, TCompiledInfo& info, int32_t locals);

}  // namespace pelka::vm
