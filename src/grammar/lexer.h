#pragma once

#include <vector>

#include "grammar/lex_list.h"
#include "grammar/rule_node.h"

namespace pelka::grammar {

// Cuts the list's source text into tokens of the given kinds (the depth-1 lexical rules before
// "*Stop"), in one pass: at each byte the longest match wins, the earliest kind among equals; a
// byte where nothing matches is skipped.
void LexInto(const std::vector<const TRuleNode*>& kinds, TLexList& out);

}  // namespace pelka::grammar
