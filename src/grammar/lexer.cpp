#include "grammar/lexer.h"

#include <cstring>

namespace pelka::grammar {
namespace {

// Lexical rules are not meant to nest through themselves; a grammar that does so anyway stops
// matching at this depth instead of exhausting the stack.
constexpr int kMaxMatchDepth = 512;

class Matcher {
 public:
  explicit Matcher(const std::string& text) : text_(text.data()), size_(text.size()) {}

  // On success pos has moved past the matched bytes; on failure it is unchanged.
  bool Match(const TRuleNode* node, size_t& pos, int depth) const {
    if (depth > kMaxMatchDepth) return false;
    if (node->Kind == TRuleKind::Reference) node = node->Link;
    switch (node->Kind) {
      case TRuleKind::Literal: {
        const std::string& bytes = node->Name;
        if (bytes.size() > size_ - pos) return false;
        if (std::memcmp(text_ + pos, bytes.data(), bytes.size()) != 0) return false;
        pos += bytes.size();
        return true;
      }
      case TRuleKind::Range: {
        if (pos >= size_) return false;
        const auto byte = static_cast<uint8_t>(text_[pos]);
        if (byte < node->Low || byte > node->High) return false;
        ++pos;
        return true;
      }
      case TRuleKind::Alternation:
        for (const auto& child : node->Children) {
          size_t at = pos;
          if (Match(child->Link, at, depth + 1)) {
            pos = at;
            return true;
          }
        }
        return false;
      case TRuleKind::Sequence:
      case TRuleKind::Reference:
        return MatchSequence(node, pos, depth);
    }
    return false;
  }

 private:
  bool MatchSequence(const TRuleNode* node, size_t& pos, int depth) const {
    const size_t start = pos;
    int32_t reps = 0;
    while (reps < node->MaxCount && !node->Children.empty()) {
      size_t at = pos;
      bool complete = true;
      for (const auto& child : node->Children) {
        if (!Match(child->Link, at, depth + 1)) {
          complete = false;
          break;
        }
      }
      if (!complete) break;
      ++reps;
      if (at == pos) {
        // A repetition that consumed nothing repeats the same way up to the maximum count.
        reps = node->MaxCount;
        break;
      }
      pos = at;
    }
    if (reps >= node->MinCount) return true;
    pos = start;
    return false;
  }

  const char* text_;
  size_t size_;
};

}  // namespace

void LexInto(const std::vector<const TRuleNode*>& kinds, TLexList& out) {
  const std::string& text = out.Source();
  const Matcher matcher(text);
  size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<uint8_t>(text[pos]);
    const TRuleNode* best = nullptr;
    size_t best_end = pos;
    for (const TRuleNode* kind : kinds) {
      if (!kind->First->Contains(byte)) continue;
      size_t end = pos;
      if (matcher.Match(kind, end, 0) && end > best_end) {
        best = kind;
        best_end = end;
      }
    }
    if (best) {
      out.Append(best, pos, best_end);
      pos = best_end;
    } else {
      ++pos;
    }
  }
}

}  // namespace pelka::grammar
