#include "platform/source_text.h"

#include <cstdint>

#include "platform/cp932.h"

namespace pelka::platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether the text has a byte from 0x80 up and every such byte belongs to a well-formed UTF-8
// sequence (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsNonAsciiUtf8(std::string_view text) {
  bool non_ascii = false;
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    non_ascii = true;
    size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      const uint8_t min = k == 1 ? low : 0x80;
      const uint8_t max = k == 1 ? high : 0xBF;
      if (next < min || next > max) return false;
    }
    i += length;
  }
  return non_ascii;
}

}  // namespace

std::string SourceTextToCp932(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark)
    return Utf8ToCp932(bytes.substr(kUtf8Mark.size()));
  if (IsNonAsciiUtf8(bytes)) return Utf8ToCp932(bytes);
  return std::string(bytes);
}

LineColumn LineColumnAt(std::string_view text, size_t position) {
  LineColumn at;
  if (position > text.size()) position = text.size();
  size_t i = 0;
  while (i < position) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
      ++i;
      continue;
    }
    // A CR of a CRLF pair is part of the line break, not a column.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ++at.column;
    i += CharLength(text, i);
  }
  return at;
}

}  // namespace pelka::platform
