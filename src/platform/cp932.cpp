#include "platform/cp932.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace pelka::platform {
namespace {

#include "platform/cp932_table.inc"

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kTrailSlots = 0xFD - 0x40;

constexpr size_t RowOf(uint8_t lead) {
  return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
}

// Code point of the character at text[pos] whose length is `length`; 0 when undefined.
char32_t DecodeAt(std::string_view text, size_t pos, size_t length) {
  const auto first = static_cast<uint8_t>(text[pos]);
  if (length == 2) {
    const auto trail = static_cast<uint8_t>(text[pos + 1]);
    return kDoubleByte[RowOf(first) * kTrailSlots + (trail - 0x40)];
  }
  if (first < 0x80) return first;
  return kSingleByte[first];
}

// Encoding preference among codes that decode to the same code point: the lowest code, with the
// NEC-selected IBM rows (leads 0xED, 0xEE) after the IBM rows that repeat them.
uint32_t Rank(uint16_t code) {
  const unsigned lead = code >> 8;
  return lead == 0xED || lead == 0xEE ? code + 0x10000u : code;
}

// The encoder's map, built on first use: entries code point << 16 | CP932 code, sorted by code
// point, one per code point that CP932 holds.
const std::vector<uint32_t>& EncodeTable() {
  static const std::vector<uint32_t> table = [] {
    // Candidates as (code point, rank, code); the overrides rank before every decoded code.
    std::vector<std::tuple<char32_t, uint32_t, uint16_t>> candidates;
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
      if (kSingleByte[byte] != 0) candidates.emplace_back(kSingleByte[byte], byte + 1, byte);
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        const char32_t point =
            kDoubleByte[RowOf(static_cast<uint8_t>(lead)) * kTrailSlots + (trail - 0x40)];
        const auto code = static_cast<uint16_t>(lead << 8 | trail);
        if (point != 0) candidates.emplace_back(point, Rank(code) + 1, code);
      }
    }
    for (uint32_t entry : kEncodeOverrides) {
      candidates.emplace_back(entry >> 16, 0, static_cast<uint16_t>(entry));
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<uint32_t> entries;
    for (const auto& [point, rank, code] : candidates) {
      if (entries.empty() || entries.back() >> 16 != point) entries.push_back(point << 16 | code);
    }
    return entries;
  }();
  return table;
}

// CP932 code of a BMP code point, or 0 when CP932 does not hold it.
uint16_t EncodePoint(char32_t point) {
  const std::vector<uint32_t>& table = EncodeTable();
  const auto found = std::lower_bound(table.begin(), table.end(), point << 16);
  return found != table.end() && *found >> 16 == point ? static_cast<uint16_t>(*found) : 0;
}

void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// Decodes the UTF-8 sequence at text[pos]; returns its length, or 0 when it is malformed
// (truncated, overlong, a surrogate or beyond U+10FFFF).
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& point) {
  const auto first = static_cast<uint8_t>(text[pos]);
  size_t length;
  char32_t min;
  if (first < 0x80) {
    point = first;
    return 1;
  } else if (first >= 0xC2 && first <= 0xDF) {
    length = 2, min = 0x80, point = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, min = 0x800, point = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, min = 0x10000, point = first & 0x07;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    point = point << 6 | (next & 0x3F);
  }
  if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::u32string DecodeCp932(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = CharLength(text, pos);
    const char32_t point = DecodeAt(text, pos, length);
    out += point != 0 || text[pos] == '\0' ? point : kReplacement;
    pos += length;
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  for (char32_t point : DecodeCp932(text))
    AppendUtf8(out, point);
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    char32_t point = 0;
    const size_t length = DecodeUtf8(text, pos, point);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string Utf8ToCp932(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t point = 0;
    const size_t length = DecodeUtf8(text, pos, point);
    if (length == 0) {
      out += '?';
      ++pos;
      continue;
    }
    pos += length;
    if (point < 0x80) {
      out += static_cast<char>(point);
      continue;
    }
    const uint16_t code = point > 0xFFFF ? 0 : EncodePoint(point);
    if (code == 0) {
      out += '?';
    } else if (code > 0xFF) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else {
      out += static_cast<char>(code);
    }
  }
  return out;
}

}  // namespace pelka::platform
