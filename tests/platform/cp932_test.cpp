/*
 * Checks the CP932 conversion functions against fixed samples, malformed input, random bytes and
 * the system's iconv converter. ToUtf8 builds the expected UTF-8 from the same code point lists
 * that DecodeCp932 is checked against, so Cp932ToUtf8 and Utf8ToCp932 are held to the same data.
 * The Iconv wrapper converts one code at a time. The last two tests sweep every single-byte and
 * double-byte code, and every BMP code point, through it. Iconv's refusals count as U+FFFD when
 * decoding and as '?' when encoding.
 */
#include "platform/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

namespace pelka::platform {
namespace {

// One test text, given both as CP932 bytes and as the code points they decode to; name labels
// failures through SCOPED_TRACE.
struct Sample {
  const char* name;
  std::string cp932;
  std::u32string points;
};

// Texts that convert both ways unchanged.
const std::vector<Sample> kRoundTrips = {
    {"ascii", "Hello, World! ~\\{}", U"Hello, World! ~\\{}"},
    {"nul inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    {"hiragana", "\x82\xA0\x82\xA2", U"\u3042\u3044"},
    {"katakana", "\x83\x41\x83\x93", U"\u30A2\u30F3"},
    {"half-width katakana", "\xB1\xDD\xDF", U"\uFF71\uFF9D\uFF9F"},
    {"kanji", "\x8A\xBF\x8E\x9A", U"\u6F22\u5B57"},
    {"so, trail byte 0x5C", "\x83\x5C", U"\u30BD"},
    {"hyou, trail byte 0x5C", "\x95\x5C", U"\u8868"},
    {"path with 0x5C trails", "\x83\x5C\x83\x74\x83\x67\\\x95\x5C.bmp",
     U"\u30BD\u30D5\u30C8\\\u8868.bmp"},
    {"NEC row 13 circled one", "\x87\x40", U"\u2460"},
    {"NEC row 13 roman one", "\x87\x54", U"\u2160"},
    {"IBM extension", "\xFA\x5C\xFB\xFC", U"\u7E8A\u9AD9"},
    {"IBM small roman one", "\xFA\x40", U"\u2170"},
    {"fullwidth tilde (0x8160)", "\x81\x60", U"\uFF5E"},
    {"double vertical line (0x8161)", "\x81\x61", U"\u2225"},
    {"fullwidth hyphen-minus (0x817C)", "\x81\x7C", U"\uFF0D"},
    {"horizontal bar (0x815C)", "\x81\x5C", U"\u2015"},
    {"fullwidth reverse solidus", "\x81\x5F", U"\uFF3C"},
    {"fullwidth cent, pound, not", "\x81\x91\x81\x92\x81\xCA", U"\uFFE0\uFFE1\uFFE2"},
    {"user-defined area", "\xF0\x40\xF9\xFC", U"\uE000\uE757"},
};

// Encodes each code point by width: under 0x80 one byte, under 0x800 two, under 0x10000 three,
// otherwise four, each continuation byte carrying six bits under 0x80. Nothing is validated, so
// surrogates come out as three bytes, and callers that need valid UTF-8 skip them.
std::string ToUtf8(const std::u32string& points) {
  std::string out;
  for (char32_t p : points) {
    if (p < 0x80) {
      out += static_cast<char>(p);
    } else if (p < 0x800) {
      // For U+00E9, 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
      out += static_cast<char>(0xC0 | (p >> 6));
      out += static_cast<char>(0x80 | (p & 0x3F));
    } else if (p < 0x10000) {
      // For U+3042, 0x3042 >> 12 is 3, giving 0xE3; (0x3042 >> 6) & 0x3F is 0x01, giving 0x81;
      // 0x3042 & 0x3F is 0x02, giving 0x82.
      out += static_cast<char>(0xE0 | (p >> 12));
      out += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (p & 0x3F));
    } else {
      // For U+1F600 this gives 0xF0, 0x9F, 0x98, 0x80, the input of the beyond-the-BMP encoding
      // case.
      out += static_cast<char>(0xF0 | (p >> 18));
      out += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (p & 0x3F));
    }
  }
  return out;
}

// Each sample is checked three ways: to code points, straight to UTF-8, and back from UTF-8 to the
// same bytes. So every listed code must also be the encoder's own choice for its character.
TEST(Cp932, RoundTrips) {
  for (const Sample& s : kRoundTrips) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(DecodeCp932(s.cp932), s.points);
    EXPECT_EQ(Cp932ToUtf8(s.cp932), ToUtf8(s.points));
    EXPECT_EQ(Utf8ToCp932(ToUtf8(s.points)), s.cp932);
  }
}

// Characters that have several codes or none: what the encoder writes for them.
TEST(Cp932, EncodingChoices) {
  // Checked in one direction only. Several of these characters share a code with another
  // character, which is what decoding that code gives back: kRoundTrips decodes 0x8160 to U+FF5E,
  // while U+301C also encodes to 0x8160.
  const struct {
    const char* name;
    std::u32string points;
    std::string cp932;
  } cases[] = {
      {"wave dash becomes the fullwidth tilde's code", U"\u301C", "\x81\x60"},
      {"em dash becomes the horizontal bar's code", U"\u2014", "\x81\x5C"},
      {"parallel to", U"\u2016", "\x81\x61"},
      {"minus sign", U"\u2212", "\x81\x7C"},
      {"cent, pound, not", U"\u00A2\u00A3\u00AC", "\x81\x91\x81\x92\x81\xCA"},
      {"NEC-selected IBM kanji encodes in the IBM rows", U"\u7E8A", "\xFA\x5C"},
      {"small roman one prefers the IBM row", U"\u2170", "\xFA\x40"},
      {"NEC row 13 duplicate prefers JIS X 0208", U"\u2235", "\x81\xE6"},
      {"yen sign is never a backslash", U"\u00A5", "?"},
      {"overline is never a tilde", U"\u203E", "?"},
      {"not in CP932", U"\u00E9\u4E02", "??"},
      {"beyond the BMP", U"a\U0001F600b", "a?b"},
      {"replacement character", U"\uFFFD", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToCp932(ToUtf8(c.points)), c.cp932);
  }
}

// A lead byte followed by a byte outside 0x40–0xFC (or by 0x7F) yields one U+FFFD, and the next
// byte is then decoded on its own. A well-formed but undefined pair uses up both bytes as a single
// U+FFFD.
TEST(Cp932, MalformedCp932DecodesToReplacement) {
  const struct {
    const char* name;
    std::string cp932;
    std::u32string points;
  } cases[] = {
      {"lone lead byte at the end", "a\x83", U"a\uFFFD"},
      {"lead byte alone", "\xE0", U"\uFFFD"},
      {"lead byte before a non-trail byte", "\x83 x", U"\uFFFD x"},
      {"lead byte before 0x7F", "\x83\x7F", U"\uFFFD\x7F"},
      {"lead byte before 0xFD", "\x83\xFD", U"\uFFFD\uFFFD"},
      {"undefined single bytes", "\x80\xA0\xFD\xFE\xFF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"undefined pair is one character", "\x85\x40z", U"\uFFFDz"},
      {"a lead byte can be a trail byte", "\x83\x83\x41", U"\u30E3A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeCp932(c.cp932), c.points);
    EXPECT_EQ(Cp932ToUtf8(c.cp932), ToUtf8(c.points));
  }
}

TEST(Cp932, MalformedUtf8EncodesToQuestionMarks) {
  const struct {
    const char* name;
    std::string utf8;
    std::string cp932;
  } cases[] = {
      {"truncated at the end", "a\xE3\x81", "a??"},
      {"truncated before ascii", "\xE3\x81z", "??z"},
      {"stray continuation byte",
       "\x80"
       "a",
       "?a"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"overlong three bytes", "\xE0\x80\xAF", "???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"invalid first bytes", "\xF8\xFF", "??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
  }
}

// The text holds ASCII at 0, a two-byte character at 1 with a 0x5C trail, a real backslash at 3,
// and a lone lead byte at 4. That last byte counts as one byte, so stepping by CharLength never
// runs past the end.
TEST(Cp932, CharLengthReadsDoubleByteCharactersAsUnits) {
  const std::string text = "a\x83\x5C\\\x83";
  EXPECT_EQ(CharLength(text, 0), 1u);
  EXPECT_EQ(CharLength(text, 1), 2u);
  EXPECT_EQ(CharLength(text, 3), 1u);
  EXPECT_EQ(CharLength(text, 4), 1u);
  for (unsigned b = 0; b < 256; ++b) {
    // Lead bytes are exactly 0x81–0x9F and 0xE0–0xFC; every other value must be reported as a
    // single-byte code.
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<uint8_t>(b)), lead) << b;
  }
}

TEST(Cp932, RandomBytesAreHandledSafely) {
  // The fixed seed makes each run use the same 20000 strings of 0 to 40 bytes.
  std::mt19937 random(932);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(length(random), '\0');
    for (char& c : bytes)
      c = static_cast<char>(byte(random));
    // Each character decodes to exactly one code point.
    size_t characters = 0;
    // The count of characters found by stepping with CharLength must equal the decoder's output
    // length, so both agree on where each character starts. The loop relies on CharLength
    // returning at least 1 inside the string.
    for (size_t pos = 0; pos < bytes.size(); pos += CharLength(bytes, pos))
      ++characters;
    const std::u32string points = DecodeCp932(bytes);
    ASSERT_EQ(points.size(), characters);
    // Encoding the decoded text and decoding again gives the same text, with '?' for U+FFFD.
    std::u32string expected = points;
    for (char32_t& p : expected) {
      if (p == 0xFFFD) p = U'?';
    }
    const std::string again = Utf8ToCp932(Cp932ToUtf8(bytes));
    ASSERT_EQ(DecodeCp932(again), expected);
    // Whatever the input, the encoder writes only characters that CP932 defines.
    for (char32_t p : DecodeCp932(Utf8ToCp932(bytes)))
      ASSERT_NE(p, 0xFFFDu);
  }
}

// glibc's own converter, the source of the table.
class Iconv {
 public:
  // iconv_open reports failure as (iconv_t)-1. valid() tests for that value, and the destructor
  // closes only a valid handle.
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (valid()) iconv_close(handle_);
  }
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of `in`; false when the converter rejects any of it.
  bool Convert(std::string in, std::string& out) {
    // Resets the conversion state left by an earlier call, including one that failed. `in` is
    // taken by value because iconv needs a non-const pointer into it.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    // Output longer than 64 bytes makes iconv fail, and Convert then returns false; the inputs
    // here are single codes.
    char buffer[64];
    char* in_ptr = in.data();
    size_t in_left = in.size();
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    if (iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      return false;
    }
    // The call with null input flushes any pending shift sequence into the same buffer.
    if (iconv(handle_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      return false;
    }
    out.assign(buffer, out_ptr);
    // Only a conversion that used up all of the input counts as success.
    return in_left == 0;
  }

 private:
  iconv_t handle_;
};

// Builds every code the decoder can meet. That is each non-lead single byte, plus each lead byte
// paired with each trail byte from 0x40 to 0xFC except 0x7F.
TEST(Cp932, DecodingAgreesWithIconvForEveryCode) {
  Iconv decoder("UTF-8", "CP932");
  ASSERT_TRUE(decoder.valid()) << "glibc has no CP932 converter";
  std::vector<std::string> codes;
  for (unsigned b = 0; b < 256; ++b) {
    if (!IsLeadByte(static_cast<uint8_t>(b))) codes.emplace_back(1, static_cast<char>(b));
  }
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  int defined = 0;
  for (const std::string& code : codes) {
    std::string expected;
    if (decoder.Convert(code, expected)) {
      ++defined;
    } else {
      // The UTF-8 bytes of U+FFFD: ToUtf8 gives 0xE0|0xF, 0x80|0x3F and 0x80|0x3D for 0xFFFD.
      expected = "\xEF\xBF\xBD";
    }
    // Prints the failing code as one hex number with the lead byte in the high byte, so 0x83 0x41
    // prints as 8341.
    ASSERT_EQ(Cp932ToUtf8(code), expected)
        << std::hex
        << (static_cast<unsigned>(static_cast<uint8_t>(code[0])) << 8 |
            (code.size() > 1 ? static_cast<uint8_t>(code[1]) : 0));
  }
  // 128 ASCII, 63 half-width katakana, and the double-byte codes of Windows-31J.
  EXPECT_GT(defined, 9000);
}

TEST(Cp932, EncodingAgreesWithIconvForEveryBmpCharacter) {
  Iconv encoder("CP932", "UTF-8");
  ASSERT_TRUE(encoder.valid()) << "glibc has no CP932 converter";
  // Surrogates are skipped: they are not characters, and ToUtf8 would still encode them.
  for (char32_t point = 0; point < 0x10000; ++point) {
    if (point >= 0xD800 && point <= 0xDFFF) continue;
    const std::string utf8 = ToUtf8(std::u32string(1, point));
    std::string expected;
    // Non-ASCII characters that iconv writes as ASCII bytes are refused on purpose.
    if (!encoder.Convert(utf8, expected) ||
        (point >= 0x80 && expected.size() == 1 && static_cast<uint8_t>(expected[0]) < 0x80)) {
      // This yields the same '?' that EncodingChoices expects for U+00A5 and U+203E. Half-width
      // katakana are unaffected, since they encode to bytes of 0x80 and above.
      expected = "?";
    }
    ASSERT_EQ(Utf8ToCp932(utf8), expected) << std::hex << static_cast<uint32_t>(point);
  }
}

}  // namespace
}  // namespace pelka::platform
