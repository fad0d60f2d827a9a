/*
 * Turns the lexical and syntax grammar texts into rule trees on the first Lex or Parse, then lexes
 * and parses with them. The lexical tree is built, linked and given its first sets before the
 * syntax builder runs, because that builder receives it. Each fault is collected and is also
 * passed to the fault handler if one is set.
 */
#include "grammar/yup.h"

#include "grammar/grammar_builder.h"
#include "grammar/lexer.h"
#include "grammar/messages.h"
#include "grammar/parser.h"

namespace pelka::grammar {

TYup::TYup() = default;
TYup::~TYup() = default;

void TYup::ReportFault(const std::string& message) {
  std::string text = std::string(kBugFound) + message;
  faults_.push_back(text);
  if (on_fault_) on_fault_(text);
}

void TYup::Build() {
  auto report = [this](const std::string& message) { ReportFault(message); };

  TreeBuilder lexical{lex_node_, nullptr, nullptr, report};
  std::unique_ptr<TRuleNode> lex_tree = lexical.Build();
  LinkTree(*lex_tree);
  ComputeFirstSets(*lex_tree);

  TreeBuilder syntax{gram_node_, lex_tree.get(), &on_create_list_, report};
  std::unique_ptr<TRuleNode> gram_tree = syntax.Build();
  LinkTree(*gram_tree);

  token_kinds_.clear();
  for (const auto& rule : lex_tree->Children) {
    // Token kinds are the depth-1 lexical rules that come before the one named *Stop; if there is
    // no such rule, they are all token kinds.
    if (rule->Name == "*Stop") break;
    token_kinds_.push_back(rule.get());
  }
  lex_tree_ = std::move(lex_tree);
  gram_tree_ = std::move(gram_tree);
  built_ = true;
}

std::unique_ptr<TLexList> TYup::Lex(std::string_view text) {
  if (!built_) Build();
  // When there is no NUL, npos keeps the whole text.
  const size_t nul = text.find('\0');
  auto tokens = std::make_unique<TLexList>(text.substr(0, nul));
  LexInto(token_kinds_, *tokens);
  return tokens;
}

std::unique_ptr<TResultList> TYup::Parse(TLexList& tokens) {
  if (!built_) Build();
  Parser parser(*gram_tree_, tokens);
  return parser.Run();
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one break, and a break at the very end adds no empty last line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace pelka::grammar
