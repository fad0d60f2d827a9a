/*
 * Checks two helpers for program source text through table-driven cases: SourceTextToCp932 turns
 * well-formed UTF-8 (with or without a byte-order mark) into CP932 and passes anything else
 * through unchanged, and LineColumnAt turns a byte offset into a 1-based line and column.
 */
#include "platform/source_text.h"

#include <gtest/gtest.h>

namespace pelka::platform {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string cp932;
};

TEST(SourceTextTest, ReadsUtf8AsCp932AndLeavesCp932Alone) {
  // Bytes that fail as UTF-8 (truncated, overlong, surrogate) fall back to CP932 unchanged, a
  // UTF-8 character with no CP932 form becomes '?', and a lone mark gives an empty text.
  const DecodeCase cases[] = {
      {"ascii", "print(\"hi\");", "print(\"hi\");"},
      {"empty", "", ""},
      {"utf8 with mark", "\xEF\xBB\xBFprint(1);", "print(1);"},
      {"utf8 accent", "caf\xC3\xA9", "caf?"},
      {"utf8 kana", "\xE3\x81\x82", "\x82\xA0"},
      {"utf8 kanji after mark", "\xEF\xBB\xBF\xE6\xBC\xA2", "\x8A\xBF"},
      {"cp932 kana stays", "\x82\xA0\x82\xA2", "\x82\xA0\x82\xA2"},
      {"cp932 kanji with backslash trail", "\x95\x5C", "\x95\x5C"},
      {"half-width kana stays", "\xB1\xB2", "\xB1\xB2"},
      {"truncated utf8 is cp932", "\xE3\x81", "\xE3\x81"},
      {"overlong form is cp932", "\xC0\xAF", "\xC0\xAF"},
      {"surrogate is cp932", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"mark alone", "\xEF\xBB\xBF", ""},
  };
  for (const DecodeCase& c : cases)
    EXPECT_EQ(SourceTextToCp932(c.bytes), c.cp932) << c.name;
}

struct PlaceCase {
  const char* name;
  std::string text;
  size_t position;
  int line;
  int column;
};

TEST(SourceTextTest, GivesLineAndColumnOfABytePosition) {
  const PlaceCase cases[] = {
      {"start", "abc", 0, 1, 1},
      {"inside the first line", "abc", 2, 1, 3},
      {"start of the second line", "ab\ncd", 3, 2, 1},
      {"crlf", "ab\r\ncd", 5, 2, 2},
      {"cr of crlf is not a column", "ab\r\ncd", 2, 1, 3},
      {"double-byte character is one column", "\x82\xA0x", 2, 1, 2},
      {"past the end is the end", "ab\nc", 99, 2, 2},
      {"tab is one column", "\tx", 1, 1, 2},
      {"empty text", "", 0, 1, 1},
  };
  for (const PlaceCase& c : cases) {
    const LineColumn at = LineColumnAt(c.text, c.position);
    EXPECT_EQ(at.line, c.line) << c.name;
    EXPECT_EQ(at.column, c.column) << c.name;
  }
}

}  // namespace
}  // namespace pelka::platform
