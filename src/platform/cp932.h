#pragma once
// Text inside the system is CP932 (Windows-31J) bytes. These conversions are used only at the
// edges: UTF-8 for the window, the log and file names on disk; code points for drawing text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelka::platform {

// First byte of a double-byte character: 0x81-0x9F or 0xE0-0xFC.
constexpr bool IsLeadByte(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Second byte of a double-byte character: 0x40-0x7E or 0x80-0xFC. It can be 0x5C, the backslash.
constexpr bool IsTrailByte(uint8_t byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Number of bytes (1 or 2) of the character that starts at text[pos], pos < text.size(). A lead
// byte counts as a character of its own when no trail byte follows it.
constexpr size_t CharLength(std::string_view text, size_t pos) {
  return pos + 1 < text.size() && IsLeadByte(static_cast<uint8_t>(text[pos])) &&
                 IsTrailByte(static_cast<uint8_t>(text[pos + 1]))
             ? 2
             : 1;
}

// Decoding is total: a byte or pair that CP932 does not define, and a lead byte without its trail
// byte, each decode to U+FFFD. Only the characters of the text are read, never past its end.
std::u32string DecodeCp932(std::string_view text);
std::string Cp932ToUtf8(std::string_view text);

// Whether every byte of the text belongs to a well-formed UTF-8 sequence (none truncated or
// overlong, no surrogate, nothing past U+10FFFF).
bool IsWellFormedUtf8(std::string_view text);

// Characters that CP932 cannot hold, and each byte of malformed UTF-8, become '?'. U+00A5 and
// U+203E become '?' too: they never turn into a backslash or a tilde.
std::string Utf8ToCp932(std::string_view text);

}  // namespace pelka::platform
