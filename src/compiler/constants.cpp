/*
 * Turns constant tokens into values. String tokens are unquoted and unescaped byte by byte. Number
 * tokens go through std::from_chars, which must consume the whole token.
 */
#include "compiler/constants.h"

#include <charconv>
#include <cstdint>

#include "compiler/messages.h"
#include "platform/error.h"

namespace pelka::compiler {
namespace {

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

char Escaped(char byte) {
  switch (byte) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return byte;
  }
}

}  // namespace

std::string DecodeStringToken(const std::string& token) {
  // The closing quote is excluded. A token of one byte or none decodes to empty, since the loop
  // starts at 1 or at 0 with end equal to it.
  const size_t end = token.size() >= 2 ? token.size() - 1 : token.size();
  std::string text;
  for (size_t i = token.empty() ? 0 : 1; i < end; ++i) {
    const char byte = token[i];
    // The i + 1 < end check keeps a lead byte just before the quote from taking the quote; that
    // byte is copied alone.
    if (IsLeadByte(static_cast<unsigned char>(byte)) && i + 1 < end) {
      text += byte;
      text += token[++i];
    } else if (byte == '\\') {
      if (i + 1 < end) text += Escaped(token[++i]);
    } else {
      text += byte;
    }
  }
  return text;
}

vm::TValueRec NumberValue(const std::string& token) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (token.find('.') != std::string::npos) {
    float real = 0;
    // fixed refuses exponents; a leftover character ("1.5x") or an out-of-range value also fails.
    const auto [end, error] = std::from_chars(first, last, real, std::chars_format::fixed);
    if (error != std::errc() || end != last) throw platform::Error(MsgNotAReal(token));
    return vm::RealValue(real);
  }
  int32_t integer = 0;
  const auto [end, error] = std::from_chars(first, last, integer);
  if (error != std::errc() || end != last) throw platform::Error(MsgNotAnInteger(token));
  return vm::IntValue(integer);
}

}  // namespace pelka::compiler
