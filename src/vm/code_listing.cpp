#include "vm/code_listing.h"

#include <cstdio>

#include "platform/error.h"
#include "vm/code_encoding.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/messages.h"
#include "vm/opcodes.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::vm {
namespace {

std::string Decimal(uint32_t word) {
  return std::to_string(static_cast<int32_t>(word));
}

// An inline constant; code read from a damaged file may hold values that designate nothing.
std::string ConstantText(Machine& machine, uint32_t tag_word, uint32_t payload) {
  const TValueRec value{static_cast<uint8_t>(tag_word & 0xFF), {}, payload};
  const bool designates_nothing = value.tag == kTagObject || value.tag > kTagHost ||
                                  (value.tag == kTagPointer && !machine.IsArenaRecord(payload));
  if (designates_nothing) return "?" + std::to_string(value.tag) + ":" + std::to_string(payload);
  return ToText(machine, value);
}

std::string FunctionName(const Machine& machine, uint32_t handle) {
  const TFunction* function = machine.hosts().Get<TFunction>(handle);
  return function ? function->NameText() : std::string();
}

std::string ClassName(const Machine& machine, uint32_t handle) {
  const TRTTI* type = machine.hosts().Get<TRTTI>(handle);
  return type ? type->name() : std::string();
}

std::string ClassIdentity(const Machine& machine, uint32_t handle) {
  return ClassName(machine, handle) + "@" + std::to_string(handle);
}

std::string Operands(Machine& machine, const CodeBlock& code, size_t pos) {
  const NameTable& names = machine.names();
  auto word = [&](size_t i) { return code[pos + i]; };
  switch (code[pos]) {
    case Op_Push:
      return ConstantText(machine, word(1), word(2));
    case Op_PushString:
      return InlineText(code, pos);
    case Op_SMemberValPtr:
    case Op_LocalValPtr:
    case Op_ArgValPtr:
    case Op_LocalValPtr_Deref:
    case Op_ArgValPtr_Deref:
    case Op_Jump:
    case Op_JumpZero:
    case Op_Jump_And:
    case Op_Jump_Or:
    case Op_DoForIn:
      return Decimal(word(1));
    case Op_PushThis_SMemberValPtr:
    case Op_PushThis_SMemberValPtr_Deref:
      return Decimal(word(2));
    case Op_DMemberValPtr:
      return names.NameOf(static_cast<int32_t>(word(1)));
    case Op_DMemberValPtr_Deref:
      return Decimal(word(1));
    case Op_DCall:
      return Decimal(word(1)) + "," + names.NameOf(static_cast<int32_t>(word(2)));
    case Op_SCall:
      return Decimal(word(1)) + "," + Decimal(word(2));
    case Op_SuperCall:
    case Op_NativeCall:
      return Decimal(word(1)) + "," + FunctionName(machine, word(2));
    case Op_Constructor:
      return Decimal(word(1)) + "," + ClassIdentity(machine, word(2));
    case Op_Is:
      return ClassIdentity(machine, word(1));
    case Op_Point:
      return ClassName(machine, word(1)) + "/" + Decimal(word(2));
    default:
      return {};
  }
}

}  // namespace

void ListCode(Machine& machine, const CodeBlock& code, std::vector<std::string>& lines) {
  size_t pos = 0;
  for (;;) {
    if (pos >= code.size()) throw platform::Error(kMsgCodeTruncated);
    if (code[pos] == Op_Halt) return;
    const size_t words = InstructionWords(code, pos);
    char address[16];
    std::snprintf(address, sizeof address, "%08X:", static_cast<unsigned>(pos * 4));
    lines.push_back(address + std::string(FindOp(code[pos])->mnemonic) +
                    Operands(machine, code, pos));
    pos += words;
  }
}

}  // namespace pelka::vm
