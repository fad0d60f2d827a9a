/*
 * Parses a token list by plain backtracking recursion, sharing Cursor and LastPos with the list it
 * was given. Run resets Cursor, starts from the grammar's first child, and returns a tree only
 * when every token was used, wrapping a lone token in the start rule's class. Match accepts a
 * literal when the current token's Rule is its Link, tries alternatives in order, and otherwise
 * repeats a sequence of children between MinCount and MaxCount, rewinding Cursor on every failure
 * while LastPos keeps the last accepted token.
 */
#pragma once

// A plain transcription of the parsing rules, recursive and without any memory of earlier
// attempts. Tests compare the engine's parser with it: trees, classes, Cursor and LastPos must
// come out the same. It is exponential on some inputs, so it only sees small ones.

#include <memory>
#include <string>
#include <vector>

#include "grammar/lex_list.h"
#include "grammar/result_list.h"
#include "grammar/rule_node.h"

namespace pelka::grammar::testing {

class ReferenceParser {
 public:
  ReferenceParser(const TRuleNode& grammar, TLexList& tokens)
      : grammar_(grammar), tokens_(tokens) {}

  std::unique_ptr<TResultList> Run() {
    tokens_.Cursor = 0;
    if (grammar_.Children.empty()) return nullptr;
    const TRuleNode* start = Target(grammar_.Children[0].get());
    Result result = Match(start);
    if (!result.ok || tokens_.Cursor != tokens_.Count()) return nullptr;
    if (result.list) return std::move(result.list);
    auto tree = start->Prototype->NewInstance();
    tree->Add(result.token);
    return tree;
  }

 private:
  // Either a single accepted token or a built list; ok false means nothing matched.
  struct Result {
    bool ok = false;
    const TLexElem* token = nullptr;
    std::unique_ptr<TResultList> list;
  };

  // Literal children stand for themselves; any other child is followed through Link to its rule.
  static const TRuleNode* Target(const TRuleNode* child) {
    return child->Kind == TRuleKind::Literal ? child : child->Link;
  }

  Result Match(const TRuleNode* node) {
    Result result;
    if (node->Kind == TRuleKind::Literal) {
      if (tokens_.Cursor < tokens_.Count() && tokens_[tokens_.Cursor].Rule == node->Link) {
        // Set on every acceptance and never undone by rewinding.
        tokens_.LastPos = tokens_[tokens_.Cursor].StartPos;
        result.ok = true;
        result.token = &tokens_[tokens_.Cursor++];
      }
      return result;
    }
    const size_t start = tokens_.Cursor;
    if (node->Kind == TRuleKind::Alternation) {
      for (const auto& child : node->Children) {
        result = Match(Target(child.get()));
        if (result.ok) return result;
        tokens_.Cursor = start;
      }
      return Result();
    }
    auto list = node->Prototype->NewInstance();
    int32_t reps = 0;
    // A round that matches empty is not cut short, so it runs up to MaxCount.
    while (reps < node->MaxCount && !node->Children.empty()) {
      const size_t mark = tokens_.Cursor;
      std::vector<Result> items;
      bool complete = true;
      for (const auto& child : node->Children) {
        Result item = Match(Target(child.get()));
        if (!item.ok) {
          complete = false;
          break;
        }
        items.push_back(std::move(item));
      }
      if (!complete) {
        tokens_.Cursor = mark;
        break;
      }
      // Items join the list only after the whole round matched, so a failed round leaves the list
      // as it was.
      for (Result& item : items) {
        if (item.list) {
          list->Add(std::move(item.list));
        } else {
          list->Add(item.token);
        }
      }
      ++reps;
    }
    if (reps < node->MinCount) {
      tokens_.Cursor = start;
      return Result();
    }
    result.ok = true;
    result.list = std::move(list);
    return result;
  }

  const TRuleNode& grammar_;
  TLexList& tokens_;
};

}  // namespace pelka::grammar::testing
