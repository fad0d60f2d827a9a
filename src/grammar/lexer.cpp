#include "grammar/lexer.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "grammar/step_forest.h"

namespace pelka::grammar {
namespace {

// Lexical rules are not meant to nest through themselves; a grammar that does so anyway stops
// matching at this depth instead of exhausting the stack.
constexpr int kMaxMatchDepth = 512;

// A repetition that has run this many times starts to remember where each repetition ends.
constexpr size_t kRememberAfter = 32;

class Matcher {
 public:
  explicit Matcher(const std::string& text) : text_(text.data()), size_(text.size()) {}

  // On success pos has moved past the matched bytes; on failure it is unchanged.
  bool Match(const TRuleNode* node, size_t& pos, int depth) {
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
        return node->MaxCount > 1 ? MatchRepeated(node, pos, depth) : MatchOnce(node, pos, depth);
    }
    return false;
  }

 private:
  // One repetition: every child in order.
  bool Step(const TRuleNode* node, size_t& pos, int depth) {
    if (node->Children.empty()) return false;
    size_t at = pos;
    for (const auto& child : node->Children) {
      if (!Match(child->Link, at, depth + 1)) return false;
    }
    pos = at;
    return true;
  }

  bool MatchOnce(const TRuleNode* node, size_t& pos, int depth) {
    const int32_t reps = node->MaxCount > 0 && Step(node, pos, depth) ? 1 : 0;
    return reps >= node->MinCount;
  }

  // Greedy repetition that never gives bytes back. A repetition that consumes nothing repeats the
  // same way up to the maximum count.
  bool MatchRepeated(const TRuleNode* node, size_t& pos, int depth) {
    std::unique_ptr<StepForest>& forest = forests_[node];
    const size_t base = path_.size();
    size_t at = pos;
    StepForest::Stop stop = StepForest::kUnknown;
    while (!(forest && forest->Known(at))) {
      size_t next = at;
      if (!Step(node, next, depth)) {
        stop = StepForest::kFails;
        break;
      }
      if (next == at) {
        stop = StepForest::kRepeatsInPlace;
        break;
      }
      path_.push_back(uint32_t(at));
      at = next;
      if (!forest && path_.size() - base >= kRememberAfter && size_ < UINT32_MAX) {
        forest = std::make_unique<StepForest>(size_);
      }
    }

    int32_t reps;
    size_t end;
    if (forest) {
      if (!forest->Known(at)) forest->AddRoot(at, stop);
      for (size_t i = path_.size(); i > base; --i) {
        forest->AddChild(path_[i - 1], i == path_.size() ? at : path_[i]);
      }
      path_.resize(base);
      end = forest->Run(pos, node->MaxCount, reps);
    } else {
      // Short and not remembered: fewer repetitions than the maximum count.
      reps = stop == StepForest::kRepeatsInPlace ? node->MaxCount : int32_t(path_.size() - base);
      path_.resize(base);
      end = at;
    }
    if (reps < node->MinCount) return false;
    pos = end;
    return true;
  }

  const char* text_;
  size_t size_;
  std::unordered_map<const TRuleNode*, std::unique_ptr<StepForest>> forests_;
  std::vector<uint32_t> path_;
};

}  // namespace

void LexInto(const std::vector<const TRuleNode*>& kinds, TLexList& out) {
  const std::string& text = out.Source();
  Matcher matcher(text);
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
