#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "grammar/lex_list.h"
#include "grammar/result_list.h"
#include "grammar/rule_node.h"

namespace pelka::grammar {

// Raised when a grammar cannot be built at all ("No onCreateList Assigned").
class GrammarError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The hook that supplies the result-object class of each syntax node.
using TCrLst = std::function<void(TResListGetter& p)>;

// Receives each grammar fault found while building, as the full text shown to the user
// ("バグ発生:" and the message, CP932).
using FaultHandler = std::function<void(const std::string& text)>;

// The grammar component: a lexical and a syntax grammar written as indented text, turned into
// rule trees on the first Lex, and the lexer and parser that interpret them.
class TYup {
 public:
  TYup();
  ~TYup();
  TYup(const TYup&) = delete;
  TYup& operator=(const TYup&) = delete;

  const std::vector<std::string>& LexNode() const { return lex_node_; }
  void SetLexNode(std::vector<std::string> lines) { lex_node_ = std::move(lines); }
  const std::vector<std::string>& GramNode() const { return gram_node_; }
  void SetGramNode(std::vector<std::string> lines) { gram_node_ = std::move(lines); }
  void SetOnCreateList(TCrLst handler) { on_create_list_ = std::move(handler); }
  void SetOnFault(FaultHandler handler) { on_fault_ = std::move(handler); }

  // Cuts text (up to its first NUL byte) into tokens. The first call builds the grammar trees;
  // later calls reuse them.
  std::unique_ptr<TLexList> Lex(std::string_view text);
  // Matches the whole token list against the syntax grammar; nullptr when it does not parse
  // (tokens.LastPos then tells where the search last accepted a token).
  std::unique_ptr<TResultList> Parse(TLexList& tokens);

  // The built trees (nullptr before the first Lex), and every fault text reported so far.
  const TRuleNode* LexTree() const { return lex_tree_.get(); }
  const TRuleNode* GramTree() const { return gram_tree_.get(); }
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  void Build();
  void ReportFault(const std::string& message);

  std::vector<std::string> lex_node_;
  std::vector<std::string> gram_node_;
  TCrLst on_create_list_;
  FaultHandler on_fault_;
  std::vector<std::string> faults_;
  std::unique_ptr<TRuleNode> lex_tree_;
  std::unique_ptr<TRuleNode> gram_tree_;
  std::vector<const TRuleNode*> token_kinds_;
  bool built_ = false;
};

// Splits a text into lines at CR LF, LF or CR, as grammar texts are kept.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace pelka::grammar
