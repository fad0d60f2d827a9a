#pragma once
// The instruction set, built from the list in opcode_list.h: the Opcode enum and a table, indexed
// by code, of each instruction's name, listing mnemonic, operands and stack effect. An instruction
// is a 32-bit opcode word followed by 32-bit operand words; Op_PushString alone is longer, its
// operand being a byte length L followed by L bytes of text, NUL and zero padding. Every code
// block ends with Op_Halt.
#include <array>
#include <cstddef>
#include <cstdint>

namespace pelka::vm {

enum Opcode : uint32_t {
#define OPCODE(name, code, ...) Op_##name = code,
#define UNUSED_CODE(code)
#include "vm/opcode_list.h"
};

// What an operand word holds, which decides how the verifier checks it, how a listing shows it and
// whether a class file links it (compiler/link_sites.h).
enum class Operand : uint8_t {
  kCount,           // arguments above the receiver, taken from the stack besides `takes`
  kLocal,           // local index, below the frame's locals
  kArgument,        // argument index, not negative
  kMember,          // member index, not negative
  kMethod,          // method index in the receiver's class
  kTag,             // tag word of an inline value (low byte); the kPayload word follows
  kPayload,         // payload of an inline value
  kTextLength,      // byte length L of the inline text, L bytes that follow the operand
  kName,            // interned name identifier, listed as the name
  kNameNumber,      // interned name identifier, listed as its number
  kCache,           // lookup hint, written as 0
  kSuperFunction,   // host handle of a function: the parent class's method of a name
  kNativeFunction,  // host handle of a function: the class's method of a name
  kClass,           // host handle of a class, listed as name@handle
  kSourceClass,     // host handle of the class whose source holds a position, listed by name
  kPosition,        // source offset, listed after its class as class/offset
  kOffset,          // signed byte distance from the instruction's start to a jump's target
  kWord,            // a word without meaning to the machine
  kIgnored,  // left over from a fused pair: the opcode word of an instruction after the first
};

// Where control goes after an instruction.
enum class Flow : uint8_t {
  kNext,      // on to the next instruction
  kJump,      // always to the target
  kJumpIf,    // to the target or on, the stack changing alike either way
  kJumpKeep,  // to the target keeping the value it tested, or on without it
  kEnd,       // nowhere: Op_Ret and Op_Halt end the frame
};

inline constexpr size_t kMaxOperands = 3;

struct OpInfo {
  uint32_t code;
  const char* name;      // "Op_Push"; null for a code that is no instruction
  const char* mnemonic;  // listing text, with a trailing blank when operands are set apart
  int8_t takes;          // values read from the top of the stack, besides a kCount operand's
  int8_t puts;           // values left in their place when it goes on
  Flow flow;
  uint8_t operand_count;
  std::array<Operand, kMaxOperands> operands;
};

namespace detail {

template <typename... Kinds>
constexpr OpInfo MakeOp(uint32_t code, const char* name, const char* mnemonic, int8_t takes,
                        int8_t puts, Flow flow, Kinds... operands) {
  static_assert(sizeof...(Kinds) <= kMaxOperands);
  return {code, name, mnemonic, takes, puts, flow, sizeof...(Kinds), {operands...}};
}

using enum Operand;
using enum Flow;
inline constexpr OpInfo kOpTable[] = {
#define OPCODE(name, code, mnemonic, takes, puts, flow, ...) \
  MakeOp(code, "Op_" #name, mnemonic, takes, puts, flow __VA_OPT__(, ) __VA_ARGS__),
#define UNUSED_CODE(code) OpInfo{code, nullptr, nullptr, 0, 0, kNext, 0, {}},
#include "vm/opcode_list.h"
};

}  // namespace detail

// One past the highest code.
inline constexpr uint32_t kOpcodeCount = std::size(detail::kOpTable);

// Whether it may go to the target of its kOffset operand.
constexpr bool Jumps(const OpInfo& info) {
  return info.flow == Flow::kJump || info.flow == Flow::kJumpIf || info.flow == Flow::kJumpKeep;
}

// Whether a call's argument count adds to the values it takes.
constexpr bool TakesCount(const OpInfo& info) {
  return info.operand_count > 0 && info.operands[0] == Operand::kCount;
}

// Whether inline text follows the operand words (Op_PushString).
constexpr bool CarriesText(const OpInfo& info) {
  return info.operand_count > 0 && info.operands[info.operand_count - 1] == Operand::kTextLength;
}

namespace detail {

// What the readers of the table rely on: entry i is code i, so that the table and every array
// built from the list in its order are indexed by code; a count and a jump's offset are the first
// operand; a payload follows each tag; inline text follows the last operand.
constexpr bool WellFormed() {
  for (uint32_t code = 0; code < kOpcodeCount; ++code) {
    const OpInfo& info = kOpTable[code];
    if (info.code != code) return false;
    if (Jumps(info) != (info.operand_count > 0 && info.operands[0] == kOffset)) return false;
    for (size_t i = 0; i < info.operand_count; ++i) {
      if (i > 0 && (info.operands[i] == kCount || info.operands[i] == kOffset)) return false;
      if (info.operands[i] == kTextLength && i + 1 != info.operand_count) return false;
      const bool payload_next = i + 1 < info.operand_count && info.operands[i + 1] == kPayload;
      if ((info.operands[i] == kTag) != payload_next) return false;
    }
  }
  return true;
}
static_assert(WellFormed(), "opcode_list.h: codes out of order or operands out of place");

}  // namespace detail

// The table entry of `code`; none for a code that is no instruction.
inline const OpInfo* FindOp(uint32_t code) {
  if (code >= kOpcodeCount || !detail::kOpTable[code].name) return nullptr;
  return &detail::kOpTable[code];
}

// Length in 32-bit words of an instruction with a fixed length (every one but Op_PushString,
// whose text follows these words).
constexpr uint32_t FixedWords(const OpInfo& info) {
  return 1u + info.operand_count;
}

// The fixed length of `op`, a constant for the interpreter's handlers.
template <Opcode op>
inline constexpr uint32_t kWords = FixedWords(detail::kOpTable[op]);

// "Op_" name of the code; "Invalid Code" for any other number.
const char* OpName(uint32_t code);

}  // namespace pelka::vm
