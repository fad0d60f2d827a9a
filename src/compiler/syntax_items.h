#pragma once
// Items of a syntax-tree node as the parser built them, read by the production of the node's rule
// (syntax_node_list.h): the code generator and the source lint read the tree through these. A
// tree of another shape is a fault of the caller: these raise an error instead of reading past it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "grammar/result_list.h"

namespace pelka::compiler {

using Node = grammar::TResultList;

const Node& SubNode(const Node& node, size_t i);
std::string TokenAt(const Node& node, size_t i);
// The source offset at which token item i starts.
int32_t TokenPos(const Node& node, size_t i);
// The names of a G_VArgList: the first name token, then every name of its group.
std::vector<std::string> DeclaredNames(const Node& node);
// The dotted name of a G_ResourceVal ("classes.game.Char"), as written.
std::string DottedName(const Node& node);

}  // namespace pelka::compiler
