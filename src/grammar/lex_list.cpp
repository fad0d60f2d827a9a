/*
 * Builds and prunes the token list; each appended token records its kind and byte range against
 * the list's own copy of the source.
 */
#include "grammar/lex_list.h"

#include <algorithm>

#include "grammar/rule_node.h"

namespace pelka::grammar {

void TLexList::Append(const TRuleNode* rule, size_t start, size_t end) {
  // Every token points at the same source copy, so Text() stays valid while the list lives.
  items_.push_back(TLexElem{rule, start, end, source_.data()});
}

void TLexList::RemoveKind(std::string_view rule_name) {
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [&](const TLexElem& token) { return token.Rule->Name == rule_name; }),
               items_.end());
}

}  // namespace pelka::grammar
