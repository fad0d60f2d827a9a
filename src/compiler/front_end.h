#pragma once

#include <memory>
#include <string_view>

#include "grammar/lex_list.h"
#include "grammar/result_list.h"
#include "grammar/yup.h"

namespace pelka::compiler {

// A grammar component holding the language's two grammar texts and the syntax-node handler.
std::unique_ptr<grammar::TYup> MakeLanguageGrammar();

// A class source cut into tokens and parsed. The tree points into the tokens; it goes first.
struct ParsedClass {
  std::unique_ptr<grammar::TLexList> tokens;
  std::unique_ptr<grammar::TResultList> tree;  // nullptr: a syntax error

  // Where a source that does not parse goes wrong: the start of the token after the furthest one
  // the search accepted, or the end of that token when the text ends there; 0 when no token was
  // accepted.
  size_t SyntaxErrorPos() const;
};

// Lexes a class source, drops its comment tokens and parses the rest.
ParsedClass ParseClassSource(grammar::TYup& yup, std::string_view source);

}  // namespace pelka::compiler
