/*
 * Splits text into tokens by longest match: at each position, every lexical kind before "*Stop"
 * whose First set holds the current byte is tried, the earliest kind with the farthest end wins,
 * and a byte no kind matches is skipped. Match recurses through the rule tree, handling literals,
 * byte ranges, alternations tried in order, and otherwise sequences of children repeated between
 * MinCount and MaxCount. It keeps only a reference to the text, which must outlive it.
 */
#pragma once

// A plain transcription of the lexing rules: every repetition is run out, nothing remembered
// (only a repetition that consumed nothing is not run again 123456 times).
// Tests compare the engine's lexer with it.

#include <cstring>
#include <string>
#include <vector>

#include "grammar/rule_node.h"

namespace pelka::grammar::testing {

// A token as the rule kind that matched and its half-open byte span [start, end); == lets whole
// token vectors be compared.
struct PlainToken {
  const TRuleNode* rule;
  size_t start;
  size_t end;
  bool operator==(const PlainToken&) const = default;
};

class ReferenceLexer {
 public:
  explicit ReferenceLexer(const std::string& text) : text_(text) {}

  std::vector<PlainToken> Run(const TRuleNode& lex_tree) {
    std::vector<PlainToken> tokens;
    size_t pos = 0;
    while (pos < text_.size()) {
      const TRuleNode* best = nullptr;
      size_t best_end = pos;
      for (const auto& kind : lex_tree.Children) {
        if (kind->Name == "*Stop") break;
        if (!kind->First->Contains(uint8_t(text_[pos]))) continue;
        size_t end = pos;
        // The strict > keeps the earlier kind on a tie and never emits a token that consumed
        // nothing.
        if (Match(kind.get(), end) && end > best_end) {
          best = kind.get();
          best_end = end;
        }
      }
      if (best) {
        tokens.push_back({best, pos, best_end});
        pos = best_end;
      } else {
        ++pos;
      }
    }
    return tokens;
  }

 private:
  bool Match(const TRuleNode* node, size_t& pos) {
    if (node->Kind == TRuleKind::Reference) node = node->Link;
    switch (node->Kind) {
      case TRuleKind::Literal:
        // The length check comes first so memcmp never reads past the text.
        if (text_.size() - pos < node->Name.size() ||
            std::memcmp(text_.data() + pos, node->Name.data(), node->Name.size()) != 0) {
          return false;
        }
        pos += node->Name.size();
        return true;
      case TRuleKind::Range:
        if (pos >= text_.size() || uint8_t(text_[pos]) < node->Low ||
            uint8_t(text_[pos]) > node->High) {
          return false;
        }
        ++pos;
        return true;
      case TRuleKind::Alternation:
        for (const auto& child : node->Children) {
          size_t at = pos;
          if (Match(child->Link, at)) {
            pos = at;
            return true;
          }
        }
        return false;
      default:
        break;
    }
    const size_t start = pos;
    int32_t reps = 0;
    // Each round must match every child in order; a partial round is dropped and ends the
    // repetition.
    while (reps < node->MaxCount && !node->Children.empty()) {
      size_t at = pos;
      bool complete = true;
      for (const auto& child : node->Children) {
        if (!Match(child->Link, at)) {
          complete = false;
          break;
        }
      }
      if (!complete) break;
      ++reps;
      // Nothing consumed: every further repetition is the same, up to the maximum count.
      if (at == pos) reps = node->MaxCount;
      pos = at;
    }
    if (reps >= node->MinCount) return true;
    // Too few rounds: pos goes back to start so the caller sees nothing consumed.
    pos = start;
    return false;
  }

  const std::string& text_;
};

}  // namespace pelka::grammar::testing
