#pragma once
// Small byte-string helpers of the resource subsystem. Names and tags are compared by lower-casing
// ASCII letters only; bytes from 0x80 up are left as they are.
#include <string>
#include <string_view>

namespace pelka::resource {

std::string LowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Every non-overlapping occurrence of `from`, left to right, replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace pelka::resource
