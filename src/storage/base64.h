#pragma once
// Base64 with the standard alphabet (A-Z, a-z, 0-9, "+", "/", "=" as padding), as scripts use it
// to put numbers into a web address or a memory card item.
#include <string>
#include <string_view>

namespace pelka::storage {

class TPzConv {
 public:
  // Each 3 bytes give 4 characters; a final 1 or 2 bytes give 2 or 3 characters and "==" or "=".
  static std::string Encode(std::string_view bytes);
  // Every 4 characters give 3 bytes, whatever they are: a character outside the alphabet, "="
  // included, stands for 64, and each byte keeps the low 8 bits of its bit pattern, so padding
  // gives zero bytes. A final group of fewer than 4 characters gives nothing.
  static std::string Decode(std::string_view text);
};

}  // namespace pelka::storage
