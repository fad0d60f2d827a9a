#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelka::grammar {

struct TLexElem;
struct TRuleNode;
class Parser;

// A node of a result tree: an ordered list whose items are nested result objects or tokens.
// It owns its nested objects but never its tokens (the token list does).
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

  size_t Count() const { return items_.size(); }
  // Item i as a nested object, or nullptr when it is a token.
  TResultList* List(size_t i) const { return items_[i].list.get(); }
  // Item i as a token, or nullptr when it is a nested object.
  const TLexElem* Token(size_t i) const { return items_[i].token; }
  std::string TokenText(size_t i) const;

  void Add(std::unique_ptr<TResultList> list);
  void Add(const TLexElem* token);

 private:
  friend class Parser;
  struct Item {
    const TLexElem* token = nullptr;
    std::unique_ptr<TResultList> list;
  };
  std::vector<Item> items_;
  // Which sequence node produced this object and at which token; the parser uses it to reuse
  // a sub-result given back by backtracking.
  const TRuleNode* origin_node_ = nullptr;
  size_t origin_pos_ = 0;
};

// What the OnCreateList hook receives: the node name, and the instance it must supply.
struct TResListGetter {
  std::string Name;
  std::unique_ptr<TResultList> Instance;
};

}  // namespace pelka::grammar
