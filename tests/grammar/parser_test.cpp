// Parsing token lists into result trees: shapes, classes, undoing, LastPos and deep nesting.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "grammar/grammar_fixture.h"
#include "grammar/parser.h"
#include "grammar/yup.h"

namespace pelka::grammar {
namespace {

using testing::Dump;

// One table row: the text is lexed with the tiny lexical rules, the tree is compared with Dump's
// output, and last_pos with the character offset held in LastPos after the parse.
struct ParseCase {
  const char* text;
  const char* tree;  // nullptr: does not parse
  long last_pos;     // -1: no token accepted
};

TEST(Parser, TinyGrammarTrees) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  // LastPos is where the last accepted token starts in the text: in "x = 1 + 2;" the ";" starts at
  // offset 9, and in "a = ;" only "a" and "=" are accepted, so it ends at 2, the start of "=".
  const ParseCase cases[] = {
      {"", "Prog(_())", -1},
      {"a;", "Prog(_(Stmt(Expr(_() Sum(a _())) ;)))", 1},
      {"x = 1 + 2;", "Prog(_(Stmt(Expr(_(x =) Sum(1 _(+ 2))) ;)))", 9},
      {"f(a);", "Prog(_(Stmt(Expr(_() Sum(Call(f ( Expr(_() Sum(a _())) )) _())) ;)))", 4},
      {"(a = b);", "Prog(_(Stmt(Expr(_() Sum(Paren(( Expr(_(a =) Sum(b _())) )) _())) ;)))", 7},
      {"a; b;", "Prog(_(Stmt(Expr(_() Sum(a _())) ;) Stmt(Expr(_() Sum(b _())) ;)))", 4},
      // The target "a" is accepted, "=" is not there: the option is undone and "a" parsed again.
      {"a + b;", "Prog(_(Stmt(Expr(_() Sum(a _(+ b))) ;)))", 5},
      {"a = ;", nullptr, 2},
      {"a; b", nullptr, 3},  // one token too many
      {"a = b = c;", nullptr, 4},
      {";", nullptr, -1},
      {"+", nullptr, -1},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto tokens = yup->Lex(c.text);
    auto tree = yup->Parse(*tokens);
    if (c.tree) {
      ASSERT_NE(tree, nullptr);
      EXPECT_EQ(Dump(*tree), c.tree);
      // A tree is only returned when every token was used, so Cursor must end at Count.
      EXPECT_EQ(tokens->Cursor, tokens->Count());
    } else {
      EXPECT_EQ(tree, nullptr);
    }
    if (c.last_pos < 0) {
      EXPECT_FALSE(tokens->LastPos.has_value());
    } else {
      ASSERT_TRUE(tokens->LastPos.has_value());
      EXPECT_EQ(long(*tokens->LastPos), c.last_pos);
    }
    // None of these inputs nests deep enough to reach the depth limit.
    EXPECT_FALSE(tokens->TooDeep);
  }
}

TEST(Parser, LastPosKeepsATokenThatWasGivenBack) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  // "( b" is accepted inside a parenthesis that never closes; the search gives it all back.
  auto tokens = yup->Lex("a = (b;");
  EXPECT_EQ(yup->Parse(*tokens), nullptr);
  ASSERT_TRUE(tokens->LastPos.has_value());
  // 5 is the start of "b"; the value stays there although the failing parse gives "( b" back and
  // returns no tree.
  EXPECT_EQ(*tokens->LastPos, 5u);
}

TEST(Parser, StartRuleThatNeedsATokenRejectsAnEmptyList) {
  // S needs one ID and then any number of '+', as the dump "S(a _(+ +))" shows, so an empty list
  // fails before any token is accepted and LastPos stays empty.
  auto yup = testing::MakeYup(testing::kTinyLexical, "G\n S\n  'ID\n  {}\n   '+\n@\n");
  auto empty = yup->Lex("");
  EXPECT_EQ(yup->Parse(*empty), nullptr);
  EXPECT_FALSE(empty->LastPos.has_value());
  auto one = yup->Lex("a++");
  auto tree = yup->Parse(*one);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Dump(*tree), "S(a _(+ +))");
}

TEST(Parser, LiteralStartRuleAcceptsOneToken) {
  // With a literal as the start rule, the tree is a list of that literal's class holding the one
  // token, as "ID(a)" shows; in "a b" the second token is left unused, so no tree comes back.
  auto yup = testing::MakeYup(testing::kTinyLexical, "G\n 'ID\n@\n");
  auto one = yup->Lex("a");
  auto tree = yup->Parse(*one);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Dump(*tree), "ID(a)");
  auto two = yup->Lex("a b");
  EXPECT_EQ(yup->Parse(*two), nullptr);
}

TEST(Parser, RepetitionOfEmptyMatchesRunsToTheMaximumCount) {
  // The repeated option matches nothing on an empty list and so never fails; the repetition must
  // still stop, after exactly kUnbounded rounds, each adding one empty option list.
  auto yup = testing::MakeYup(testing::kTinyLexical, "G\n S\n  {}\n   []\n    'ID\n@\n");
  auto tokens = yup->Lex("");
  auto tree = yup->Parse(*tokens);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->Count(), 1u);
  EXPECT_EQ(tree->List(0)->Count(), size_t(kUnbounded));
}

TEST(Parser, UnlinkedLiteralNeverMatches) {
  // 'nothing names no lexical rule, so the option around it never matches and yields "_()"; the
  // grammar records this as exactly one fault.
  auto yup = testing::MakeYup(testing::kTinyLexical, "G\n S\n  []\n   'nothing\n  'ID\n@\n");
  auto tokens = yup->Lex("a");
  auto tree = yup->Parse(*tokens);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Dump(*tree), "S(_() a)");
  EXPECT_EQ(yup->Faults().size(), 1u);
}

// Wraps inner in depth copies of open and close: depth 2 with "(", "a", ")" gives "((a))".
std::string Nested(size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string text;
  for (size_t i = 0; i < depth; ++i)
    text += open;
  text += inner;
  for (size_t i = 0; i < depth; ++i)
    text += close;
  return text;
}

// Measures depth with an explicit stack, so the very deep trees of the nesting tests do not
// exhaust the native stack here either; the root counts as 1, and only entries with a non-null
// List are descended.
size_t TreeDepth(const TResultList& root) {
  std::vector<std::pair<const TResultList*, size_t>> pending{{&root, 1}};
  size_t deepest = 0;
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (size_t i = 0; i < node->Count(); ++i) {
      if (node->List(i)) pending.push_back({node->List(i), depth + 1});
    }
  }
  return deepest;
}

TEST(Parser, DeepNestingParsesWithoutNativeRecursion) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  for (const char* open : {"(", "f("}) {
    SCOPED_TRACE(open);
    auto tokens = yup->Lex(Nested(10000, open, "a", ")") + ";");
    auto tree = yup->Parse(*tokens);
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tokens->TooDeep);
    // Each parenthesis adds Sum, Paren and Expr levels, as the dump of "(a = b);" shows, so 10000
    // of them give more than 30000.
    EXPECT_GT(TreeDepth(*tree), 3 * 10000u);
  }
}

TEST(Parser, NestingBeyondTheLimitIsReportedNotCrashed) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  // A third of kMaxParseDepth parentheses, at three rule levels each, reaches the limit; the parse
  // must then fail with TooDeep set instead of overflowing the stack.
  const size_t depth = kMaxParseDepth / 3;
  auto tokens = yup->Lex(Nested(depth, "(", "a", ")") + ";");
  EXPECT_EQ(yup->Parse(*tokens), nullptr);
  EXPECT_TRUE(tokens->TooDeep);
  // Tokens were accepted before the limit was hit, so LastPos is set.
  ASSERT_TRUE(tokens->LastPos.has_value());
  // A later parse of the same list starts afresh.
  auto fine = yup->Lex("(a);");
  EXPECT_NE(yup->Parse(*fine), nullptr);
  EXPECT_FALSE(fine->TooDeep);
}

TEST(Parser, LongFlatExpressionParses) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  std::string text = "x = a";
  for (int i = 0; i < 50000; ++i)
    text += "+a";
  text += ";";
  auto tokens = yup->Lex(text);
  // 3 tokens for "x = a", 2 for each of the 50000 "+a" and 1 for ";" make 100004.
  ASSERT_EQ(tokens->Count(), 100004u);
  auto tree = yup->Parse(*tokens);
  ASSERT_NE(tree, nullptr);
  // Prog's repetition, its first Stmt, that Stmt's Expr, and the Expr's second entry, the Sum.
  const TResultList* sum = tree->List(0)->List(0)->List(0)->List(1);
  EXPECT_STREQ(sum->ClassName(), "Sum");
  // The Sum's repetition holds each "+" and each "a" as its own entry: 2 × 50000 = 100000.
  EXPECT_EQ(sum->List(1)->Count(), 100000u);
}

}  // namespace
}  // namespace pelka::grammar
