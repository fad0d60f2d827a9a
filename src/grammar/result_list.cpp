#include "grammar/result_list.h"

#include "grammar/lex_list.h"

namespace pelka::grammar {

TResultList::~TResultList() {
  std::vector<std::unique_ptr<TResultList>> pending;
  for (Item& item : items_) {
    if (item.list) pending.push_back(std::move(item.list));
  }
  while (!pending.empty()) {
    std::unique_ptr<TResultList> node = std::move(pending.back());
    pending.pop_back();
    for (Item& item : node->items_) {
      if (item.list) pending.push_back(std::move(item.list));
    }
  }
}

std::unique_ptr<TResultList> TResultList::NewInstance() const {
  return std::make_unique<TResultList>();
}

std::string TResultList::TokenText(size_t i) const {
  const TLexElem* token = items_[i].token;
  return token ? std::string(token->Text()) : std::string();
}

void TResultList::Add(std::unique_ptr<TResultList> list) {
  Item item;
  item.list = std::move(list);
  items_.push_back(std::move(item));
}

void TResultList::Add(const TLexElem* token) {
  Item item;
  item.token = token;
  items_.push_back(std::move(item));
}

}  // namespace pelka::grammar
