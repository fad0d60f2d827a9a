// The natives of classes.lang.String: lengths and cuts in bytes and in characters, concatenation,
// bytes, the one-byte initialiser and the freeing of bodies.
#include <cstdint>
#include <string>
#include <vector>

#include "native_fixture.h"

namespace pelka::compiler {
namespace {

using testing::NativeTest;
using vm::IntValue;
using vm::NullValue;
using vm::RealValue;
using vm::TValueRec;

// Two double-byte characters (hiragana a, i), a half-width katakana byte, an ASCII letter.
const std::string kHiragana = "\x82\xA0\x82\xA2";
// Split in two literals so the escape \xB1 does not take the following A as a further hex digit.
const std::string kKatakanaThenA =
    "\xB1"
    "A";

using StringNativesTest = NativeTest;

struct LengthCase {
  std::string text;
  int32_t bytes;
  int32_t characters;
};

// native_length counts bytes. _n_wlength treats a byte from 0x80 as the first of a pair and jumps
// over the next byte: "\xB1\xB2\xB3" is B1 with B2, then B3 alone, so 2.
TEST_F(StringNativesTest, LengthsInBytesAndCharacters) {
  // The embedded-NUL case is built with an explicit length, because a plain literal would end at
  // the NUL; both counts include that byte.
  const LengthCase cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {kHiragana, 4, 2},
      // The length walk takes every byte from 0x80 as the first of two.
      {kKatakanaThenA, 2, 1},
      {"\xB1\xB2\xB3", 3, 2},
      {"a\xE0\x40z", 4, 3},
      {"\xFF\xFF", 2, 1},
      // A lead byte at the very end is one character.
      {"ab\x82", 3, 3},
      {std::string("a\0b", 3), 3, 3},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TValueRec s = Str(c.text);
    const TValueRec length = Call("native_length", s);
    EXPECT_EQ(length.tag, vm::kTagInt);
    EXPECT_EQ(vm::IntOf(length), c.bytes);
    const TValueRec characters = Call("_n_wlength", s);
    EXPECT_EQ(characters.tag, vm::kTagInt);
    EXPECT_EQ(vm::IntOf(characters), c.characters);
  }
}

struct CutCase {
  std::string text;
  std::vector<TValueRec> args;
  std::string expected;
};

TEST_F(StringNativesTest, SubstringCutsBytes) {
  // Real bounds truncate, 1.9 and 3.9 giving bytes 1 to 3, and null counts as 0. A missing end
  // runs to the end of the string. The extreme int bounds give the whole string one way round and
  // an empty one the other.
  const CutCase cases[] = {
      {"abcdef", {IntValue(1), IntValue(3)}, "bc"},
      {"abcdef", {IntValue(2)}, "cdef"},
      {"abcdef", {IntValue(0)}, "abcdef"},
      // end - start bytes from max(start, 0): -2 to 2 gives four bytes.
      {"abcdef", {IntValue(-2), IntValue(2)}, "abcd"},
      {"abc", {IntValue(-5), IntValue(-1)}, "abc"},
      {"abcdef", {IntValue(0), IntValue(100)}, "abcdef"},
      {"abcdef", {IntValue(4), IntValue(100)}, "ef"},
      {"abcdef", {IntValue(6)}, ""},
      {"abcdef", {IntValue(7), IntValue(9)}, ""},
      {"abcdef", {IntValue(3), IntValue(1)}, ""},
      {"abcdef", {IntValue(3), IntValue(3)}, ""},
      {"abcdef", {IntValue(-3)}, "abcdef"},
      {"", {IntValue(0), IntValue(5)}, ""},
      {"", {IntValue(-1)}, ""},
      {"abcdef", {RealValue(1.9f), RealValue(3.9f)}, "bc"},
      {"abcdef", {NullValue(), IntValue(2)}, "ab"},
      {"abcdef", {IntValue(-2147483647 - 1), IntValue(2147483647)}, "abcdef"},
      {"abcdef", {IntValue(2147483647), IntValue(-2147483647 - 1)}, ""},
      // Bytes, not characters: the cut may split a double-byte character.
      {kHiragana, {IntValue(1), IntValue(3)}, "\xA0\x82"},
  };
  for (const CutCase& c : cases) {
    // Every case has at least one argument, so args[0] exists.
    SCOPED_TRACE(c.text + " from " + Text(c.args[0]));
    const TValueRec s = Str(c.text);
    const TValueRec result = Call("native_substring", s, c.args);
    // Even an empty cut comes back as a new string object.
    ASSERT_EQ(result.tag, vm::kTagObject);
    EXPECT_TRUE(machine.IsString(result.payload));
    EXPECT_EQ(Text(result), c.expected);
  }
}

TEST_F(StringNativesTest, WideSubstringCountsCharacters) {
  // Positions count characters from the start, and a lead byte takes the byte after it. A start of
  // 1 with an end of 0 is empty.
  const CutCase cases[] = {
      {kHiragana, {IntValue(1)}, "\x82\xA2"},
      {kHiragana, {IntValue(0), IntValue(1)}, "\x82\xA0"},
      {kHiragana, {IntValue(1), IntValue(2)}, "\x82\xA2"},
      {kHiragana, {IntValue(2)}, ""},
      {kHiragana, {IntValue(0), IntValue(9)}, kHiragana},
      // A count below 1 is position 0, so negative starts do not reach further.
      {kHiragana, {IntValue(-2), IntValue(1)}, "\x82\xA0"},
      {kHiragana, {IntValue(1), IntValue(0)}, ""},
      {"a\x82\xA0"
       "b",
       {IntValue(1), IntValue(2)},
       "\x82\xA0"},
      {"a\x82\xA0"
       "b",
       {IntValue(2)},
       "b"},
      // The cut takes half-width katakana as one character each, unlike the length.
      {kKatakanaThenA, {IntValue(0), IntValue(1)}, "\xB1"},
      {kKatakanaThenA, {IntValue(1), IntValue(2)}, "A"},
      {"\xB1\xB2\xB3", {IntValue(1), IntValue(2)}, "\xB2"},
      // 0xE0 to 0xFF lead too.
      {"\xE0\x40\xFF\x41z", {IntValue(1), IntValue(2)}, "\xFF\x41"},
      {"\xE0\x40\xFF\x41z", {IntValue(2)}, "z"},
      // A lead byte at the end takes what there is.
      {"a\x82", {IntValue(1), IntValue(5)}, "\x82"},
      {"a\x82", {IntValue(2)}, ""},
      {"", {IntValue(0)}, ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.text + " from " + Text(c.args[0]));
    const TValueRec s = Str(c.text);
    const TValueRec result = Call("_n_wsubstring", s, c.args);
    ASSERT_EQ(result.tag, vm::kTagObject);
    EXPECT_EQ(Text(result), c.expected);
  }
}

// The argument is appended in its print form: a whole real drops its fraction, 3.0 giving "3",
// null prints as "null", and an object as its class name, @ and its payload.
TEST_F(StringNativesTest, StrcatAppendsThePrintForm) {
  const TValueRec thing = Thing();
  const TValueRec ab = Str("ab");
  struct Case {
    TValueRec x;
    std::string expected;
  };
  const Case cases[] = {
      {IntValue(5), "ab5"},
      {IntValue(-12), "ab-12"},
      {RealValue(1.5f), "ab1.5"},
      {RealValue(3.0f), "ab3"},
      {NullValue(), "abnull"},
      {Str("cd"), "abcd"},
      {Str(""), "ab"},
      {Str(kHiragana), "ab" + kHiragana},
      {ab, "abab"},
      {thing, "abThing@" + std::to_string(thing.payload)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // ab is passed as the argument too, so the receiver appended to itself gives "abab".
    const TValueRec result = Call("native_strcat", ab, {c.x});
    ASSERT_EQ(result.tag, vm::kTagObject);
    EXPECT_NE(result.payload, ab.payload) << "a new string";
    EXPECT_EQ(Text(result), c.expected);
  }
  // No call changed the receiver's own text.
  EXPECT_EQ(Text(ab), "ab");
}

TEST_F(StringNativesTest, ResultsReplaceTheReceiver) {
  const TValueRec s = Str("hello");
  // RefCount is taken once the string is held, before any call.
  const int32_t count = RefCount(s);
  const TValueRec cut = Call("native_substring", s, {IntValue(1)});
  // The result record held the receiver and released it when the cut replaced it, so the
  // receiver's count is back where it was.
  EXPECT_EQ(RefCount(s), count) << "the receiver was released when the result replaced it";
  EXPECT_EQ(RefCount(cut), 1) << "the result record holds the new string";
  // An int result leaves the receiver's count as it was too.
  const TValueRec length = Call("native_length", s);
  EXPECT_EQ(vm::IntOf(length), 5);
  EXPECT_EQ(RefCount(s), count);
}

// The byte comes back unsigned, 0xFF as 255. An index below 0 or at or past the length returns the
// receiver itself. A real index truncates, 1.9 reading byte 1, and null reads byte 0.
TEST_F(StringNativesTest, CharAtGivesTheByteOrTheReceiver) {
  const TValueRec s = Str("A\xFF\x82\xA0");
  struct Case {
    TValueRec index;
    int32_t byte;  // -1: the receiver comes back
  };
  const Case cases[] = {
      {IntValue(0), 65},           {IntValue(1), 255}, {IntValue(2), 0x82},
      {IntValue(3), 0xA0},         {IntValue(4), -1},  {IntValue(-1), -1},
      {RealValue(1.9f), 255},      {NullValue(), 65},  {IntValue(2147483647), -1},
      {IntValue(-2147483647), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.index));
    const TValueRec result = Call("native_charAt", s, {c.index});
    if (c.byte < 0) {
      EXPECT_TRUE(SameValue(result, s));
    } else {
      ASSERT_EQ(result.tag, vm::kTagInt);
      EXPECT_EQ(vm::IntOf(result), c.byte);
    }
  }
  const TValueRec empty = Str("");
  // On an empty string every index is out of range.
  EXPECT_TRUE(SameValue(Call("native_charAt", empty, {IntValue(0)}), empty));
}

TEST_F(StringNativesTest, InitSetsAOneByteBody) {
  struct Case {
    TValueRec code;
    std::string text;
  };
  const Case cases[] = {
      {IntValue(65), "A"},     {IntValue(0x141), "A"},
      {IntValue(-1), "\xFF"},  {IntValue(0), std::string(1, '\0')},
      {RealValue(66.7f), "B"}, {NullValue(), std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.code));
    const TValueRec s = Hold(string_class.NewInstance());
    // A freshly made instance has no body handle yet; init creates one.
    EXPECT_EQ(BodyHandle(s), 0u);
    const TValueRec result = Call("native_init", s, {c.code});
    EXPECT_TRUE(SameValue(result, s)) << "the result is the string itself";
    EXPECT_NE(BodyHandle(s), 0u);
    EXPECT_EQ(Text(s), c.text);
  }
}

// An existing body is rewritten in place: the handle and the count of live host objects stay the
// same.
TEST_F(StringNativesTest, InitReusesABodyTheStringHolds) {
  const TValueRec s = Str("long text");
  const uint32_t body = BodyHandle(s);
  const size_t live = machine.hosts().live();
  Call("native_init", s, {IntValue(90)});
  EXPECT_EQ(BodyHandle(s), body);
  EXPECT_EQ(machine.hosts().live(), live);
  EXPECT_EQ(Text(s), "Z");
}

// An object, an int and null have no body, so init returns them unchanged and allocates nothing.
TEST_F(StringNativesTest, InitOnSomethingWithoutABodyDoesNothing) {
  const TValueRec thing = Thing();
  const size_t live = machine.hosts().live();
  for (const TValueRec& receiver : {thing, IntValue(3), NullValue()}) {
    const TValueRec result = Call("native_init", receiver, {IntValue(65)});
    EXPECT_TRUE(SameValue(result, receiver));
  }
  EXPECT_EQ(machine.hosts().live(), live);
  // The object's first member stays 0, so init wrote nothing into it.
  EXPECT_EQ(vm::ToInt(machine.MembersOf(thing.payload)[0]), 0);
}

// Only the exact handle of a live string body is destroyed.
TEST_F(StringNativesTest, FreeBodyDestroysOnlyALiveStringBody) {
  const TValueRec s = Str("abc");
  const uint32_t body = BodyHandle(s);
  const TValueRec other = Str("kept");
  const size_t live = machine.hosts().live();

  // Forged handles, handles of other kinds and values that are no host reference stay alone.
  const TValueRec strangers[] = {
      // The body's index with another generation, an index never handed out.
      vm::HostRef(body ^ (1u << 25)),
      vm::HostRef((body & vm::HostTable::kIndexMask) + 1000),
      vm::HostRef(string_class.handle()),
      vm::HostRef(0),
      vm::HostRef(0xFFFFFFFFu),
      IntValue(static_cast<int32_t>(body)),
      other,
      NullValue(),
  };
  for (const TValueRec& stranger : strangers) {
    SCOPED_TRACE(Text(stranger));
    const TValueRec result = Call("_free_body", s, {stranger});
    EXPECT_TRUE(SameValue(result, s));
    EXPECT_EQ(machine.hosts().live(), live);
  }
  EXPECT_EQ(Text(s), "abc");
  EXPECT_EQ(machine.hosts().Get<vm::TRTTI>(string_class.handle()), &string_class);

  // The exact handle drops the live count by one and leaves nothing under it.
  const TValueRec result = Call("_free_body", s, {vm::HostRef(body)});
  EXPECT_TRUE(SameValue(result, s));
  EXPECT_EQ(machine.hosts().live(), live - 1);
  EXPECT_EQ(machine.hosts().Get<vm::TfString>(body), nullptr);
  // The string's body is gone: its text is empty, and freeing it again does nothing.
  EXPECT_EQ(Text(s), "");
  // The handle is already gone, so nothing more is freed.
  Call("_free_body", s, {vm::HostRef(body)});
  EXPECT_EQ(machine.hosts().live(), live - 1);
  EXPECT_EQ(Text(other), "kept");
  // A string without a body reads as empty.
  EXPECT_EQ(vm::IntOf(Call("native_length", s)), 0);
  EXPECT_EQ(Text(Call("native_strcat", s, {IntValue(1)})), "1");
}

// The receiver's text is its print form, whatever the receiver is.
TEST_F(StringNativesTest, ReceiversThatAreNoStrings) {
  const TValueRec thing = Thing();
  const std::string name = "Thing@" + std::to_string(thing.payload);
  EXPECT_EQ(vm::IntOf(Call("native_length", thing)), static_cast<int32_t>(name.size()));
  EXPECT_EQ(Text(Call("native_strcat", thing, {IntValue(1)})), name + "1");
  EXPECT_EQ(vm::IntOf(Call("native_length", IntValue(12345))), 5);
  EXPECT_EQ(vm::IntOf(Call("native_charAt", RealValue(1.5f), {IntValue(1)})), '.');
  EXPECT_EQ(Text(Call("native_substring", NullValue(), {IntValue(2)})), "ll");
}

TEST_F(StringNativesTest, TooFewArgumentsLeaveTheReceiver) {
  // Each of these takes at least one argument; called with none, it returns the receiver
  // untouched.
  const char* needing_one[] = {"_free_body",       "native_init",   "native_strcat",
                               "native_substring", "_n_wsubstring", "native_charAt"};
  for (const char* name : needing_one) {
    SCOPED_TRACE(name);
    const TValueRec s = Str("abc");
    const uint32_t body = BodyHandle(s);
    const int32_t count = RefCount(s);
    const TValueRec result = Call(name, s);
    EXPECT_TRUE(SameValue(result, s));
    // Unlike a real result, the returned receiver adds one more hold on top of the caller's.
    EXPECT_EQ(RefCount(s), count + 1) << "still held by the result record";
    EXPECT_EQ(BodyHandle(s), body);
    EXPECT_EQ(Text(s), "abc");
  }
}

// Collects the entry names in table order, so the comparisons below check both the names and their
// order.
std::vector<std::string> NamesOf(const vm::NativeTable& table) {
  std::vector<std::string> names;
  for (const vm::NativeEntry& entry : table)
    names.push_back(entry.name);
  return names;
}

// The boot binds the tables in order, and the order is the kernel's.
TEST(NativeTables, NamesInBindingOrder) {
  // A fresh machine is enough to build both tables.
  vm::Machine machine;
  EXPECT_EQ(
      NamesOf(StringNatives(machine)),
      (std::vector<std::string>{"_free_body", "native_init", "native_strcat", "native_substring",
                                "_n_wsubstring", "native_length", "_n_wlength", "native_charAt"}));
  EXPECT_EQ(NamesOf(MathNatives(machine)),
            (std::vector<std::string>{"rnd", "sin", "cos", "angle", "dist", "trunc", "floor",
                                      "valueOf"}));
}

}  // namespace
}  // namespace pelka::compiler
