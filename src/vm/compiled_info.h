#pragma once
// Compiled code: one function's (or a class's main body's) code block with its link elements.
#include <cstdint>
#include <string>
#include <vector>

namespace pelka::vm {

// A code block: 32-bit words (little-endian on every host we build for), ending with Op_Halt.
using CodeBlock = std::vector<uint32_t>;

// One resolved operand: the instruction's opcode (or 47 for a source position), the instruction's
// byte offset in its block, and the name the operand stands for.
struct TCInfoElem {
  int32_t Kind = 0;
  int32_t Addr = 0;
  std::string Info;
};

struct TCompiledInfo {
  std::vector<TCInfoElem> elements;
  CodeBlock code;
  // Set once VerifyCode has accepted the block for this many locals; -1 before.
  int32_t verified_locals = -1;
  // The interpreter's quickened form of `code`, one dispatch slot per word (quickening.h); empty
  // until the block first runs. The distance from a word to its slot, as last entered.
  std::vector<uint32_t> dispatch;
  uintptr_t slot_distance = 0;

  uint32_t CodeSize() const { return static_cast<uint32_t>(code.size() * 4); }
};

}  // namespace pelka::vm
