#include "resource/script_literal.h"

#include "platform/cp932.h"
#include "vm/machine.h"
#include "vm/value_ops.h"

namespace pelka::resource {

// The lexer pairs every byte from 0x80 with the next one, while the compiler decodes a lead byte
// as the start of a double-byte character; every other byte from 0x80 goes behind a backslash,
// which both read as one literal byte.
std::string StringLiteral(const std::string& text) {
  std::string literal = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (platform::IsLeadByte(byte) && i + 1 < text.size()) {
      literal += text.substr(i, 2);
      ++i;
    } else if (byte >= 0x80 || byte == '"' || byte == '\\') {
      literal += '\\';
      literal += text[i];
    } else if (byte == '\n') {
      literal += "\\n";
    } else if (byte == '\r') {
      literal += "\\r";
    } else if (byte == '\t') {
      literal += "\\t";
    } else {
      literal += text[i];
    }
  }
  return literal + "\"";
}

std::string ScriptLiteral(vm::Machine& machine, const vm::TValueRec& value) {
  if (value.tag == vm::kTagObject && machine.IsString(value.payload)) {
    return StringLiteral(vm::StringText(machine, value.payload));
  }
  return vm::ToQuoted(machine, value);
}

}  // namespace pelka::resource
