/*
 * Builds the parser from the language's grammar texts, lexes and parses a class source, and places
 * a syntax error after the furthest token accepted.
 */
#include "compiler/front_end.h"

#include "compiler/language_grammar.h"
#include "compiler/syntax_nodes.h"

namespace pelka::compiler {

std::unique_ptr<grammar::TYup> MakeLanguageGrammar() {
  auto yup = std::make_unique<grammar::TYup>();
  yup->SetLexNode(grammar::SplitLines(kLexicalGrammar));
  yup->SetGramNode(grammar::SplitLines(kSyntaxGrammar));
  yup->SetOnCreateList(CreateSyntaxNode);
  return yup;
}

size_t ParsedClass::SyntaxErrorPos() const {
  if (!tokens || !tokens->FurthestToken) return 0;
  const size_t furthest = *tokens->FurthestToken;
  // With five tokens and furthest 2, the error is token 3's start. With furthest 4, it is token
  // 4's end.
  if (furthest + 1 < tokens->Count()) return (*tokens)[furthest + 1].StartPos;
  return (*tokens)[furthest].EndPos;
}

ParsedClass ParseClassSource(grammar::TYup& yup, std::string_view source) {
  ParsedClass parsed;
  parsed.tokens = yup.Lex(source);
  parsed.tokens->RemoveKind("COMM");
  parsed.tree = yup.Parse(*parsed.tokens);
  return parsed;
}

}  // namespace pelka::compiler
