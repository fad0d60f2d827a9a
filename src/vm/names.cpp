/*
 * Folds names to a case-insensitive key and interns them. Each folded key maps to the position its
 * first spelling took in the text list.
 */
#include "vm/names.h"

#include "platform/cp932.h"

namespace pelka::vm {

std::string FoldName(std::string_view text) {
  std::string folded(text);
  for (size_t pos = 0; pos < folded.size();) {
    // Stepping by whole characters keeps the second byte of a double-byte character from being
    // lowered.
    const size_t length = platform::CharLength(folded, pos);
    if (length == 1 && folded[pos] >= 'A' && folded[pos] <= 'Z') folded[pos] += 'a' - 'A';
    pos += length;
  }
  return folded;
}

bool SameName(std::string_view a, std::string_view b) {
  // Folding keeps length, so differing sizes never match.
  return a.size() == b.size() && FoldName(a) == FoldName(b);
}

NameTable::NameTable() {
  // This order fixes identifiers 0, 1 and 2 to kNameBody, kNameGcMark and kNameGenerator.
  InternName("_body");
  InternName("gc_mark");
  InternName("_generator");
}

int32_t NameTable::InternName(std::string_view text) {
  // "Gc_Mark" finds the existing key and returns 1 without adding text, so NameOf(1) stays
  // "gc_mark".
  auto [found, added] = ids_.try_emplace(FoldName(text), static_cast<int32_t>(texts_.size()));
  if (added) texts_.emplace_back(text);
  return found->second;
}

int32_t NameTable::Find(std::string_view text) const {
  auto found = ids_.find(FoldName(text));
  return found == ids_.end() ? -1 : found->second;
}

const std::string& NameTable::NameOf(int32_t id) const {
  // A static empty string keeps the returned reference valid.
  static const std::string none;
  return id >= 0 && static_cast<size_t>(id) < texts_.size() ? texts_[id] : none;
}

}  // namespace pelka::vm
