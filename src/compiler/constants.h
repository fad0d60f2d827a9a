#pragma once
// The values of constant tokens.
#include <string>

#include "vm/value.h"

namespace pelka::compiler {

// The text between the quotes of a string token, decoded: a backslash outside a double-byte
// character makes the next byte literal ("\n", "\r" and "\t" give line feed, carriage return and
// tab) and is dropped; a lead byte 0x80 to 0x9F or 0xE0 to 0xFC takes the next byte unchanged.
std::string DecodeStringToken(const std::string& token);

// A number token: with "." a single-precision real, otherwise a 32-bit integer. A number that
// does not fit raises a conversion error.
vm::TValueRec NumberValue(const std::string& token);

}  // namespace pelka::compiler
