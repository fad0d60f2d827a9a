// The parser remembers earlier attempts to stay linear; these tests hold it to exactly what a
// plain backtracking parser gives: the same trees and classes, Cursor and LastPos.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "grammar/grammar_fixture.h"
#include "grammar/reference_parser.h"
#include "grammar/yup.h"

namespace pelka::grammar {
namespace {

using testing::Dump;
using testing::ReferenceParser;

struct Outcome {
  std::string tree;
  size_t cursor;
  long last_pos;
};

Outcome Summary(const std::unique_ptr<TResultList>& tree, const TLexList& tokens) {
  return {tree ? Dump(*tree, &tokens) : std::string("none"), tokens.Cursor,
          tokens.LastPos ? long(*tokens.LastPos) : -1L};
}

void ExpectSameAsReference(TYup& yup, const std::string& text) {
  SCOPED_TRACE(text);
  auto tokens = yup.Lex(text);
  const Outcome fast = Summary(yup.Parse(*tokens), *tokens);
  auto again = yup.Lex(text);
  ReferenceParser reference(*yup.GramTree(), *again);
  const Outcome plain = Summary(reference.Run(), *again);
  EXPECT_EQ(fast.tree, plain.tree);
  EXPECT_EQ(fast.last_pos, plain.last_pos);
  if (fast.tree != "none") {
    EXPECT_EQ(fast.cursor, plain.cursor);
  }
}

TEST(ParserEquivalence, NestedCallsAndParentheses) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  for (int depth = 0; depth <= 10; ++depth) {
    std::string call, paren;
    for (int i = 0; i < depth; ++i) {
      call += "f(";
      paren += "(";
    }
    call += "x";
    paren += "x = y";
    for (int i = 0; i < depth; ++i) {
      call += ")";
      paren += ")";
    }
    ExpectSameAsReference(*yup, call + ";");
    ExpectSameAsReference(*yup, "a = " + call + " + " + call + ";");
    ExpectSameAsReference(*yup, call + " = 1;");
    ExpectSameAsReference(*yup, paren + ";");
    ExpectSameAsReference(*yup, call);  // missing ";"
  }
}

TEST(ParserEquivalence, RandomTokenSequences) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  const char* words[] = {"a", "f", "1", "=", "+", "(", ")", ";", "f(", "g(a)"};
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = 1 + int(random() % 14);
    for (int i = 0; i < length; ++i) {
      text += words[random() % (sizeof words / sizeof *words)];
      text += ' ';
    }
    ExpectSameAsReference(*yup, text);
  }
}

// Programs many times longer than a block of remembered outcomes, whose blocks are dropped and
// reused as the search moves on, with edits anywhere that make it backtrack or fail late.
TEST(ParserEquivalence, RandomEditsOfLongPrograms) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  const char* statements[] = {"x = f(g(a) + 1) + (b);", "f(f(c)) = (d + e);", "h(1);",
                              "(a) + b + c;", "y = (z = 2);"};
  std::mt19937 random(4242);
  for (int round = 0; round < 150; ++round) {
    std::string text;
    const int count = 40 + int(random() % 40);
    for (int i = 0; i < count; ++i)
      text += statements[random() % (sizeof statements / sizeof *statements)];
    const int edits = int(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % text.size();
      text[at] = "()=+;af1 "[random() % 9];
    }
    ExpectSameAsReference(*yup, text);
  }
}

TEST(ParserEquivalence, RandomEditsOfValidPrograms) {
  auto yup = testing::MakeYup(testing::kTinyLexical, testing::kTinySyntax);
  const std::string program = "x = f(g(a) + 1) + (b); f(f(c)) = (d + e); h(1);";
  std::mt19937 random(777);
  for (int round = 0; round < 2000; ++round) {
    std::string text = program;
    const int edits = 1 + int(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text.erase(at, 1);
          break;
        case 1:
          text.insert(at, 1, "()=+;af"[random() % 7]);
          break;
        default:
          text[at] = "()=+;af1 "[random() % 9];
          break;
      }
      if (text.empty()) text = "a";
    }
    ExpectSameAsReference(*yup, text);
  }
}

// Grammars where one rule is reached again at the same token after other tokens were accepted,
// so the remembered outcome must restore LastPos as a new match would. In the last one the
// alternation A passes up what the optional rule E made of nothing, so A answered from memory
// must give E's object, not one of its own.
constexpr const char* kSharingGrammars[] = {
    "G\n |S\n  A\n  B\n A\n  X\n  'ID\n  'NUM\n B\n  X\n  'NUM\n X\n  'ID\n@\n",
    "G\n S\n  {}\n   |\n    A\n    B\n A\n  X\n  '=\n B\n  X\n  ';\n"
    " X\n  'ID\n  []\n   '+\n   X\n@\n",
    "G\n S\n  {}\n   |\n    P\n    Q\n    'NUM\n P\n  []\n   Q\n   '+\n  Q\n  '=\n"
    " Q\n  '(\n  {}\n   'ID\n  ')\n@\n",
    "G\n S\n  |\n   P\n   Q\n P\n  A\n  ';\n Q\n  A\n  'ID\n |A\n  E\n  'NUM\n []E\n  '+\n@\n",
};

TEST(ParserEquivalence, EveryShortInputOnGrammarsThatShareRules) {
  const char* words[] = {"a", "1", "=", "+", ";", "(", ")"};
  const size_t count = sizeof words / sizeof *words;
  for (const char* syntax : kSharingGrammars) {
    auto yup = testing::MakeYup(testing::kTinyLexical, syntax);
    for (size_t length = 0; length <= 4; ++length) {
      size_t combinations = 1;
      for (size_t i = 0; i < length; ++i)
        combinations *= count;
      for (size_t n = 0; n < combinations; ++n) {
        std::string text;
        for (size_t i = 0, rest = n; i < length; ++i, rest /= count) {
          text += words[rest % count];
          text += ' ';
        }
        ExpectSameAsReference(*yup, text);
      }
    }
  }
}

}  // namespace
}  // namespace pelka::grammar
