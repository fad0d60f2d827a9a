// The language's grammar texts: carried exactly as the language defines them, and well formed.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/compiler_fixture.h"
#include "compiler/language_grammar.h"

namespace pelka::compiler {
namespace {

using testing::Language;

// language_grammar.txt holds the two texts as the language's definition writes them, the lexical
// one first; each of ours must equal its part byte for byte.
TEST(LanguageGrammar, TextsEqualTheDefinition) {
  std::ifstream file(PELKA_SOURCE_DIR "/tests/compiler/language_grammar.txt", std::ios::binary);
  ASSERT_TRUE(file.good());
  std::stringstream content;
  content << file.rdbuf();
  const std::string text = content.str();
  const size_t split = text.find("\n@\n");
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(std::string(kLexicalGrammar), text.substr(0, split + 3));
  EXPECT_EQ(std::string(kSyntaxGrammar), text.substr(split + 3));
  EXPECT_EQ(std::string(kLexicalGrammar).rfind("Lexical\n", 0), 0u);
  EXPECT_EQ(std::string(kSyntaxGrammar).rfind("Grammar\n", 0), 0u);
}

TEST(LanguageGrammar, BuildsWithoutFaults) {
  auto yup = MakeLanguageGrammar();
  yup->Lex("");
  EXPECT_TRUE(yup->Faults().empty());
  ASSERT_NE(yup->GramTree(), nullptr);
  EXPECT_EQ(yup->GramTree()->Children[0]->Name, "Program");
}

TEST(LanguageGrammar, TokenKindsInOrderUpToStop) {
  Language().Lex("");
  std::vector<std::string> kinds;
  for (const auto& rule : Language().LexTree()->Children) {
    if (rule->Name == "*Stop") break;
    kinds.push_back(rule->Name);
  }
  const std::vector<std::string> expected = {
      "while",    "if",          "is",         "in",      "else",   "null", "for",    "fork",
      "function", "constructor", "destructor", "extends", "native", "new",  "return", "var",
      "++",       "--",          "+=",         "-=",      "*=",     "/=",   "%=",     "!=",
      "==",       ">=",          "<=",         "||",      "&&",     ">",    "<",      ";",
      "=",        "|",           "&",          "+",       "-",      "*",    "/",      "%",
      "!",        "(",           ")",          ".",       ",",      "{",    "}",      "COMM",
      "NUM",      "STRING",      "SYMBOL"};
  EXPECT_EQ(kinds, expected);
}

}  // namespace
}  // namespace pelka::compiler
