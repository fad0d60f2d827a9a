#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "grammar/lex_list.h"
#include "grammar/result_list.h"
#include "grammar/rule_node.h"

namespace pelka::grammar {

// Matches a token list against a syntax tree: ordered choice, greedy repetition, the whole list
// consumed. It runs on a stack of its own, so deep nesting in the source costs heap, not native
// stack, up to kMaxParseDepth open matches.
//
// A failed alternative is undone and the next one tried. To keep that linear, the outcome of every
// rule at every token is remembered (how far it got, which token it accepted last), and a
// sub-result given back by backtracking is kept aside: the same rule at the same token is then
// answered from memory instead of matched again. Matching is a pure function of the position, so
// the trees, their classes and LastPos come out exactly as a plain re-match would leave them.
//
// Memory follows the search rather than the text: once no open match can go back before a token,
// what is remembered below it is dropped, so a long list of statements costs the memory of one.
class Parser {
 public:
  Parser(const TRuleNode& grammar, TLexList& tokens);
  std::unique_ptr<TResultList> Run();

 private:
  enum class State : uint8_t { Unknown, Matched, Failed };
  struct MemoEntry {
    uint32_t end = 0;
    int32_t last_token = -1;  // token accepted last while matching, -1 if none
    uint32_t origin = 0;      // id of the sequence node whose object is the result
    State state = State::Unknown;
    bool token_result = false;  // the result is the token at the start position
    bool empty_result = false;  // the result is the rule's own object with no items
  };
  struct Frame {
    const TRuleNode* node;
    uint32_t start;
    uint32_t rep_start;
    uint32_t rep_items;
    uint32_t child;
    int32_t reps;
    uint64_t accepts_at_start;
    std::unique_ptr<TResultList> list;  // made with the first item
  };
  // A match gives a token, an object, or an object with no items: that one is the node's
  // prototype, shared by the tree instead of made, since most optional parts of a program are
  // absent.
  struct Result {
    bool ok = false;
    const TLexElem* token = nullptr;
    std::unique_ptr<TResultList> list;
    const TRuleNode* empty = nullptr;
  };

  bool Enter(const TRuleNode* node);
  void Accept(const TRuleNode* literal);
  void AddResult(Frame& frame);
  void FinishTop(bool ok);
  void Discard(TResultList& list, size_t keep);
  void Replay(const MemoEntry& entry);
  void NoteFurthest(size_t token);
  void NoteMissing(const TRuleNode* kind);
  MemoEntry& Memo(const TRuleNode* rule, size_t pos);
  size_t RetryFloor() const;
  void Trim();
  static uint64_t StashKey(uint32_t id, size_t pos) { return (uint64_t(id) << 32) | pos; }

  const TRuleNode& grammar_;
  TLexList& tokens_;
  size_t cursor_ = 0;
  uint64_t accepts_ = 0;
  int32_t last_token_ = -1;
  // The furthest token at which a literal was tried and missing; a match reaches a token only by
  // accepting the one before, so it is the token after the furthest accepted one.
  size_t missing_at_ = 0;
  bool too_deep_ = false;
  // A repetition without bound stopped at kUnbounded items.
  bool capped_ = false;
  Result result_;
  std::vector<Frame> stack_;
  // Per rule, blocks of kMemoBlock positions, made when the rule is first tried in the block.
  // Blocks below floor_ are dropped; dropped blocks are cleared and kept in spare_ for reuse.
  static constexpr size_t kMemoBlock = 64;
  std::vector<std::vector<std::unique_ptr<MemoEntry[]>>> memo_;
  std::vector<std::unique_ptr<MemoEntry[]>> spare_;
  size_t floor_ = 0;
  size_t frontier_block_ = 0;
  std::unordered_map<uint64_t, std::unique_ptr<TResultList>> stash_;
};

// Open matches the parser allows at once; about ten per nesting level of a typical expression
// grammar.
constexpr size_t kMaxParseDepth = 400000;

}  // namespace pelka::grammar
