// The lexer remembers long repetitions to stay linear; it must cut every text exactly as a lexer
// that runs each repetition out would, the repetition limit of 123456 included.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "grammar/grammar_fixture.h"
#include "grammar/reference_lexer.h"
#include "grammar/yup.h"

namespace pelka::grammar {
namespace {

using testing::PlainToken;

// Most rules here end in long repetitions: line and block comments, quoted strings with escapes,
// and words. Z repeats an optional item, so its repetition can go on without consuming anything.
constexpr char kScanning[] =
    "Scan\n"
    " '/\n '*\n ';\n"
    " COMM\n  |\n   com1\n    '//\n    {}\n     -\n      $20\n      $ff\n"
    "   com2\n    '/*\n    {}\n     |\n      -\n       $01\n       $29\n      -\n       $2b\n"
    "       $ff\n      nonend\n       '*\n       |\n        -\n         $01\n         $2e\n"
    "        -\n         $30\n         $ff\n    '*/\n"
    " STR\n  '\"\n  {}\n   |\n    esc\n     '\\\n     -\n      $20\n      $ff\n"
    "    -\n     $20\n     $21\n    -\n     $23\n     $5b\n    -\n     $5d\n     $ff\n  '\"\n"
    " W\n  -\n   'a\n   'z\n  {}\n   -\n    'a\n    'z\n"
    " Z\n  {}\n   []\n    'q\n  'z\n"
    "@\n";

// Keeps only rule, start and end of each token, so the comparison covers nothing else.
std::vector<PlainToken> Tokens(const TLexList& list) {
  std::vector<PlainToken> out;
  for (const TLexElem& token : list.Items())
    out.push_back({token.Rule, token.StartPos, token.EndPos});
  return out;
}

// The reference lexer gets the source the list kept and the same built tree. Counts are compared
// first, then each token in turn, and the first mismatch stops the test.
void ExpectSameAsReference(TYup& yup, const std::string& text) {
  auto list = yup.Lex(text);
  testing::ReferenceLexer reference(list->Source());
  const std::vector<PlainToken> expected = reference.Run(*yup.LexTree());
  const std::vector<PlainToken> got = Tokens(*list);
  ASSERT_EQ(got.size(), expected.size()) << text.substr(0, 200);
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(got[i], expected[i]) << "token " << i;
}

// The pieces open and close comments and strings in random order. The fixed seed makes every run
// lex the same 1500 texts of 1 to 300 pieces.
TEST(LexerEquivalence, RandomTextsFullOfOpenersAndQuotes) {
  auto yup = testing::MakeYup(kScanning, "G\n@\n");
  const char* pieces[] = {"/*", "*/", "*", "/", "\"", "\\",   "a",  "b", " ",
                          "\n", "//", "q", "z", ";",  "\x81", "**", "\t"};
  std::mt19937 random(31337);
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    const size_t count = 1 + random() % 300;
    for (size_t i = 0; i < count; ++i)
      text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    ExpectSameAsReference(*yup, text);
  }
}

TEST(LexerEquivalence, RepetitionLimitHolds) {
  auto yup = testing::MakeYup(kScanning, "G\n@\n");
  // kUnbounded spaces fill the comment's repetition exactly to the limit and still give one COMM
  // token. One more space makes the comment fail.
  const std::string exactly = "/*" + std::string(kUnbounded, ' ') + "*/";
  const std::string over = "/*" + std::string(kUnbounded + 1, ' ') + "*/";
  auto fits = yup->Lex(exactly);
  ASSERT_EQ(fits->Count(), 1u);
  EXPECT_EQ((*fits)[0].Rule->Name, "COMM");
  ExpectSameAsReference(*yup, over);
  // Once COMM fails, no rule matches a space, so only the four single-character tokens remain.
  EXPECT_EQ(yup->Lex(over)->Count(), 4u);  // "/", "*", then "*", "/"
  // Two openers whose repetitions cross each other's limit, and a word longer than the limit.
  ExpectSameAsReference(*yup,
                        "/*" + std::string(130000, ' ') + "/*" + std::string(130000, ' ') + "*/");
  ExpectSameAsReference(*yup, std::string(kUnbounded + 10, 'a') + " ab");
}

}  // namespace
}  // namespace pelka::grammar
