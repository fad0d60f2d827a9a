// Interned names and member-name lists.
#include "vm/names.h"
#include "vm/rapid_string_list.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

using testing::Cp;

TEST(NameTable, StartsWithTheThreeSystemNames) {
  NameTable names;
  EXPECT_EQ(names.Find("_body"), kNameBody);
  EXPECT_EQ(names.Find("gc_mark"), kNameGcMark);
  EXPECT_EQ(names.Find("_generator"), kNameGenerator);
  EXPECT_EQ(names.size(), 3u);
}

TEST(NameTable, IdentifiersCountFirstUsesWithoutRegardToCase) {
  NameTable names;
  struct Case {
    const char* text;
    int32_t id;
  };
  const Case cases[] = {
      {"Speed", 3}, {"speed", 3},         {"SPEED", 3},  {"x", 4},
      {"X", 4},     {"_BODY", kNameBody}, {"speed2", 5}, {"GC_Mark", kNameGcMark},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names.InternName(c.text), c.id) << c.text;
  EXPECT_EQ(names.NameOf(3), "Speed");
  EXPECT_EQ(names.NameOf(4), "x");
}

TEST(NameTable, FindDoesNotIntern) {
  NameTable names;
  EXPECT_EQ(names.Find("new"), -1);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(names.NameOf(-1), "");
  EXPECT_EQ(names.NameOf(3), "");
}

TEST(NameTable, SecondBytesOfDoubleByteCharactersDoNotFold) {
  NameTable names;
  // 0x83 0x41 and 0x83 0x61 are two different katakana.
  const std::string a = Cp("$ア");
  const std::string di = Cp("$ヂ");
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(static_cast<uint8_t>(a[2]) + 0x20, static_cast<uint8_t>(di[2]));
  EXPECT_NE(names.InternName(a), names.InternName(di));
  EXPECT_EQ(names.InternName(Cp("Aア")), names.InternName(Cp("aア")));
}

TEST(FoldName, LowersSingleByteLettersOnly) {
  EXPECT_EQ(FoldName("AbC_9"), "abc_9");
  EXPECT_EQ(FoldName(Cp("Xア")), Cp("xア"));
  EXPECT_EQ(FoldName("\x83"), "\x83");  // a lone lead byte at the end
  EXPECT_TRUE(SameName("Foo", "fOO"));
  EXPECT_FALSE(SameName("Foo", "Fo"));
}

TEST(RapidStringList, FindIdTakesTheHintOrSearchesBackward) {
  NameTable names;
  TRapidStringList list(names);
  list.AddName("a");
  list.AddName("b");
  list.AddName("A");  // the same name again
  const int32_t a = names.Find("a");
  const int32_t b = names.Find("b");
  struct Case {
    int32_t id;
    int32_t hint;
    int32_t found;
  };
  const Case cases[] = {
      {a, 0, 0},   // a valid hint wins over the later entry
      {a, -1, 2},  // otherwise the last entry holding it
      {a, 1, 2},   // a hint at another name
      {a, 99, 2},  // a hint outside the list
      {b, 0, 1},  {names.InternName("c"), 1, -1},
  };
  for (const Case& c : cases) {
    int32_t hint = c.hint;
    EXPECT_EQ(list.FindId(c.id, hint), c.found);
    EXPECT_EQ(hint, c.found);
  }
  EXPECT_EQ(list.NameCount(), 3);
  EXPECT_EQ(list.NameAt(1), b);
  EXPECT_EQ(list.NameAt(3), -1);
  list.ClearNames();
  EXPECT_EQ(list.NameCount(), 0);
}

}  // namespace
}  // namespace pelka::vm
