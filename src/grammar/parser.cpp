#include "grammar/parser.h"

#include <algorithm>

namespace pelka::grammar {
namespace {

// What is matched for a child: a literal is accepted as it is, anything else through its link.
const TRuleNode* TargetOf(const TRuleNode* child) {
  return child->Kind == TRuleKind::Literal ? child : child->Link;
}

}  // namespace

Parser::Parser(const TRuleNode& grammar, TLexList& tokens)
    : grammar_(grammar), tokens_(tokens), memo_(grammar.Children.size()) {}

Parser::MemoEntry& Parser::Memo(const TRuleNode* rule, size_t pos) {
  auto& blocks = memo_[rule->RuleIndex];
  if (blocks.empty()) blocks.resize(tokens_.Count() / kMemoBlock + 1);
  const size_t index = pos / kMemoBlock;
  if (!blocks[index]) {
    // The search reaching a new block is the moment to drop what lies behind it.
    if (index > frontier_block_) {
      frontier_block_ = index;
      Trim();
    }
    if (spare_.empty()) {
      blocks[index] = std::make_unique<MemoEntry[]>(kMemoBlock);
    } else {
      blocks[index] = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  return blocks[index][pos % kMemoBlock];
}

// The lowest token at which a match can start again. A failed alternative is retried at its
// alternation's start; a repetition that has its minimum gives back only its current round and
// its parent goes on from there; any other failure passes to the parent. Open matches start at
// rising tokens, so the lowest frame that can retry decides, and a frame some way up the stack
// bounds what every frame above it can reach.
size_t Parser::RetryFloor() const {
  constexpr size_t kFramesLooked = 64;
  const size_t looked = std::min(stack_.size(), kFramesLooked);
  for (size_t i = 0; i < looked; ++i) {
    const Frame& frame = stack_[i];
    if (frame.node->Kind == TRuleKind::Alternation) return frame.start;
    if (frame.reps >= frame.node->MinCount) return frame.rep_start;
  }
  return looked < stack_.size() ? stack_[looked].start : cursor_;
}

// Drops the remembered outcomes and the kept sub-results at tokens the search cannot come back
// to.
void Parser::Trim() {
  const size_t floor = RetryFloor() / kMemoBlock * kMemoBlock;
  if (floor <= floor_) return;
  for (auto& blocks : memo_) {
    for (size_t index = floor_ / kMemoBlock; index < floor / kMemoBlock && index < blocks.size();
         ++index) {
      if (!blocks[index]) continue;
      std::fill_n(blocks[index].get(), kMemoBlock, MemoEntry());
      spare_.push_back(std::move(blocks[index]));
    }
  }
  std::erase_if(stash_, [floor](const auto& kept) { return (kept.first & 0xffffffffu) < floor; });
  floor_ = floor;
}

void Parser::NoteFurthest(size_t token) {
  if (!tokens_.FurthestToken || token > *tokens_.FurthestToken) tokens_.FurthestToken = token;
}

void Parser::NoteMissing(const TRuleNode* kind) {
  if (cursor_ < missing_at_) return;
  if (cursor_ > missing_at_) {
    missing_at_ = cursor_;
    tokens_.ExpectedKinds.clear();
  }
  auto& kinds = tokens_.ExpectedKinds;
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
}

void Parser::Replay(const MemoEntry& entry) {
  if (entry.last_token < 0) return;
  last_token_ = entry.last_token;
  tokens_.LastPos = tokens_[entry.last_token].StartPos;
  NoteFurthest(static_cast<size_t>(entry.last_token));
  ++accepts_;
}

void Parser::Accept(const TRuleNode* literal) {
  result_ = Result();
  if (cursor_ < tokens_.Count() && tokens_[cursor_].Rule == literal->Link) {
    last_token_ = int32_t(cursor_);
    tokens_.LastPos = tokens_[cursor_].StartPos;
    NoteFurthest(cursor_);
    ++accepts_;
    result_.ok = true;
    result_.token = &tokens_[cursor_];
    ++cursor_;
  } else {
    NoteMissing(literal->Link);
  }
}

// Starts matching node at the cursor. Returns true when the outcome is already in result_,
// false when a frame was pushed to work it out.
bool Parser::Enter(const TRuleNode* node) {
  if (node->Kind == TRuleKind::Literal) {
    Accept(node);
    return true;
  }
  if (node->RuleIndex >= 0) {
    const MemoEntry& entry = Memo(node, cursor_);
    if (entry.state == State::Failed) {
      Replay(entry);
      result_ = Result();
      return true;
    }
    if (entry.state == State::Matched) {
      if (entry.token_result || entry.empty_result) {
        Replay(entry);
        result_ = Result();
        result_.ok = true;
        if (entry.token_result) {
          result_.token = &tokens_[cursor_];
        } else {
          result_.empty = node;
        }
        cursor_ = entry.end;
        return true;
      }
      auto kept = stash_.find(StashKey(entry.origin, cursor_));
      if (kept != stash_.end()) {
        Replay(entry);
        result_ = Result();
        result_.ok = true;
        result_.list = std::move(kept->second);
        stash_.erase(kept);
        cursor_ = entry.end;
        return true;
      }
      // The earlier result is in use elsewhere: match again.
    }
  }
  if (stack_.size() >= kMaxParseDepth) {
    too_deep_ = true;
    result_ = Result();
    return true;
  }
  stack_.push_back(Frame{node, uint32_t(cursor_), uint32_t(cursor_), 0, 0, 0, accepts_, nullptr});
  return false;
}

// Adds the result just matched to the frame's object, which is made with its first item.
void Parser::AddResult(Frame& frame) {
  if (!frame.list) {
    frame.list = frame.node->Prototype->NewInstance();
    frame.list->origin_id_ = frame.node->Id;
    frame.list->origin_pos_ = frame.start;
  }
  if (result_.list) {
    frame.list->Add(std::move(result_.list));
  } else if (result_.empty) {
    frame.list->AddShared(*result_.empty->Prototype);
  } else {
    frame.list->Add(result_.token);
  }
}

// Gives back the items of a failed repetition; their objects are kept aside for reuse.
void Parser::Discard(TResultList& list, size_t keep) {
  for (size_t i = keep; i < list.Count(); ++i) {
    std::unique_ptr<TResultList> nested = list.Release(i);
    if (!nested) continue;
    const uint64_t key = StashKey(nested->origin_id_, nested->origin_pos_);
    stash_.try_emplace(key, std::move(nested));
  }
  list.Truncate(keep);
}

// Pops the top frame; its outcome is ok (with the result already in result_ for an alternation)
// or a failure.
void Parser::FinishTop(bool ok) {
  Frame& frame = stack_.back();
  const TRuleNode* node = frame.node;
  if (node->Kind == TRuleKind::Alternation) {
    if (!ok) result_ = Result();
  } else {
    result_ = Result();
    if (ok) {
      result_.ok = true;
      if (frame.list && frame.list->Count() > 0) {
        result_.list = std::move(frame.list);
      } else {
        result_.empty = node;
      }
    }
  }
  if (!ok) cursor_ = frame.start;
  // Outcomes below the floor are never asked for again.
  if (node->RuleIndex >= 0 && frame.start >= floor_) {
    MemoEntry& entry = Memo(node, frame.start);
    entry.state = ok ? State::Matched : State::Failed;
    entry.end = uint32_t(cursor_);
    entry.last_token = accepts_ != frame.accepts_at_start ? last_token_ : -1;
    entry.token_result = ok && result_.token != nullptr;
    entry.empty_result = ok && result_.empty == node;
    // An empty result passed up from another node is made again: the stash never holds it.
    entry.origin = !ok             ? 0
                   : result_.list  ? result_.list->origin_id_
                   : result_.empty ? result_.empty->Id
                                   : 0;
  }
  stack_.pop_back();
}

std::unique_ptr<TResultList> Parser::Run() {
  tokens_.Cursor = 0;
  tokens_.TooDeep = false;
  tokens_.TooLong = false;
  capped_ = false;
  tokens_.FurthestToken.reset();
  tokens_.ExpectedKinds.clear();
  missing_at_ = 0;
  if (grammar_.Children.empty()) return nullptr;
  const TRuleNode* start = TargetOf(grammar_.Children[0].get());

  bool have = Enter(start);
  while (!stack_.empty() && !too_deep_) {
    Frame& frame = stack_.back();
    const auto& children = frame.node->Children;
    if (frame.node->Kind == TRuleKind::Alternation) {
      if (have) {
        if (result_.ok) {
          FinishTop(true);
          continue;
        }
        cursor_ = frame.start;
        ++frame.child;
      }
      if (frame.child >= children.size()) {
        FinishTop(false);
        have = true;
        continue;
      }
      have = Enter(TargetOf(children[frame.child].get()));
      continue;
    }

    if (have) {
      if (!result_.ok) {
        cursor_ = frame.rep_start;
        if (frame.list) Discard(*frame.list, frame.rep_items);
        FinishTop(frame.reps >= frame.node->MinCount);
        continue;
      }
      AddResult(frame);
      if (++frame.child == children.size()) {
        ++frame.reps;
        frame.child = 0;
        frame.rep_start = uint32_t(cursor_);
        frame.rep_items = uint32_t(frame.list->Count());
      }
    }
    if (children.empty() || frame.reps >= frame.node->MaxCount) {
      if (frame.node->MaxCount == kUnbounded && frame.reps >= kUnbounded) capped_ = true;
      FinishTop(frame.reps >= frame.node->MinCount);
      have = true;
      continue;
    }
    have = Enter(TargetOf(children[frame.child].get()));
  }

  std::unique_ptr<TResultList> tree;
  if (too_deep_) {
    tokens_.TooDeep = true;
    stack_.clear();
  } else if (result_.ok && cursor_ == tokens_.Count()) {
    if (result_.list) {
      tree = std::move(result_.list);
    } else if (result_.empty) {
      tree = result_.empty->Prototype->NewInstance();
    } else {
      // A start rule that yields a bare token still gives a tree: one object holding it.
      tree = start->Prototype->NewInstance();
      tree->Add(result_.token);
    }
  }
  tokens_.TooLong = !tree && capped_;
  tokens_.Cursor = cursor_;
  result_ = Result();
  stash_.clear();
  memo_.clear();
  spare_.clear();
  return tree;
}

}  // namespace pelka::grammar
