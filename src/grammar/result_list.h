#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelka::grammar {

struct TLexElem;
struct TRuleNode;
class Parser;

// A node of a result tree: an ordered list whose items are nested result objects or tokens.
// It owns its nested objects but never its tokens (the token list does), nor a nested object
// with no items that the parser shares from the grammar (a node's prototype): a tree is used
// while its tokens and its grammar exist.
//
// A program's tree has several nodes per token, most of them with two items, so a node keeps two
// items in itself and an item is one word: a pointer whose two lowest bits tell a token, a
// shared object and an owned one apart (all are word-aligned).
class TResultList {
 public:
  TResultList() = default;
  TResultList(const TResultList&) = delete;
  TResultList& operator=(const TResultList&) = delete;
  // Destroys nested objects without recursion, so trees of any depth can be freed.
  virtual ~TResultList();

  // A fresh, empty object of the same class; the parser instantiates prototypes through it.
  virtual std::unique_ptr<TResultList> NewInstance() const;
  virtual const char* ClassName() const { return "TResultList"; }

  size_t Count() const { return count_; }
  // Item i as a nested object, or nullptr when it is a token.
  TResultList* List(size_t i) const {
    const Item item = Items()[i];
    return item & kTokenBit ? nullptr : reinterpret_cast<TResultList*>(item & ~kSharedBit);
  }
  // Item i as a token, or nullptr when it is a nested object.
  const TLexElem* Token(size_t i) const {
    const Item item = Items()[i];
    return item & kTokenBit ? reinterpret_cast<const TLexElem*>(item & ~kTokenBit) : nullptr;
  }
  std::string TokenText(size_t i) const;

  void Add(std::unique_ptr<TResultList> list);
  void Add(const TLexElem* token);

 private:
  friend class Parser;
  using Item = uintptr_t;
  static constexpr Item kTokenBit = 1;
  static constexpr Item kSharedBit = 2;
  static constexpr uint32_t kInlineItems = 2;

  const Item* Items() const { return capacity_ > kInlineItems ? heap_ : inline_; }
  Item* Items() { return capacity_ > kInlineItems ? heap_ : inline_; }
  void Append(Item item);
  // Adds an object with no items that stays its owner's, the grammar's.
  void AddShared(TResultList& empty);
  // Item i as a nested object this one owns, or nullptr.
  TResultList* Owned(size_t i) const {
    const Item item = Items()[i];
    return item & (kTokenBit | kSharedBit) ? nullptr : reinterpret_cast<TResultList*>(item);
  }
  // Hands over nested object i when this one owns it; its place is left holding no object.
  std::unique_ptr<TResultList> Release(size_t i);
  // Drops the items from `keep` on, destroying the nested objects among them.
  void Truncate(size_t keep);

  uint32_t count_ = 0;
  uint32_t capacity_ = kInlineItems;
  // Which sequence node (its Id) produced this object and at which token; the parser uses it to
  // reuse a sub-result given back by backtracking.
  uint32_t origin_id_ = 0;
  uint32_t origin_pos_ = 0;
  union {
    Item inline_[kInlineItems] = {};
    Item* heap_;
  };
};

// What the OnCreateList hook receives: the node name, and the instance it must supply.
struct TResListGetter {
  std::string Name;
  std::unique_ptr<TResultList> Instance;
};

}  // namespace pelka::grammar
