/*
 * Maps each rule name of the syntax grammar to a function making a node of that rule's class,
 * built from the node list, and reads a node's kind back from its class.
 */
#include "compiler/syntax_nodes.h"

#include <string>
#include <unordered_map>

namespace pelka::compiler {
namespace {

using Factory = std::unique_ptr<grammar::TResultList> (*)();

template <class Node>
std::unique_ptr<grammar::TResultList> Make() {
  return std::make_unique<Node>();
}

const std::unordered_map<std::string, Factory>& Factories() {
  // Built once on first use and shared by every later call.
  static const std::unordered_map<std::string, Factory> factories = {
#define SYNTAX_NODE(node_class, rule, generation) {rule, &Make<node_class>},
#include "compiler/syntax_node_list.h"
#undef SYNTAX_NODE
      // A comment keeps its token in a plain node, which emits nothing.
      {"Comment", &Make<TResList>},
  };
  return factories;
}

}  // namespace

SyntaxKind KindOf(const grammar::TResultList& node) {
  // A node whose class is outside the TResList family counts as G_Err.
  const auto* own = dynamic_cast<const TResList*>(&node);
  return own ? own->Kind() : SyntaxKind::G_Err;
}

void CreateSyntaxNode(grammar::TResListGetter& p) {
  const auto& factories = Factories();
  auto found = factories.find(p.Name);
  p.Instance = found != factories.end() ? found->second() : Make<G_Err>();
}

}  // namespace pelka::compiler
