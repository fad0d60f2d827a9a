// Conversions and text forms of value records.
#include <cmath>
#include <limits>
#include <memory>

#include "vm/owned_record.h"
#include "vm/string_body.h"
#include "vm/value_ops.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

using testing::Cp;
using testing::VmTest;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct IntCase {
  TValueRec value;
  int32_t expected;
};

// Reals truncate toward zero, and values beyond the int32 range saturate, including infinity. NaN
// gives 0. Objects give 1, while pointers, hosts and null give 0.
TEST(ValueConversion, ToIntOfPlainValues) {
  const IntCase cases[] = {
      {NullValue(), 0},
      {IntValue(5), 5},
      {IntValue(-7), -7},
      {IntValue(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min()},
      {RealValue(-2.7f), -2},
      {RealValue(2.7f), 2},
      {RealValue(-0.5f), 0},
      {RealValue(2147483520.0f), 2147483520},
      {RealValue(1e20f), std::numeric_limits<int32_t>::max()},
      {RealValue(-1e20f), std::numeric_limits<int32_t>::min()},
      {RealValue(kInf), std::numeric_limits<int32_t>::max()},
      {RealValue(kNaN), 0},
      {ObjectValue(4096), 1},
      {PointerValue(4096), 0},
      {HostRef(7), 0},
  };
  for (const IntCase& c : cases) {
    EXPECT_EQ(ToInt(c.value), c.expected) << "tag " << int(c.value.tag) << " " << c.value.payload;
  }
}

struct RealCase {
  TValueRec value;
  float expected;
};

TEST(ValueConversion, ToRealOfPlainValues) {
  // -16777217 needs 25 bits and rounds to -16777216 in single precision; every non-numeric tag
  // gives 0.
  const RealCase cases[] = {
      {IntValue(3), 3.0f}, {IntValue(-16777217), -16777216.0f}, {RealValue(0.25f), 0.25f},
      {NullValue(), 0.0f}, {ObjectValue(4096), 0.0f},           {PointerValue(4096), 0.0f},
      {HostRef(7), 0.0f},
  };
  for (const RealCase& c : cases)
    EXPECT_EQ(ToReal(c.value), c.expected);
}

struct TruthCase {
  TValueRec value;
  bool expected;
};

// Both zeros are false and NaN is true. Every object, and even host handle 0, counts as true,
// while pointers count as false.
TEST(ValueConversion, IsTrueOfPlainValues) {
  const TruthCase cases[] = {
      {NullValue(), false},     {IntValue(0), false},      {IntValue(-1), true},
      {RealValue(0.0f), false}, {RealValue(-0.0f), false}, {RealValue(0.001f), true},
      {RealValue(kNaN), true},  {ObjectValue(4096), true}, {PointerValue(4096), false},
      {HostRef(0), true},
  };
  for (const TruthCase& c : cases) {
    EXPECT_EQ(IsTrue(c.value), c.expected) << "tag " << int(c.value.tag) << " " << c.value.payload;
  }
}

struct TextCase {
  float real;
  const char* text;
};

// Single precision widened to double and printed with 15 significant digits; exponent notation
// below 1E-4 and from 1E+15 on.
TEST(ValueConversion, RealTextUsesFifteenDigitsOfTheSinglePrecisionValue) {
  // 0.1f prints its widened value, 0.100000001490116. 1e15f is really 999999986991104, below
  // 1E+15, so it prints without an exponent, while 0.0001f is just under 1E-4 and takes one.
  const TextCase cases[] = {
      {1.5f, "1.5"},
      {3.0f, "3"},
      {-3.0f, "-3"},
      {0.0f, "0"},
      {0.1f, "0.100000001490116"},
      {16777217.0f, "16777216"},
      {0.001f, "0.00100000004749745"},
      {0.0001f, "9.99999974737875E-05"},
      {1e-5f, "9.99999974737875E-06"},
      {1e14f, "100000000376832"},
      {1e15f, "999999986991104"},
      {1e16f, "1.00000002725642E+16"},
      {1e20f, "1.00000002004088E+20"},
      {kInf, "INF"},
      {-kInf, "-INF"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(RealText(c.real), c.text) << c.text;
}

// Objects print as class name, "@" and id. A pointer prints its target's text in brackets, nested
// once per level. A class value prints as its host class name, and a handle that names nothing
// prints as nil.
TEST_F(VmTest, ToTextOfEveryTag) {
  MakeStringClass();
  TRTTI& point = MakeClass("Point", {"x"});
  const ObjectId p = point.NewInstance();
  OwnedRecord five(machine);
  five.value() = IntValue(5);
  OwnedRecord target(machine);
  OwnedRecord to_pointer(machine);
  // A pointer to a record that holds a null pointer target gives the nested form "[[null]]".
  to_pointer.value() = PointerValue(target.offset());

  struct Case {
    TValueRec value;
    std::string text;
  };
  const Case cases[] = {
      {NullValue(), "null"},
      {IntValue(-42), "-42"},
      {IntValue(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {RealValue(0.1f), "0.100000001490116"},
      {ObjectValue(p), "Point@" + std::to_string(p)},
      {PointerValue(five.offset()), "[5]"},
      {PointerValue(to_pointer.offset()), "[[null]]"},
      {point.class_value().value(), "TRTTI"},
      {HostRef(0), "nil"},
      {HostRef(0xFFFFFFFF), "nil"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToText(machine, c.value), c.text);
}

// A pointer to itself would nest forever; the text opens with brackets, then cuts off with "[...]"
// and stays under 64 characters.
TEST_F(VmTest, TextOfAPointerThatPointsAtItselfIsBounded) {
  OwnedRecord loop(machine);
  loop.value() = PointerValue(loop.offset());
  const std::string text = ToText(machine, loop.value());
  EXPECT_EQ(text.substr(0, 3), "[[[");
  EXPECT_NE(text.find("[...]"), std::string::npos);
  EXPECT_LT(text.size(), 64u);
}

// Only an instance of the string class itself prints and quotes its text. A subclass instance
// prints as name@id, and its quoted form is objectFromID(id).
TEST_F(VmTest, OnlyTheExactStringClassPrintsItsText) {
  TRTTI& string_class = MakeStringClass();
  TRTTI& derived = MakeClass("MyString", {}, &string_class);
  TValueRec plain = NullValue();
  SetObject(machine, plain, NewString(machine, "abc"));
  EXPECT_EQ(ToText(machine, plain), "abc");
  EXPECT_EQ(ToQuoted(machine, plain), "\"abc\"");

  const ObjectId d = derived.NewInstance();
  EXPECT_EQ(ToText(machine, ObjectValue(d)), "MyString@" + std::to_string(d));
  EXPECT_EQ(ToQuoted(machine, ObjectValue(d)), "objectFromID(" + std::to_string(d) + ")");
  // Releases the string so its count does not outlive the test.
  SetNull(machine, plain);
}

TEST_F(VmTest, QuotedFormOfOtherValuesIsTheTextForm) {
  EXPECT_EQ(ToQuoted(machine, IntValue(5)), "5");
  EXPECT_EQ(ToQuoted(machine, RealValue(2.5f)), "2.5");
  EXPECT_EQ(ToQuoted(machine, NullValue()), "null");
}

// The bytes, trailing backslash included, come back unchanged. The empty string is still an
// object, so it is true and converts to 1.
TEST_F(VmTest, StringsKeepTheirBytesAndTheEmptyStringIsTrue) {
  MakeStringClass();
  const std::string kana = Cp("文字列\\");
  TValueRec s = NullValue();
  SetObject(machine, s, NewString(machine, kana));
  EXPECT_EQ(ToText(machine, s), kana);
  TValueRec empty = NullValue();
  SetObject(machine, empty, NewString(machine, ""));
  EXPECT_EQ(ToText(machine, empty), "");
  EXPECT_TRUE(IsTrue(empty));
  EXPECT_EQ(ToInt(empty), 1);
  SetNull(machine, s);
  SetNull(machine, empty);
}

// Removing the body's host entry leaves the string readable as empty text, and the body record
// itself prints as nil.
TEST_F(VmTest, StringWhoseBodyWasFreedReadsEmpty) {
  TRTTI& string_class = MakeStringClass();
  TValueRec s = NullValue();
  SetObject(machine, s, NewString(machine, "gone"));
  int32_t hint = -1;
  const TValueRec body = *string_class.MemberOf(s.payload, kNameBody, hint);
  ASSERT_NE(machine.hosts().Get<TfString>(body.payload), nullptr);
  machine.hosts().Remove(body.payload);
  EXPECT_EQ(ToText(machine, s), "");
  EXPECT_EQ(ToText(machine, body), "nil");
  SetNull(machine, s);
}

TEST_F(VmTest, NewStringWithoutAStringClassRaises) {
  EXPECT_THROW(NewString(machine, "x"), platform::Error);
}

TEST_F(VmTest, RealsKeepSinglePrecision) {
  TValueRec v = NullValue();
  // 16777217 cannot be held in single precision and is stored as 16777216.
  SetReal(machine, v, 16777217.0f);
  EXPECT_EQ(ToReal(v), 16777216.0f);
  EXPECT_EQ(ToText(machine, v), "16777216");
  SetReal(machine, v, static_cast<float>(0.1));
  EXPECT_EQ(ToText(machine, v), "0.100000001490116");
}

// Every setter first releases the object the record held, so its count returns to 0 before the new
// value is stored.
TEST_F(VmTest, SettersReplaceWhatTheRecordHeld) {
  TRTTI& type = MakeClass("Thing");
  const ObjectId o = type.NewInstance();
  TValueRec v = NullValue();
  SetObject(machine, v, o);
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 1);
  SetInt(machine, v, 9);
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 0);
  EXPECT_EQ(v.tag, kTagInt);
  EXPECT_EQ(IntOf(v), 9);
  SetObject(machine, v, o);
  SetHost(machine, v, type.handle());
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 0);
  EXPECT_EQ(v.tag, kTagHost);
  SetObject(machine, v, o);
  SetReal(machine, v, 1.25f);
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 0);
  EXPECT_EQ(RealOf(v), 1.25f);
}

// Assign takes a reference on the new value and drops one from the old. Assigning a record to
// itself leaves the count at 2, and moving target to b or to an integer takes back its reference
// to the old object.
TEST_F(VmTest, AssignCountsBothSides) {
  TRTTI& type = MakeClass("Thing");
  const ObjectId a = type.NewInstance();
  TValueRec va = NullValue();
  SetObject(machine, va, a);
  const ObjectId b = type.NewInstance();
  TValueRec vb = NullValue();
  SetObject(machine, vb, b);

  TValueRec target = NullValue();
  Assign(machine, target, va);
  EXPECT_EQ(machine.HeaderOf(a).RefCount, 2);
  Assign(machine, target, target);
  EXPECT_EQ(machine.HeaderOf(a).RefCount, 2);
  Assign(machine, target, vb);
  EXPECT_EQ(machine.HeaderOf(a).RefCount, 1);
  EXPECT_EQ(machine.HeaderOf(b).RefCount, 2);
  Assign(machine, target, IntValue(3));
  EXPECT_EQ(machine.HeaderOf(b).RefCount, 1);
  EXPECT_EQ(IntOf(target), 3);
  SetNull(machine, va);
  SetNull(machine, vb);
}

}  // namespace
}  // namespace pelka::vm
