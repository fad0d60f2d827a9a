/*
 * Encodes bytes to Base64 text through the alphabet table and decodes text back through SextetOf.
 */
#include "storage/base64.h"

#include <cstdint>

namespace pelka::storage {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a') + 26;
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0') + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // Every other character, padding included, maps to 64, one past the last sextet.
  return 64;
}

}  // namespace

std::string TPzConv::Encode(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  auto byte = [&bytes](size_t at) { return uint32_t{static_cast<uint8_t>(bytes[at])}; };
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6)
      text.push_back(kAlphabet[(group >> shift) & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // A missing second byte counts as 0, so the single byte "A" (65) gives sextets 16 and 16 and
    // the text "QQ==".
    const uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
    text.push_back('=');
  }
  return text;
}

std::string TPzConv::Decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i + 4 <= text.size(); i += 4) {
    const uint32_t x0 = SextetOf(text[i]);
    const uint32_t x1 = SextetOf(text[i + 1]);
    const uint32_t x2 = SextetOf(text[i + 2]);
    const uint32_t x3 = SextetOf(text[i + 3]);
    // The & 0xFF keeps each byte to 8 bits when a sextet is 64. For "QQ==", x0=16, x1=16 and
    // x2=x3=64, giving 64|1=65, then (256|0)&0xFF=0, then 4096&0xFF=0: "A" and two zero bytes.
    bytes.push_back(static_cast<char>((x0 * 4 | ((x1 / 16) & 3)) & 0xFF));
    bytes.push_back(static_cast<char>((x1 * 16 | ((x2 / 4) & 15)) & 0xFF));
    bytes.push_back(static_cast<char>((x2 * 64 | (x3 & 63)) & 0xFF));
  }
  return bytes;
}

}  // namespace pelka::storage
