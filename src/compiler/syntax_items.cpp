/*
 * Reads the items of a parsed node by index and raises the malformed-tree error whenever an item
 * is missing or of the other kind (a sub-node where a token was wanted, or the reverse), then
 * builds the name lists of VArgList and ResourceVal nodes from those checked reads.
 */
#include "compiler/syntax_items.h"

#include "compiler/messages.h"
#include "grammar/lex_list.h"
#include "platform/error.h"

namespace pelka::compiler {

const Node& SubNode(const Node& node, size_t i) {
  if (i >= node.Count() || !node.List(i)) throw platform::Error(kMsgMalformedTree);
  return *node.List(i);
}

std::string TokenAt(const Node& node, size_t i) {
  if (i >= node.Count() || !node.Token(i)) throw platform::Error(kMsgMalformedTree);
  return node.TokenText(i);
}

int32_t TokenPos(const Node& node, size_t i) {
  if (i >= node.Count() || !node.Token(i)) throw platform::Error(kMsgMalformedTree);
  return static_cast<int32_t>(node.Token(i)->StartPos);
}

// VArgList: 'SYMBOL {', 'SYMBOL}
std::vector<std::string> DeclaredNames(const Node& node) {
  std::vector<std::string> names;
  if (node.Count() == 0) return names;
  names.push_back(TokenAt(node, 0));
  const Node& more = SubNode(node, 1);
  // The group's items alternate ',' and a name, so names sit at odd indices: for "a, b, c" the
  // group holds ',', b, ',', c and i takes 1 and 3.
  for (size_t i = 1; i < more.Count(); i += 2)
    names.push_back(TokenAt(more, i));
  return names;
}

// ResourceVal: 'SYMBOL {'. 'SYMBOL}
std::string DottedName(const Node& node) {
  std::string dotted = TokenAt(node, 0);
  const Node& rest = SubNode(node, 1);
  // Each '.' token is appended too, so the name comes back as written.
  for (size_t i = 0; i < rest.Count(); ++i)
    dotted += TokenAt(rest, i);
  return dotted;
}

}  // namespace pelka::compiler
