// CP932 text at the edges: any bytes decode (one code point per character, never reading past the
// text) and convert to UTF-8 and back; any bytes taken as UTF-8 convert to CP932.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/cp932.h"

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
  return 0;
}
