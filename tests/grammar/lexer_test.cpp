// Cutting text into tokens by a lexical grammar: longest match, earliest kind, skipped bytes.

#include <gtest/gtest.h>

#include <string>

#include "grammar/grammar_fixture.h"
#include "grammar/yup.h"

namespace pelka::grammar {
namespace {

std::string Tokens(const TLexList& tokens) {
  std::string out;
  for (const TLexElem& token : tokens.Items()) {
    if (!out.empty()) out += ' ';
    out += token.Rule->Name + ":" + std::string(token.Text());
  }
  return out;
}

struct LexCase {
  std::string text;
  const char* tokens;
};

TEST(Lexer, TinyGrammarCases) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  const LexCase cases[] = {
      {"", ""},
      {"  \t\r\n ", ""},
      {"let", "let:let"},
      {"lets", "ID:lets"},
      {"le", "ID:le"},
      {"let1", "ID:let1"},
      {"+=+", "+=:+= +:+"},
      {"a+b", "ID:a +:+ ID:b"},
      {"x9 09", "ID:x9 NUM:09"},
      {"9x", "NUM:9 ID:x"},
      {"a # b @ c", "ID:a ID:b ID:c"},
      {"A", ""},  // a byte that starts no token is dropped
      {std::string("a\0b", 3), "ID:a"},
      {std::string("\0a", 2), ""},
      {"\xff\x80 z", "ID:z"},
  };
  for (const LexCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto tokens = yup->Lex(c.text);
    EXPECT_EQ(Tokens(*tokens), c.tokens);
    EXPECT_EQ(tokens->Cursor, 0u);
    EXPECT_FALSE(tokens->LastPos.has_value());
  }
}

TEST(Lexer, PositionsPointIntoTheKeptSource) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  auto tokens = yup->Lex(" ab = 12;");
  ASSERT_EQ(tokens->Count(), 4u);
  EXPECT_EQ((*tokens)[0].StartPos, 1u);
  EXPECT_EQ((*tokens)[0].EndPos, 3u);
  EXPECT_EQ((*tokens)[2].StartPos, 6u);
  EXPECT_EQ((*tokens)[3].EndPos, 9u);
  EXPECT_EQ(tokens->Source(), " ab = 12;");
}

TEST(Lexer, RemoveKindDropsEveryTokenOfThatRule) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  auto tokens = yup->Lex("a 1 b 2 c");
  tokens->RemoveKind("NUM");
  EXPECT_EQ(Tokens(*tokens), "ID:a ID:b ID:c");
}

constexpr char kOddLexical[] =
    "Odd\n"
    " OPT\n  []\n   'x\n  'y\n"           // optional first child: tried at every byte
    " ZERO\n  {}\n   []\n    'p\n  'q\n"  // a repetition that can consume nothing
    " NEST\n  '(\n  []\n   NEST\n  ')\n"  // refers to itself
    " EMPTY\n  []\n   'e\n"               // can only match nothing: never a token
    " NOKIDS\n"
    " *Stop\n"
    " AFTER\n  'z\n"
    "@\n";

TEST(Lexer, UnusualRulesAreInterpretedAsWritten) {
  auto yup = testing::MakeYup(kOddLexical, "G\n@\n");
  const LexCase cases[] = {
      {"y xy xxy", "OPT:y OPT:xy OPT:xy"},  // "xxy": no match at the first x
      {"pppq q", "ZERO:pppq ZERO:q"},
      {"(()) ()", "NEST:(()) NEST:()"},
      {"(()", "NEST:()"},
      {"e z", "EMPTY:e"},  // "z" is a rule after "*Stop": never a token
  };
  for (const LexCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tokens(*yup->Lex(c.text)), c.tokens);
  }
}

TEST(Lexer, SelfNestingRuleStopsAtItsDepthLimit) {
  auto yup = testing::MakeYup(kOddLexical, "G\n@\n");
  const std::string deep = std::string(2000, '(') + std::string(2000, ')');
  auto tokens = yup->Lex(deep);
  // Too deep to match as a whole; the innermost pairs still come out as tokens.
  ASSERT_GT(tokens->Count(), 0u);
  for (const TLexElem& token : tokens->Items())
    EXPECT_EQ(token.Rule->Name, "NEST");
  EXPECT_LT((*tokens)[0].EndPos - (*tokens)[0].StartPos, deep.size());
}

}  // namespace
}  // namespace pelka::grammar
