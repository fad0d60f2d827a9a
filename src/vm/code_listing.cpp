/*
 * Builds the debugger's text listing of a code block, one line per instruction up to Op_Halt.
 * ListCode steps through the block with InstructionWords. Operands renders each operand word
 * according to its kind in the instruction table: numbers are shown signed, and names, functions
 * and classes are looked up through the machine. Inline constants whose tag or pointer designates
 * nothing are shown raw instead of being converted.
 */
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
  // Read as signed so that offsets and negative values show naturally. For example, 0xFFFFFFFC is
  // shown as "-4".
  return std::to_string(static_cast<int32_t>(word));
}

// An inline constant; code read from a damaged file may hold values that designate nothing.
std::string ConstantText(Machine& machine, uint32_t tag_word, uint32_t payload) {
  const TValueRec value{static_cast<uint8_t>(tag_word & 0xFF), {}, payload};
  const bool designates_nothing = value.tag == kTagObject || value.tag > kTagHost ||
                                  (value.tag == kTagPointer && !machine.IsArenaRecord(payload));
  // A raw form avoids dereferencing a value that designates nothing. For example, tag 9 with
  // payload 5 is shown as "?9:5".
  if (designates_nothing) return "?" + std::to_string(value.tag) + ":" + std::to_string(payload);
  return ToText(machine, value);
}

std::string FunctionName(const Machine& machine, uint32_t handle) {
  const TFunction* function = machine.hosts().Get<TFunction>(handle);
  // A handle that is no longer a function gives an empty name, not an error.
  return function ? function->NameText() : std::string();
}

std::string ClassName(const Machine& machine, uint32_t handle) {
  const TRTTI* type = machine.hosts().Get<TRTTI>(handle);
  return type ? type->name() : std::string();
}

std::string ClassIdentity(const Machine& machine, uint32_t handle) {
  // The handle is appended because class names alone may not tell classes apart. For example,
  // class Foo with handle 7 is shown as "Foo@7".
  return ClassName(machine, handle) + "@" + std::to_string(handle);
}

// The operands a listing shows, by their kinds: separated by commas, a source position set after
// its class with a slash.
std::string Operands(Machine& machine, const CodeBlock& code, size_t pos) {
  const OpInfo& op = *FindOp(code[pos]);
  std::string text;
  bool listed = false;
  for (size_t i = 0; i < op.operand_count; ++i) {
    const uint32_t word = code[pos + 1 + i];
    std::string shown;
    switch (op.operands[i]) {
      case Operand::kCount:
      case Operand::kLocal:
      case Operand::kArgument:
      case Operand::kMember:
      case Operand::kMethod:
      case Operand::kNameNumber:
      case Operand::kPosition:
      case Operand::kOffset:
        shown = Decimal(word);
        break;
      case Operand::kTag:
        // A tag's payload is the next word. That payload word has its own kPayload entry, which is
        // skipped below.
        shown = ConstantText(machine, word, code[pos + 2 + i]);
        break;
      case Operand::kTextLength:
        shown = InlineText(code, pos);
        break;
      case Operand::kName:
        shown = machine.names().NameOf(static_cast<int32_t>(word));
        break;
      case Operand::kSuperFunction:
      case Operand::kNativeFunction:
        shown = FunctionName(machine, word);
        break;
      case Operand::kClass:
        shown = ClassIdentity(machine, word);
        break;
      case Operand::kSourceClass:
        shown = ClassName(machine, word);
        break;
      case Operand::kPayload:
      case Operand::kCache:
      case Operand::kWord:
      case Operand::kIgnored:
        // Skipped kinds add no separator, because `listed` only changes once text has been
        // appended.
        continue;
    }
    // No separator comes before the first shown operand. For example, a source class "Foo"
    // followed by position 12 reads "Foo/12".
    if (listed) text += op.operands[i] == Operand::kPosition ? "/" : ",";
    text += shown;
    listed = true;
  }
  return text;
}

}  // namespace

void ListCode(Machine& machine, const CodeBlock& code, std::vector<std::string>& lines) {
  size_t pos = 0;
  for (;;) {
    if (pos >= code.size()) throw platform::Error(kMsgCodeTruncated);
    if (code[pos] == Op_Halt) return;
    const size_t words = InstructionWords(code, pos);
    char address[16];
    // The address is the byte offset of the word. For example, word 5 gives "00000014:". Nine
    // characters and a NUL fit in the 16-byte buffer.
    std::snprintf(address, sizeof address, "%08X:", static_cast<unsigned>(pos * 4));
    lines.push_back(address + std::string(FindOp(code[pos])->mnemonic) +
                    Operands(machine, code, pos));
    pos += words;
  }
}

}  // namespace pelka::vm
