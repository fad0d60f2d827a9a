#pragma once
// Values written out as script source text that reads back as the same value.
#include <string>

#include "vm/value.h"

namespace pelka::vm {
class Machine;
}

namespace pelka::resource {

// A string literal of the language holding `text`: a double-byte character as it stands; a
// double quote, a backslash and any other byte from 0x80 behind a backslash; line feed, carriage
// return and tab as \n, \r and \t. Other control bytes cannot be written in a literal.
std::string StringLiteral(const std::string& text);

// A string object as StringLiteral of its text, anything else as ToQuoted. ToQuoted leaves a
// string's text as it is, which a double quote or a backslash would break.
std::string ScriptLiteral(vm::Machine& machine, const vm::TValueRec& value);

}  // namespace pelka::resource
