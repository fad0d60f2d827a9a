#pragma once

#include <memory>

#include "compiler/generate.h"
#include "grammar/result_list.h"

namespace pelka::compiler {

// The node classes as values, one for each line of syntax_node_list.h and one for G_Err, for a walk
// that dispatches on a node's class without generating code (the source lint). A comment's plain
// TResList is Comment.
enum class SyntaxKind {
#define SYNTAX_NODE(node_class, rule, generation) node_class,
#include "compiler/syntax_node_list.h"
#undef SYNTAX_NODE
  G_Err,
  Comment,
};

// Base of the syntax-tree node classes. Each class stands for one rule of the syntax grammar;
// G_Err stands for groups and literal lines.
class TResList : public grammar::TResultList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<TResList>();
  }
  const char* ClassName() const override { return "TResList"; }
  // Emits the node's code through the generation of its family (generate.h); returns the
  // argument count for G_ArgList, 0 otherwise. A comment node emits nothing.
  virtual int Generate(TContext& context) const { return 0; }
  virtual SyntaxKind Kind() const { return SyntaxKind::Comment; }
};

// The shape every node class shares: a fresh instance of its own class, its own name, its
// generation through one function of generate.h, and its kind.
#define PELKA_SYNTAX_NODE_CLASS(node_class, generation)                                   \
  class node_class : public TResList {                                                    \
   public:                                                                                \
    std::unique_ptr<grammar::TResultList> NewInstance() const override {                  \
      return std::make_unique<node_class>();                                              \
    }                                                                                     \
    const char* ClassName() const override { return #node_class; }                        \
    int Generate(TContext& context) const override { return generation(*this, context); } \
    SyntaxKind Kind() const override { return SyntaxKind::node_class; }                   \
  };

#define SYNTAX_NODE(node_class, rule, generation) PELKA_SYNTAX_NODE_CLASS(node_class, generation)
#include "compiler/syntax_node_list.h"
#undef SYNTAX_NODE

// Groups and literal lines, and every name the grammar uses that has no class of its own.
PELKA_SYNTAX_NODE_CLASS(G_Err, GenerateErr)

#undef PELKA_SYNTAX_NODE_CLASS

// The kind of a node's class. A node the language grammar does not make counts as G_Err, a group
// of items.
SyntaxKind KindOf(const grammar::TResultList& node);

// The OnCreateList handler of the language grammar: "G_" and the rule name for each rule that has
// a class, TResList for "Comment", G_Err for every other name.
void CreateSyntaxNode(grammar::TResListGetter& p);

}  // namespace pelka::compiler
