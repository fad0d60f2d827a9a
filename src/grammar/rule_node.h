#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grammar/first_set.h"
#include "grammar/result_list.h"

namespace pelka::grammar {

enum class TRuleKind { Sequence, Alternation, Literal, Range, Reference };

// 123456 stands for an unbounded repetition count.
constexpr int32_t kUnbounded = 123456;

// One line of a grammar text.
struct TRuleNode {
  std::unique_ptr<TFirst> First;           // lexical tree only
  std::unique_ptr<TResultList> Prototype;  // syntax tree only
  std::vector<std::unique_ptr<TRuleNode>> Children;
  std::string Name;
  // The node matched in this one's place: the rule a reference or a syntax literal resolves to,
  // otherwise the node itself.
  TRuleNode* Link = this;
  TRuleKind Kind = TRuleKind::Sequence;
  uint8_t Low = 0;
  uint8_t High = 0;
  int32_t MinCount = 1;
  int32_t MaxCount = 1;
  // Position among the depth-1 rules (-1 for other nodes) and a number unique within the tree;
  // the parser keys its memo on them.
  int32_t RuleIndex = -1;
  uint32_t Id = 0;
};

}  // namespace pelka::grammar
