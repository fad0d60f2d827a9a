/*
 * Stores a result node's items as tagged words, two inline until a third moves them to a heap
 * array, and frees nested trees without recursion. Tokens carry the low bit, grammar-owned empty
 * objects the second bit, and only untagged items are owned, released or destroyed.
 */
#include "grammar/result_list.h"

#include <algorithm>
#include <vector>

#include "grammar/lex_list.h"

namespace pelka::grammar {

static_assert(alignof(TLexElem) >= 4 && alignof(TResultList) >= 4,
              "an item keeps its kind in the two lowest bits of the pointer");

TResultList::~TResultList() {
  std::vector<TResultList*> pending;
  for (size_t i = 0; i < count_; ++i) {
    if (TResultList* nested = Owned(i)) pending.push_back(nested);
  }
  // Owned children go on an explicit stack; each popped node's count is zeroed before delete, so
  // its destructor frees only its heap array.
  while (!pending.empty()) {
    TResultList* node = pending.back();
    pending.pop_back();
    for (size_t i = 0; i < node->count_; ++i) {
      if (TResultList* nested = node->Owned(i)) pending.push_back(nested);
    }
    // Its nested objects are in pending now: it must not destroy them itself.
    node->count_ = 0;
    delete node;
  }
  if (capacity_ > kInlineItems) delete[] heap_;
}

std::unique_ptr<TResultList> TResultList::NewInstance() const {
  return std::make_unique<TResultList>();
}

std::string TResultList::TokenText(size_t i) const {
  const TLexElem* token = Token(i);
  return token ? std::string(token->Text()) : std::string();
}

void TResultList::Append(Item item) {
  if (count_ == capacity_) {
    // Capacity doubles from the two inline slots to 4, 8, 16; the inline words are copied out
    // before heap_ overwrites them in the union.
    const uint32_t capacity = capacity_ * 2;
    Item* items = new Item[capacity];
    std::copy_n(Items(), count_, items);
    if (capacity_ > kInlineItems) delete[] heap_;
    heap_ = items;
    capacity_ = capacity;
  }
  Items()[count_++] = item;
}

void TResultList::Add(std::unique_ptr<TResultList> list) {
  Append(reinterpret_cast<Item>(list.release()));
}

void TResultList::Add(const TLexElem* token) {
  Append(reinterpret_cast<Item>(token) | kTokenBit);
}

void TResultList::AddShared(TResultList& empty) {
  Append(reinterpret_cast<Item>(&empty) | kSharedBit);
}

std::unique_ptr<TResultList> TResultList::Release(size_t i) {
  std::unique_ptr<TResultList> nested(Owned(i));
  // A zero word is untagged and null, so Owned and List then report no object and the destructor
  // skips it.
  if (nested) Items()[i] = 0;
  return nested;
}

void TResultList::Truncate(size_t keep) {
  for (size_t i = keep; i < count_; ++i)
    delete Owned(i);
  count_ = static_cast<uint32_t>(std::min<size_t>(keep, count_));
}

}  // namespace pelka::grammar
