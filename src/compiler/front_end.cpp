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

ParsedClass ParseClassSource(grammar::TYup& yup, std::string_view source) {
  ParsedClass parsed;
  parsed.tokens = yup.Lex(source);
  parsed.tokens->RemoveKind("COMM");
  parsed.tree = yup.Parse(*parsed.tokens);
  return parsed;
}

}  // namespace pelka::compiler
