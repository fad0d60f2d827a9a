#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelka::grammar {

struct TRuleNode;

// One token: the depth-1 lexical rule that produced it (its kind) and its byte range.
struct TLexElem {
  const TRuleNode* Rule = nullptr;
  size_t StartPos = 0;
  size_t EndPos = 0;
  const char* Source = nullptr;  // first byte of the lexed text

  std::string_view Text() const { return {Source + StartPos, EndPos - StartPos}; }
};

// The lexer's result. It keeps its own copy of the source text, which its tokens point into, so
// it is neither copied nor moved.
class TLexList {
 public:
  explicit TLexList(std::string_view source) : source_(source) {}
  TLexList(const TLexList&) = delete;
  TLexList& operator=(const TLexList&) = delete;

  const std::string& Source() const { return source_; }
  size_t Count() const { return items_.size(); }
  const TLexElem& operator[](size_t i) const { return items_[i]; }
  const std::vector<TLexElem>& Items() const { return items_; }

  void Append(const TRuleNode* rule, size_t start, size_t end);
  // Drops every token of the depth-1 rule so named (the compiler drops comments before parsing).
  void RemoveKind(std::string_view rule_name);

  // Parser state: the next token to accept, and the start of the token accepted last.
  size_t Cursor = 0;
  std::optional<size_t> LastPos;
  // The furthest token the search accepted (backtracking may have given it back): a text that
  // does not parse goes wrong at the token after it.
  std::optional<size_t> FurthestToken;
  // The token kinds the search tried, and found missing, at the token after FurthestToken (at
  // the first token when none was accepted): what could have come where the text goes wrong.
  std::vector<const TRuleNode*> ExpectedKinds;
  // Set when the last parse gave up because the input nested deeper than the parser allows.
  bool TooDeep = false;
  // Set when the last parse failed after a repetition without bound (the statements of a block,
  // the items of a list) stopped at its 123456 items: the text is too large, not wrong.
  bool TooLong = false;

 private:
  std::string source_;
  std::vector<TLexElem> items_;
};

}  // namespace pelka::grammar
