#pragma once
// A class's member-name list: interned identifiers in member order. Lookups take a hint, a
// position kept by the caller (in a cache word of compiled code), so that a repeated lookup on
// objects of the same class costs one comparison.
#include <cstdint>
#include <string_view>
#include <vector>

#include "vm/names.h"

namespace pelka::vm {

class TRapidStringList {
 public:
  explicit TRapidStringList(NameTable& names) : names_(names) {}

  // Interns `text` and appends it; returns its position.
  int32_t AddName(std::string_view text);
  // Appends an identifier interned before.
  void AddId(int32_t id) { ids_.push_back(id); }
  int32_t NameCount() const { return static_cast<int32_t>(ids_.size()); }
  // The identifier at position i; -1 outside the list.
  int32_t NameAt(int32_t i) const {
    return i >= 0 && i < NameCount() ? ids_[static_cast<size_t>(i)] : -1;
  }
  void ClearNames() { ids_.clear(); }
  // `hint` when it holds `id`, else the last position holding it, else -1; `hint` becomes the
  // answer.
  int32_t FindId(int32_t id, int32_t& hint) const {
    if (hint >= 0 && hint < NameCount() && ids_[static_cast<size_t>(hint)] == id) return hint;
    hint = FindSlow(id);
    return hint;
  }

 private:
  int32_t FindSlow(int32_t id) const;

  NameTable& names_;
  std::vector<int32_t> ids_;
};

}  // namespace pelka::vm
