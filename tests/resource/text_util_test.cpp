/*
 * Checks that EqualsNoCase and comparing LowerAscii results agree on every case: ASCII letters
 * fold, a trail byte after a lead byte does not, and length and empty strings compare plainly.
 */
#include "resource/text_util.h"

#include <gtest/gtest.h>

namespace pelka::resource {
namespace {

TEST(TextUtilTest, NamesCompareWithoutLetterCaseButDoubleByteCharactersAsUnits) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"classes.Lang.OBJECT", "classes.lang.object", true},
      {"\x83\x41", "\x83\x61", false},  // "ア" and "ヂ" differ only in a trail byte
      {"\x83\x41x", "\x83\x41X", true},
      {"ab", "abc", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(LowerAscii(c.a) == LowerAscii(c.b), c.same) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace pelka::resource
