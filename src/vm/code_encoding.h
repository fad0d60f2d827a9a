#pragma once
// Writing instructions into a code block, walking a block, and the peephole pass.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "vm/compiled_info.h"
#include "vm/opcodes.h"
#include "vm/value.h"

namespace pelka::vm {

// Appends an instruction of fixed length with its operand words (negative offsets welcome).
// Op_Push goes through EmitPush, Op_PushString through EmitPushString.
void EmitOp(CodeBlock& code, Opcode op, std::initializer_list<int64_t> operands = {});
// Op_Push with the value's tag word and payload; an object reference raises "WritePush Error".
void EmitPush(CodeBlock& code, const TValueRec& value);
// Op_PushString: L, the smallest multiple of 4 greater than the text's length, then the text,
// a NUL and zero padding, L bytes in all.
void EmitPushString(CodeBlock& code, std::string_view text);

// Length in words of the instruction that starts at word `pos`. Raises "異常な命令が入っています"
// for a code that is no instruction and kMsgCodeTruncated for one that runs past the block.
size_t InstructionWords(const CodeBlock& code, size_t pos);
// The inline text of the Op_PushString at word `pos`, up to its first NUL.
std::string InlineText(const CodeBlock& code, size_t pos);

// The peephole pass, once over a freshly generated block: fuses PushThis + SMemberValPtr
// (+ Deref), DMemberValPtr + Deref, LocalValPtr + Deref and ArgValPtr + Deref by rewriting opcode
// words in place, so jump offsets stay valid. Codes 11, 12, 13 and above 48 raise
// "異常な命令が入っています:" + the code. It rewrites and does not verify: VerifyCode does that
// before the block first runs.
void FuseInstructions(CodeBlock& code);

}  // namespace pelka::vm
