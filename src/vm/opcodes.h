#pragma once
// The instruction set: one table, the single source of truth for every opcode's name, listing
// mnemonic, operands and stack effect. An instruction is a 32-bit opcode word followed by 32-bit
// operand words; Op_PushString alone is longer, its operand being a byte length L followed by L
// bytes of text, NUL and zero padding. Every code block ends with Op_Halt.
#include <array>
#include <cstdint>

namespace pelka::vm {

enum Opcode : uint32_t {
  Op_Pop = 0,                           // drop the top value
  Op_Push = 1,                          // push an inline value record (tag word, payload)
  Op_PushString = 2,                    // push a new String object holding the inline text
  Op_PushThis = 3,                      // push the receiver
  Op_SMemberValPtr = 4,                 // object on top -> pointer to its member at an index
  Op_DMemberValPtr = 5,                 // object on top -> pointer to its member of a name
  Op_LocalValPtr = 6,                   // push a pointer to a local
  Op_ArgValPtr = 7,                     // push a pointer to an argument
  Op_PushThis_SMemberValPtr = 8,        // fused: pointer to the receiver's member
  Op_PushThis_SMemberValPtr_Deref = 9,  // fused: value of the receiver's member
  Op_DMemberValPtr_Deref = 10,          // fused: object on top -> value of its named member
  Op_LocalValPtr_Deref = 11,            // fused: push a local's value
  Op_ArgValPtr_Deref = 12,              // fused: push an argument's value
  Op_DCall = 14,                        // call a method by name of the receiver's class
  Op_SCall = 15,                        // call the method at an index of the receiver's class
  Op_SuperCall = 16,                    // call exactly the given function
  Op_NativeCall = 17,                   // call the given native function
  Op_Constructor = 18,                  // placeholder -> new instance, then its constructor
  Op_Add = 19,
  Op_Sub = 20,
  Op_Mul = 21,
  Op_Div = 22,
  Op_Mod = 23,
  Op_GT = 24,
  Op_GTE = 25,
  Op_LT = 26,
  Op_LTE = 27,
  Op_EQ = 28,
  Op_NEQ = 29,
  Op_And = 30,         // no effect; never emitted
  Op_Or = 31,          // no effect; never emitted
  Op_Is = 32,          // top -> 1 if it is an object of the class or a subclass, else 0
  Op_Not = 33,         // logical not
  Op_Neg = 34,         // arithmetic negation
  Op_Subst = 35,       // pointer, value -> value stored through the pointer
  Op_AddSubst = 36,    // pointer, value -> pointer; target + value stored
  Op_SubSubst = 37,    // pointer, value -> pointer; target - value stored
  Op_Deref = 38,       // pointer on top -> the value it points to
  Op_Jump = 39,        // jump by a byte offset from this instruction
  Op_JumpZero = 40,    // pop; jump if false
  Op_Jump_And = 41,    // false: jump keeping it; else pop
  Op_Jump_Or = 42,     // true: jump keeping it; else pop
  Op_Ret = 43,         // return the top value into the caller's receiver slot
  Op_InitForIn = 44,   // variable pointer, array -> + cell list, index 0
  Op_DoForIn = 45,     // next cell into the variable, or jump out
  Op_ClearForIn = 46,  // drop the iteration state, the array and the pointer
  Op_Point = 47,       // set the current source position
  Op_Halt = 48,        // stop the process; ends every code block
};

inline constexpr uint32_t kOpcodeCount = 49;

// What an operand word holds.
enum class Operand : uint8_t {
  kCount,     // argument count
  kIndex,     // member, local, argument or method index
  kTag,       // tag word of an inline value (low byte)
  kPayload,   // payload of an inline value
  kLength,    // byte length of inline text
  kName,      // interned name identifier
  kCache,     // lookup hint, written as 0
  kFunction,  // host handle of a function
  kClass,     // host handle of a class
  kOffset,    // signed byte distance from the instruction's start
  kPosition,  // source offset
  kWord,      // a word without meaning to the machine
  kIgnored,   // left over from a fused pair
};

// How an instruction changes the stack depth.
enum class StackRule : uint8_t {
  kFixed,       // by `stack`
  kMinusCount,  // by minus its argument count
  kAndOrJump,   // 0 when it jumps, -1 when it goes on
  kEndsFrame,   // Op_Ret and Op_Halt
};

struct OpInfo {
  const char* name;      // "Op_Push"; null for a code that is no instruction
  const char* mnemonic;  // listing text, with a trailing blank when operands follow it
  uint8_t operand_count;
  Operand operands[4];
  int8_t stack;
  StackRule rule;
};

namespace detail {
using O = Operand;
using S = StackRule;
inline constexpr std::array<OpInfo, kOpcodeCount> kOpTable{{
    {"Op_Pop", "Pop", 0, {}, -1, S::kFixed},
    {"Op_Push", "Push ", 2, {O::kTag, O::kPayload}, 1, S::kFixed},
    {"Op_PushString", "PushString ", 1, {O::kLength}, 1, S::kFixed},
    {"Op_PushThis", "PushThis", 0, {}, 1, S::kFixed},
    {"Op_SMemberValPtr", "SMemberValPtr ", 1, {O::kIndex}, 0, S::kFixed},
    {"Op_DMemberValPtr", "DMemberValPtr ", 2, {O::kName, O::kCache}, 0, S::kFixed},
    {"Op_LocalValPtr", "LocalValPtr ", 1, {O::kIndex}, 1, S::kFixed},
    {"Op_ArgValPtr", "ArgValPtr ", 1, {O::kIndex}, 1, S::kFixed},
    {"Op_PushThis_SMemberValPtr",
     "PushThis_SMemberValPtr ",
     2,
     {O::kIgnored, O::kIndex},
     1,
     S::kFixed},
    {"Op_PushThis_SMemberValPtr_Deref",
     "PushThis_SMemberValPtr ",
     3,
     {O::kIgnored, O::kIndex, O::kIgnored},
     1,
     S::kFixed},
    {"Op_DMemberValPtr_Deref",
     "DMemberValPtr_Deref ",
     3,
     {O::kName, O::kCache, O::kIgnored},
     0,
     S::kFixed},
    {"Op_LocalValPtr_Deref", "LocalValPtr_Deref ", 2, {O::kIndex, O::kIgnored}, 1, S::kFixed},
    {"Op_ArgValPtr_Deref", "ArgValPtr_Deref ", 2, {O::kIndex, O::kIgnored}, 1, S::kFixed},
    {nullptr, nullptr, 0, {}, 0, S::kFixed},
    {"Op_DCall", "DCall ", 3, {O::kCount, O::kName, O::kCache}, 0, S::kMinusCount},
    {"Op_SCall", "SCall ", 2, {O::kCount, O::kIndex}, 0, S::kMinusCount},
    {"Op_SuperCall", "SuperCall ", 2, {O::kCount, O::kFunction}, 0, S::kMinusCount},
    {"Op_NativeCall", "NativeCall ", 2, {O::kCount, O::kFunction}, 0, S::kMinusCount},
    {"Op_Constructor", "Constructor ", 2, {O::kCount, O::kClass}, 0, S::kMinusCount},
    {"Op_Add", "Add", 0, {}, -1, S::kFixed},
    {"Op_Sub", "Sub", 0, {}, -1, S::kFixed},
    {"Op_Mul", "Mul", 0, {}, -1, S::kFixed},
    {"Op_Div", "Div", 0, {}, -1, S::kFixed},
    {"Op_Mod", "Mod", 0, {}, -1, S::kFixed},
    {"Op_GT", "GT", 0, {}, -1, S::kFixed},
    {"Op_GTE", "GTE", 0, {}, -1, S::kFixed},
    {"Op_LT", "LT", 0, {}, -1, S::kFixed},
    {"Op_LTE", "LTE", 0, {}, -1, S::kFixed},
    {"Op_EQ", "EQ", 0, {}, -1, S::kFixed},
    {"Op_NEQ", "NEQ", 0, {}, -1, S::kFixed},
    {"Op_And", "And", 0, {}, 0, S::kFixed},
    {"Op_Or", "Or", 0, {}, 0, S::kFixed},
    {"Op_Is", "Is ", 1, {O::kClass}, 0, S::kFixed},
    {"Op_Not", "Not", 0, {}, 0, S::kFixed},
    {"Op_Neg", "Neg", 0, {}, 0, S::kFixed},
    {"Op_Subst", "Subst", 0, {}, -1, S::kFixed},
    {"Op_AddSubst", "AddSubst", 0, {}, -1, S::kFixed},
    {"Op_SubSubst", "SubSubst", 0, {}, -1, S::kFixed},
    {"Op_Deref", "Deref", 0, {}, 0, S::kFixed},
    {"Op_Jump", "Jump", 1, {O::kOffset}, 0, S::kFixed},
    {"Op_JumpZero", "JumpZero", 1, {O::kOffset}, -1, S::kFixed},
    {"Op_Jump_And", "Jump_And", 1, {O::kOffset}, 0, S::kAndOrJump},
    {"Op_Jump_Or", "Jump_Or", 1, {O::kOffset}, 0, S::kAndOrJump},
    {"Op_Ret", "Ret", 0, {}, 0, S::kEndsFrame},
    {"Op_InitForIn", "InitForin", 0, {}, 2, S::kFixed},
    {"Op_DoForIn", "DoForin", 1, {O::kOffset}, 0, S::kFixed},
    {"Op_ClearForIn", "ClearForin", 0, {}, -4, S::kFixed},
    {"Op_Point", "Point ", 3, {O::kClass, O::kPosition, O::kWord}, 0, S::kFixed},
    {"Op_Halt", nullptr, 0, {}, 0, S::kEndsFrame},
}};
}  // namespace detail

// The table entry of `code`; none for 13 and every code above 48.
inline const OpInfo* FindOp(uint32_t code) {
  if (code >= kOpcodeCount || !detail::kOpTable[code].name) return nullptr;
  return &detail::kOpTable[code];
}

// Length in 32-bit words of an instruction with a fixed length (every one but Op_PushString).
inline constexpr uint32_t FixedWords(const OpInfo& info) {
  return 1u + info.operand_count;
}

// "Op_" name of the code; "Invalid Code" for any other number.
const char* OpName(uint32_t code);

}  // namespace pelka::vm
