#include "grammar/parser.h"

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
  std::unique_ptr<MemoEntry[]>& block = blocks[pos / kMemoBlock];
  if (!block) block = std::make_unique<MemoEntry[]>(kMemoBlock);
  return block[pos % kMemoBlock];
}

void Parser::NoteFurthest(size_t token) {
  if (!tokens_.FurthestToken || token > *tokens_.FurthestToken) tokens_.FurthestToken = token;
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
      if (entry.token_result) {
        Replay(entry);
        result_ = Result();
        result_.ok = true;
        result_.token = &tokens_[cursor_];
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
  Frame frame{node, uint32_t(cursor_), uint32_t(cursor_), 0, 0, 0, accepts_, nullptr};
  if (node->Kind != TRuleKind::Alternation) {
    frame.list = node->Prototype->NewInstance();
    frame.list->origin_node_ = node;
    frame.list->origin_pos_ = cursor_;
  }
  stack_.push_back(std::move(frame));
  return false;
}

// Gives back the items of a failed repetition; their objects are kept aside for reuse.
void Parser::Discard(TResultList& list, size_t keep) {
  for (size_t i = keep; i < list.items_.size(); ++i) {
    std::unique_ptr<TResultList>& nested = list.items_[i].list;
    if (!nested) continue;
    const uint64_t key = StashKey(nested->origin_node_->Id, nested->origin_pos_);
    stash_.try_emplace(key, std::move(nested));
  }
  list.items_.resize(keep);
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
      result_.list = std::move(frame.list);
    }
  }
  if (!ok) cursor_ = frame.start;
  if (node->RuleIndex >= 0) {
    MemoEntry& entry = Memo(node, frame.start);
    entry.state = ok ? State::Matched : State::Failed;
    entry.end = uint32_t(cursor_);
    entry.last_token = accepts_ != frame.accepts_at_start ? last_token_ : -1;
    entry.token_result = ok && result_.token != nullptr;
    entry.origin = ok && result_.list ? result_.list->origin_node_->Id : 0;
  }
  stack_.pop_back();
}

std::unique_ptr<TResultList> Parser::Run() {
  tokens_.Cursor = 0;
  tokens_.TooDeep = false;
  tokens_.FurthestToken.reset();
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
        Discard(*frame.list, frame.rep_items);
        FinishTop(frame.reps >= frame.node->MinCount);
        continue;
      }
      if (result_.list) {
        frame.list->Add(std::move(result_.list));
      } else {
        frame.list->Add(result_.token);
      }
      if (++frame.child == children.size()) {
        ++frame.reps;
        frame.child = 0;
        frame.rep_start = uint32_t(cursor_);
        frame.rep_items = uint32_t(frame.list->Count());
      }
    }
    if (children.empty() || frame.reps >= frame.node->MaxCount) {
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
    } else {
      // A start rule that yields a bare token still gives a tree: one object holding it.
      tree = start->Prototype->NewInstance();
      tree->Add(result_.token);
    }
  }
  tokens_.Cursor = cursor_;
  result_ = Result();
  stash_.clear();
  memo_.clear();
  return tree;
}

}  // namespace pelka::grammar
