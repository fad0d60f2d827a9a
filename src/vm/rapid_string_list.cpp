/*
 * Appends interned names and finds an identifier by scanning from the end, so a duplicate resolves
 * to its last position.
 */
#include "vm/rapid_string_list.h"

namespace pelka::vm {

int32_t TRapidStringList::AddName(std::string_view text) {
  ids_.push_back(names_.InternName(text));
  return NameCount() - 1;
}

int32_t TRapidStringList::FindSlow(int32_t id) const {
  for (int32_t i = NameCount() - 1; i >= 0; --i) {
    if (ids_[static_cast<size_t>(i)] == id) return i;
  }
  return -1;
}

}  // namespace pelka::vm
