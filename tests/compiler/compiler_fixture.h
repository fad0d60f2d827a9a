#pragma once

#include <memory>
#include <string>

#include "compiler/front_end.h"
#include "grammar/lex_list.h"
#include "grammar/result_list.h"
#include "grammar/rule_node.h"

namespace pelka::compiler::testing {

// One grammar component for a whole test program: building it is the slow part.
inline grammar::TYup& Language() {
  static std::unique_ptr<grammar::TYup> yup = MakeLanguageGrammar();
  return *yup;
}

// "Kind:text" for each token, blank-separated.
inline std::string TokenKinds(const grammar::TLexList& tokens) {
  std::string out;
  for (const grammar::TLexElem& token : tokens.Items()) {
    if (!out.empty()) out += ' ';
    out += token.Rule->Name + ":" + std::string(token.Text());
  }
  return out;
}

// A syntax tree in short: class names without "G_", groups (G_Err) in brackets, tokens as text.
inline std::string Shape(const grammar::TResultList& node) {
  const std::string name = node.ClassName();
  const bool group = name == "G_Err";
  std::string out = group ? "[" : (name.rfind("G_", 0) == 0 ? name.substr(2) : name) + "(";
  for (size_t i = 0; i < node.Count(); ++i) {
    if (i > 0) out += ' ';
    out += node.List(i) ? Shape(*node.List(i)) : node.TokenText(i);
  }
  out += group ? "]" : ")";
  return out;
}

}  // namespace pelka::compiler::testing
