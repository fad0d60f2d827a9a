// Token kinds of the script language: keywords, operators, comments, numbers, strings, names.

#include <gtest/gtest.h>

#include <string>

#include "compiler/compiler_fixture.h"

namespace pelka::compiler {
namespace {

using testing::Language;
using testing::TokenKinds;

struct TokenCase {
  std::string text;
  std::string tokens;
};

TEST(LanguageLexer, TokenKinds) {
  const TokenCase cases[] = {
      // Keywords against names: the earliest kind wins a tie, the longest match wins overall.
      {"while whilex in int", "while:while SYMBOL:whilex in:in SYMBOL:int"},
      {"form fork format", "SYMBOL:form fork:fork SYMBOL:format"},
      {"is isnull null constructor", "is:is SYMBOL:isnull null:null constructor:constructor"},
      {"this super", "SYMBOL:this SYMBOL:super"},
      // Operators: the longest that fits.
      {"+= + ++ +++", "+=:+= +:+ ++:++ ++:++ +:+"},
      {"a>=b<=c==d!=e||f&&g",
       "SYMBOL:a >=:>= SYMBOL:b <=:<= SYMBOL:c ==:== SYMBOL:d !=:!= SYMBOL:e ||:|| SYMBOL:f &&:&& "
       "SYMBOL:g"},
      {"|&*=/=%=--", "|:| &:& *=:*= /=:/= %=:%= --:--"},
      {"(){}.,;!", "(:( ):) {:{ }:} .:. ,:, ;:; !:!"},
      // Comments.
      {"x=1;//c", "SYMBOL:x =:= NUM:1 ;:; COMM://c"},
      {"// to the end\nx", "COMM:// to the end SYMBOL:x"},
      {"// tab\tends it", "COMM:// tab SYMBOL:ends SYMBOL:it"},
      {"/* a */x", "COMM:/* a */ SYMBOL:x"},
      {"/* a *** b */", "COMM:/* a *** b */"},
      {"/* a **/", "/:/ *:* SYMBOL:a *:* *:* /:/"},
      {"/* open", "/:/ *:* SYMBOL:open"},
      {"/*\n two\r\n lines */", "COMM:/*\n two\r\n lines */"},
      // Numbers.
      {"1.5.2", "NUM:1.5 .:. NUM:2"},
      {"1.", "NUM:1 .:."},
      {".5", ".:. NUM:5"},
      {"007 12a", "NUM:007 NUM:12 SYMBOL:a"},
      {"-3", "-:- NUM:3"},
      // Strings.
      {"\"ab\\\"c\"", "STRING:\"ab\\\"c\""},
      {"\"\\n\"", "STRING:\"\\n\""},
      {"\"\x82\xa0\x95\x5c\"", "STRING:\"\x82\xa0\x95\x5c\""},
      {"\"\"", "STRING:\"\""},
      {"\"a\xb1\" x\"", "STRING:\"a\xb1\" x\""},  // 0xB1 takes the quote as its second byte
      {"\"a\xb1\" x", "SYMBOL:a SYMBOL:x"},       // ... and then no closing quote is left
      {"\"a\nb\"", "SYMBOL:a SYMBOL:b"},          // a line break cannot be inside a string
      {"\"open", "SYMBOL:open"},
      // Names.
      {"$x _y $", "SYMBOL:$x SYMBOL:_y SYMBOL:$"},
      {"\x81\x40", "SYMBOL:\x81\x40"},  // the full-width space is a name
      {"a\x81\x40"
       "b",
       "SYMBOL:a\x81\x40"
       "b"},
      {"\x8a\xbf\x8e\x9a"
       "1",
       "SYMBOL:\x8a\xbf\x8e\x9a"
       "1"},
      {"a\xb1"
       "b",
       "SYMBOL:a SYMBOL:b"},  // half-width katakana separates
      {"a#b@c:d?e[f]g", "SYMBOL:a SYMBOL:b SYMBOL:c SYMBOL:d SYMBOL:e SYMBOL:f SYMBOL:g"},
      {"1a", "NUM:1 SYMBOL:a"},
      // The text ends at NUL.
      {std::string("x\0y", 3), "SYMBOL:x"},
      {"", ""},
      {" \t\r\n", ""},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TokenKinds(*Language().Lex(c.text)), c.tokens);
  }
}

}  // namespace
}  // namespace pelka::compiler
