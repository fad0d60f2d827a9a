// CP932 text at the edges: any bytes decode (one code point per character, never reading past the
// text) and convert to UTF-8 and back; any bytes taken as UTF-8 convert to CP932; any bytes read
// as a source give CP932 text, in which every position has a line and column.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/cp932.h"
#include "platform/source_text.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); at += platform::CharLength(text, at))
    ++characters;
  const std::u32string decoded = platform::DecodeCp932(text);
  if (decoded.size() != characters) std::abort();
  const std::string utf8 = platform::Cp932ToUtf8(text);
  const std::string back = platform::Utf8ToCp932(utf8);
  // Text of printable ASCII comes back as it was.
  bool ascii = true;
  for (char c : text)
    ascii &= c >= 0x20 && c < 0x7F && c != '\\' && c != '~';
  if (ascii && back != text) std::abort();
  platform::Utf8ToCp932(text);
  const std::string source = platform::SourceTextToCp932(text);
  // Text without a byte from 0x80 up is read as it stands.
  bool seven_bit = true;
  for (char c : text)
    seven_bit &= static_cast<uint8_t>(c) < 0x80;
  if (seven_bit && source != text) std::abort();
  int lines = 1;
  for (char c : source)
    lines += c == '\n';
  const platform::LineColumn end = platform::LineColumnAt(source, source.size() + 1);
  if (end.line != lines || end.column < 1) std::abort();
  return 0;
}
