/*
 * Converts game source texts to CP932 and turns a byte offset into a line and column. The text
 * counts as UTF-8 if it starts with the byte-order mark or if its bytes are well-formed UTF-8;
 * LineColumnAt steps one whole character at a time using CharLength.
 */
#include "platform/source_text.h"

#include <cstdint>

#include "platform/cp932.h"

namespace pelka::platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool HasNonAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<uint8_t>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::string SourceTextToCp932(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark)
    return Utf8ToCp932(bytes.substr(kUtf8Mark.size()));
  // Pure ASCII text is returned unchanged, without conversion.
  if (HasNonAscii(bytes) && IsWellFormedUtf8(bytes)) return Utf8ToCp932(bytes);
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
