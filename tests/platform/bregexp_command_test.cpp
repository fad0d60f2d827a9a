#include "platform/bregexp_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bregexp.h"

namespace pelka::platform {
namespace {

// The engine is handed every escaped punctuation byte as a hexadecimal escape: some engine
// versions give "\<" and "\>" meanings of their own, and the hexadecimal form is literal
// everywhere, in classes too.
struct Translation {
  std::string command;
  std::string expression;
};

const std::vector<Translation> kTranslations = {
    {R"(/\<\>/)", R"(\x3c\x3e)"},
    {R"(/[\<\>]/)", R"([\x3c\x3e])"},
    {R"(/\.\\\:\_\%\"/)", R"(\x2e\x5c\x3a\x5f\x25\x22)"},
    {R"(/a\/b/)", "a/b"},
    {R"(m!a\!b!)", "a!b"},
    {R"(m|a\|b|)", "a|b"},
    {R"(/\d\w\x80\1\b/)", R"(\d\w\x80\1\b)"},
    {R"(/\Qa.\<\E\</)", R"(\Qa.\<\E\x3c)"},
    {"/\\\x82/", "\\x82"},
    {"/\\ /x", "\\x20"},
};

TEST(BRegExpCommand, EscapedPunctuationReachesTheEngineAsALiteral) {
  for (const Translation& t : kTranslations) {
    SCOPED_TRACE(t.command);
    EXPECT_EQ(ParseRegExpCommand(t.command).expression, t.expression);
  }
}

TEST(BRegExpCommand, FlagsAndParts) {
  RegExpCommand match = ParseRegExpCommand("m/a/imsx");
  EXPECT_FALSE(match.substitution);
  EXPECT_TRUE(match.caseless && match.multiline && match.dot_all && match.extended);
  EXPECT_FALSE(match.global);

  RegExpCommand subst = ParseRegExpCommand(R"(s/\%/\%25/g)");
  EXPECT_TRUE(subst.substitution);
  EXPECT_TRUE(subst.global);
  EXPECT_FALSE(subst.caseless);
  ASSERT_EQ(subst.replacement.size(), 1u);
  EXPECT_EQ(subst.replacement[0].text, "%25");
}

// A dollar sign that names no capture is itself: there are no variables to interpolate.
TEST(BRegExpCommand, DollarWithoutACaptureIsLiteral) {
  struct Case {
    std::string command;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"s/a/$/", "$b"},     {"s/a/US$ 5/", "US$ 5b"}, {"s/a/$x/", "$xb"}, {"s/a/${x}/", "${x}b"},
      {"s/a/${1/", "${1b"}, {"s/a/\\$1/", "$1b"},     {"s/a/$0/", "$0b"},
  };
  TBRegExp regexp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string text = "ab";
    EXPECT_TRUE(regexp.Subst(c.command, text));
    EXPECT_EQ(text, c.result);
  }
}

}  // namespace
}  // namespace pelka::platform
