// Values of constant tokens: string escapes and double-byte characters, integers and reals.
#include <gtest/gtest.h>

#include <string>

#include "compiler/constants.h"
#include "compiler/messages.h"
#include "platform/error.h"

namespace pelka::compiler {
namespace {

struct StringCase {
  std::string token;
  std::string text;
};

TEST(StringConstant, Decoding) {
  const StringCase cases[] = {
      {R"("abc")", "abc"},
      {R"("")", ""},
      {R"("a\nb")", "a\nb"},
      {R"("\r\t")", "\r\t"},
      {R"("\q")", "q"},
      {R"("\\")", "\\"},
      {R"("\"")", "\""},
      // A double-byte character whose second byte is a backslash keeps it.
      {"\"\x83\x5C"
       "n\"",
       "\x83\x5C"
       "n"},
      {"\"\x9F\x5C\"", "\x9F\x5C"},
      {"\"\xE0\x5Cn\"", "\xE0\x5Cn"},
      {"\"\xFC\x5Cn\"", "\xFC\x5Cn"},
      // Half-width katakana and 0xFD to 0xFF are single bytes: the backslash escapes.
      {"\"\xB1\\n\"", "\xB1\n"},
      {"\"\xFD\\n\"", "\xFD\n"},
      // A backslash with nothing after it inside the quotes is dropped.
      {"\"\xFD\\\"", "\xFD"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(DecodeStringToken(c.token), c.text);
  }
}

TEST(NumberConstant, IntegersAndReals) {
  EXPECT_EQ(NumberValue("123").tag, vm::kTagInt);
  EXPECT_EQ(vm::IntOf(NumberValue("123")), 123);
  EXPECT_EQ(vm::IntOf(NumberValue("0")), 0);
  EXPECT_EQ(vm::IntOf(NumberValue("007")), 7);
  EXPECT_EQ(vm::IntOf(NumberValue("2147483647")), 2147483647);
  EXPECT_EQ(NumberValue("123.0").tag, vm::kTagReal);
  EXPECT_EQ(vm::RealOf(NumberValue("123.0")), 123.0f);
  EXPECT_EQ(vm::RealOf(NumberValue("0.1")), 0.1f);
  // Single precision: the nearest float, not a double rounded twice.
  EXPECT_EQ(vm::RealOf(NumberValue("16777217.0")), 16777216.0f);
}

TEST(NumberConstant, OutOfRange) {
  for (const char* token : {"2147483648", "3000000000", "99999999999999999999"}) {
    SCOPED_TRACE(token);
    try {
      NumberValue(token);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), MsgNotAnInteger(token));
    }
  }
  const std::string huge = std::string(60, '9') + ".0";
  EXPECT_THROW(NumberValue(huge), platform::Error);
}

}  // namespace
}  // namespace pelka::compiler
