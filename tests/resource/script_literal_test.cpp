// String literals written out by the runtime read back, through the compiler, as the same text.
#include "resource/script_literal.h"

#include <gtest/gtest.h>

#include <string>

#include "world_fixture.h"

namespace pelka::resource {
namespace {

struct LiteralCase {
  const char* name;
  std::string text;
  std::string literal;
};

class StringLiteralTable : public testing::ScriptWorldTest,
                           public ::testing::WithParamInterface<LiteralCase> {};

TEST_P(StringLiteralTable, CompilesBackToTheText) {
  EXPECT_EQ(StringLiteral(GetParam().text), GetParam().literal);
  Boot();
  ASSERT_EQ(Eval("$r = " + StringLiteral(GetParam().text) + ";"), 0);
  const vm::TValueRec* value = host.GlobalRecord("$r");
  ASSERT_TRUE(value->tag == vm::kTagObject && machine.IsString(value->payload));
  EXPECT_EQ(vm::StringText(machine, value->payload), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StringLiteralTable,
    ::testing::Values(
        LiteralCase{"Plain", "plain", "\"plain\""}, LiteralCase{"Empty", "", "\"\""},
        LiteralCase{"Quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
        LiteralCase{"Backslash", "a\\b", "\"a\\\\b\""},
        LiteralCase{"Breaks", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
        // A double-byte character whose second byte is a backslash stays as it is.
        LiteralCase{"DoubleByte", "\x95\x5c\x8e\x9a", "\"\x95\x5c\x8e\x9a\""},
        // Half-width katakana are single bytes that the lexer would pair with the next byte.
        LiteralCase{"KatakanaBeforeQuote", "\xb1\"", "\"\\\xb1\\\"\""},
        LiteralCase{"KatakanaBeforeBackslash", "\xb1\\", "\"\\\xb1\\\\\""},
        LiteralCase{"LoneLeadByteAtTheEnd", "a\x82", "\"a\\\x82\""},
        LiteralCase{"HighSingleBytes", "\x80\xa0\xfd\xff", "\"\\\x80\\\xa0\\\xfd\\\xff\""}),
    [](const ::testing::TestParamInfo<LiteralCase>& info) { return std::string(info.param.name); });

using ScriptLiteralTest = testing::ScriptWorldTest;

TEST_F(ScriptLiteralTest, QuotesOnlyStrings) {
  Boot();
  const char* cases[][2] = {
      {"3", "3"}, {"-2", "-2"}, {"1.5", "1.5"}, {"null", "null"}, {"\"a\\\"b\"", "\"a\\\"b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    ASSERT_EQ(Eval(std::string("$v = ") + c[0] + ";"), 0);
    EXPECT_EQ(ScriptLiteral(machine, *host.GlobalRecord("$v")), c[1]);
  }
  ASSERT_EQ(Eval("$v = new Array();"), 0);
  const vm::TValueRec* array = host.GlobalRecord("$v");
  EXPECT_EQ(ScriptLiteral(machine, *array), "objectFromID(" + std::to_string(array->payload) + ")");
}

}  // namespace
}  // namespace pelka::resource
