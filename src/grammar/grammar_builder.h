#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grammar/rule_node.h"

namespace pelka::grammar {

struct TResListGetter;

// Turns a grammar text into a rule tree. A lexical tree gets first sets; a syntax tree links its
// literals to the rules of lex_tree and gets a prototype for every node from on_create_list.
class TreeBuilder {
 public:
  // lex_tree is nullptr while building the lexical tree itself.
  TreeBuilder(const std::vector<std::string>& lines, const TRuleNode* lex_tree,
              const std::function<void(TResListGetter&)>* on_create_list,
              std::function<void(const std::string&)> report)
      : lines(lines),
        lex_tree(lex_tree),
        on_create_list(on_create_list),
        report(std::move(report)) {}

  std::unique_ptr<TRuleNode> Build();

 private:
  const std::vector<std::string>& lines;
  const TRuleNode* lex_tree;
  const std::function<void(TResListGetter&)>* on_create_list;
  std::function<void(const std::string&)> report;

  std::unique_ptr<TRuleNode> BuildNode(size_t& index);
  void ReadRange(TRuleNode& node, size_t index, size_t depth);
  bool lexical() const { return lex_tree == nullptr; }
  uint32_t next_id_ = 0;
};

// Resolves references to the depth-1 rules; an unresolved reference becomes a group of its own
// children matched once.
void LinkTree(TRuleNode& root);

// Fills the first sets of a lexical tree until nothing more can be added.
void ComputeFirstSets(TRuleNode& root);

}  // namespace pelka::grammar
