#pragma once
// Small byte-string helpers of the resource subsystem. Names are compared by lower-casing the ASCII
// letters of single-byte characters; a double-byte character is compared as it stands, so the
// trail byte of "ア" (0x83 0x41) never folds into that of "ヂ" (0x83 0x61).
#include <string>
#include <string_view>
#include <vector>

namespace pelka::resource {

std::string LowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Every non-overlapping occurrence of `from`, left to right, replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// The lines, each followed by CR LF, as resource files are written.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace pelka::resource
