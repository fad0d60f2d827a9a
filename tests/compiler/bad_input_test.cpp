// Class sources are user data: any bytes lex and parse without a crash, a hang or a deep native
// stack, and a source that does not parse says where.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "compiler/compiler_fixture.h"
#include "grammar/parser.h"
#include "grammar/reference_lexer.h"
#include "grammar/reference_parser.h"

namespace pelka::compiler {
namespace {

using testing::Language;
using testing::Shape;

// Covers natives, functions, a constructor, locals, non-ASCII bytes and an escaped quote in a
// string, both comment styles, for-in, `is`, unary minus and nested calls. It is the base for the
// fuzzing tests below.
constexpr char kClassSource[] =
    "extends classes.lang.Object;\n"
    "// A walking character.\n"
    "native _n_draw;\n"
    "function move(dx, dy) {\n"
    "  var nx, ny;\n"
    "  nx = x + dx * speed; ny = y + dy * speed;\n"
    "  if (nx < 0 || nx >= 560) return 0; else x = nx;\n"
    "  if (!(ny < 0) && ny < 384) y = ny;\n"
    "  return 1;\n"
    "}\n"
    "constructor create(px, py) {\n"
    "  x = px; y = py; speed = 1.5; name = \"\x95\xe0\x82\xad\\\"\";\n"
    "  items = new classes.lang.Array();\n"
    "}\n"
    "/* main body */\n"
    "while (1) {\n"
    "  for (i in items) i.update(this, getkey(0) - 1);\n"
    "  if (a is classes.scr.Sprite) a.show(x, y, -1); else { x += 1; y -= 1; }\n"
    "  process.wait(sub(max(1, min(x, 2)), 3));\n"
    "}\n";

// Checks what must hold for any text: tokens in order inside the text, and a failed parse
// pointing at the start of a token.
void ExpectSound(const std::string& source) {
  ParsedClass parsed = ParseClassSource(Language(), source);
  const grammar::TLexList& tokens = *parsed.tokens;
  // The lexed source can be shorter than the input, because a NUL byte ends it.
  const size_t size = tokens.Source().size();
  EXPECT_LE(size, source.size());
  size_t previous_end = 0;
  for (const grammar::TLexElem& token : tokens.Items()) {
    // Tokens must be non-empty, non-overlapping, in order, and inside the lexed source.
    ASSERT_LE(previous_end, token.StartPos);
    ASSERT_LT(token.StartPos, token.EndPos);
    ASSERT_LE(token.EndPos, size);
    previous_end = token.EndPos;
  }
  // A failed parse that records a position must record the start of some token.
  if (!parsed.tree && tokens.LastPos) {
    bool at_token = false;
    for (const grammar::TLexElem& token : tokens.Items())
      at_token |= token.StartPos == *tokens.LastPos;
    EXPECT_TRUE(at_token);
  }
}

TEST(BadInput, SampleClassParses) {
  ParsedClass parsed = ParseClassSource(Language(), kClassSource);
  ASSERT_NE(parsed.tree, nullptr);
  EXPECT_EQ(parsed.tree->List(1)->Count(), 3u);  // native, function, constructor
  EXPECT_EQ(parsed.tree->List(2)->Count(), 1u);  // the while loop
}

TEST(BadInput, RandomBytes) {
  std::mt19937 random(4242);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 199, so empty sources are included.
    std::string text(random() % 200, '\0');
    for (char& c : text)
      c = char(random() % 4 == 0 ? "(){};=.\"/*\\"[random() % 11] : random());
    ExpectSound(text);
  }
}

TEST(BadInput, NulEndsTheSource) {
  std::string text = "x = 1;";
  text += '\0';
  text += "this is not parsed (((";
  ParsedClass parsed = ParseClassSource(Language(), text);
  EXPECT_NE(parsed.tree, nullptr);
  // Nothing after the NUL reaches the lexer.
  EXPECT_EQ(parsed.tokens->Source(), "x = 1;");
}

TEST(BadInput, UnterminatedStringsAndComments) {
  const char* endings[] = {"x = \"never closed;",
                           "x = 1; /* never closed",
                           "x = \"a\\",
                           "x = \"\x82",
                           "/*",
                           "\"",
                           "x = 1; //"};
  for (const char* ending : endings) {
    SCOPED_TRACE(ending);
    ExpectSound(std::string(kClassSource) + ending);
  }
  // A string that runs to the end is no string: its bytes are lexed as other tokens.
  ParsedClass open = ParseClassSource(Language(), "x = \"a b");
  EXPECT_EQ(open.tree, nullptr);
  // Each token prints as its kind, then a colon and its text when that differs from the kind.
  EXPECT_EQ(testing::TokenKinds(*open.tokens), "SYMBOL:x =:= SYMBOL:a SYMBOL:b");
}

TEST(BadInput, LongExpressionParses) {
  std::string text = "x = a";
  for (int i = 0; i < 50000; ++i)
    text += " + a";
  text += ";";
  ParsedClass parsed = ParseClassSource(Language(), text);
  // "x = a" gives 3 tokens, each " + a" gives 2, and ";" gives 1: 3 + 100000 + 1 = 100004.
  ASSERT_EQ(parsed.tokens->Count(), 100004u);
  EXPECT_NE(parsed.tree, nullptr);
}

std::string NestedExpression(const std::string& open, int depth) {
  std::string text = "x = ";
  for (int i = 0; i < depth; ++i)
    text += open;
  // Each opener is closed by one ')': for "f(" and "a.b(1, " that closes the call, so the result
  // is well formed.
  return text + "1" + std::string(depth, ')');
}

TEST(BadInput, DeepNestingParses) {
  EXPECT_NE(ParseClassSource(Language(), NestedExpression("(", 10000) + ";").tree, nullptr);
  EXPECT_NE(ParseClassSource(Language(), NestedExpression("f(", 10000) + ";").tree, nullptr);
  EXPECT_NE(ParseClassSource(Language(), NestedExpression("a.b(1, ", 3000) + ";").tree, nullptr);
  // One token short: rejected, with a position.
  ParsedClass broken = ParseClassSource(Language(), NestedExpression("(", 10000));
  EXPECT_EQ(broken.tree, nullptr);
  EXPECT_TRUE(broken.tokens->LastPos.has_value());
  EXPECT_FALSE(broken.tokens->TooDeep);
}

TEST(BadInput, NestingBeyondTheParserLimitIsRejected) {
  // A depth of kMaxParseDepth / 8 parentheses is expected to reach the parser's limit, which is
  // reported by TooDeep rather than by a plain failure.
  const size_t depth = grammar::kMaxParseDepth / 8;
  std::string text = "x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";";
  ParsedClass parsed = ParseClassSource(Language(), text);
  EXPECT_EQ(parsed.tree, nullptr);
  EXPECT_TRUE(parsed.tokens->TooDeep);
}

// Mutated copies of a class, cut and parsed by the engine and by a plain lexer and backtracking
// parser: the same tokens, verdict, tree and error position every time.
TEST(BadInput, MutatedClassSourcesMatchAPlainParser) {
  const std::string source = kClassSource;
  const char* pieces[] = {"(",
                          ")",
                          "{",
                          "}",
                          ";",
                          "=",
                          ".",
                          ",",
                          "\"",
                          "/*",
                          "*/",
                          "//",
                          "\n",
                          "if",
                          "else",
                          "var ",
                          "function f() {",
                          "x",
                          "1",
                          "\x82"};
  std::mt19937 random(2718);
  for (int round = 0; round < 400; ++round) {
    std::string text = source;
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits; ++e) {
      // `at` may equal the size, so inserts can land at the very end.
      const size_t at = random() % (text.size() + 1);
      switch (random() % 4) {
        case 0:
          // An erase that runs past the end is cut short by std::string.
          text.erase(at, 1 + random() % 6);
          break;
        case 1:
          text.insert(at, pieces[random() % (sizeof pieces / sizeof *pieces)]);
          break;
        case 2:
          if (at < text.size()) text[at] = char(random());
          break;
        default: {
          // The source is hundreds of bytes and at most 4 erases of 6 bytes each are made, so the
          // text is never empty here.
          const size_t from = random() % text.size();
          text.insert(at, text.substr(from, 1 + random() % 30));
          break;
        }
      }
    }
    SCOPED_TRACE(text);
    ExpectSound(text);
    ParsedClass fast = ParseClassSource(Language(), text);
    // The engine's lexer runs on its own so that its token list can be compared with the reference
    // lexer over the same, possibly NUL-cut, source.
    auto tokens = Language().Lex(text);
    grammar::testing::ReferenceLexer plain_lexer(tokens->Source());
    const auto plain_tokens = plain_lexer.Run(*Language().LexTree());
    ASSERT_EQ(plain_tokens.size(), tokens->Count());
    for (size_t i = 0; i < plain_tokens.size(); ++i) {
      ASSERT_EQ(plain_tokens[i],
                (grammar::testing::PlainToken{(*tokens)[i].Rule, (*tokens)[i].StartPos,
                                              (*tokens)[i].EndPos}));
    }
    // The reference parser takes the token list as given, so comment tokens are removed first.
    tokens->RemoveKind("COMM");
    grammar::testing::ReferenceParser plain(*Language().GramTree(), *tokens);
    auto tree = plain.Run();
    ASSERT_EQ(fast.tree != nullptr, tree != nullptr);
    if (tree) {
      EXPECT_EQ(Shape(*fast.tree), Shape(*tree));
    }
    // Both parsers must record the same error position, or agree that there is none.
    EXPECT_EQ(fast.tokens->LastPos, tokens->LastPos);
  }
}

}  // namespace
}  // namespace pelka::compiler
