/*
 * Numbers patterns across the sets of a list. Pattern n lies in the first set whose running total
 * of element counts exceeds n, at n minus the counts of all earlier sets. Lookup, PatternSize and
 * TruncateAt all go through Locate's linear walk.
 */
#include "graphics/pattern_list.h"

#include "graphics/pattern_cache.h"

namespace pelka::graphics {

void TPatRects::UseColorKey(const TPatElem& element) {
  // Skipping an unchanged key avoids setting the surface again for consecutive patterns with the
  // same transparent colour.
  if (element.ColorKey == CurrentKey) return;
  Surface.SetColorKey(static_cast<Colour>(element.ColorKey));
  CurrentKey = element.ColorKey;
}

void TPatternList::AddPatternFile(TPatCache& cache, const std::string& file,
                                  std::vector<std::string>& console_lines) {
  sets_.push_back(&cache.MakeAllSpPats(file, console_lines));
}

TPatternList::Location TPatternList::Locate(int64_t n) const {
  if (n < 0) return {};
  int64_t before = 0;
  for (size_t i = 0; i < sets_.size(); ++i) {
    int64_t count = static_cast<int64_t>(sets_[i]->Elements.size());
    // Example: with sets of 3 and 5 elements, n = 4 fails 4 < 3, then passes 4 < 8 at i = 1 and
    // gives index 4 - 3 = 1.
    if (n < before + count) {
      // The report fires on every successful locate in a set past index 200, not only once.
      if (i > 200 && report_) report_(std::to_string(i) + "??");
      return {static_cast<int32_t>(i), static_cast<int32_t>(n - before)};
    }
    before += count;
  }
  return {};
}

int64_t TPatternList::PatternCount() const {
  int64_t count = 0;
  for (const TPatRects* set : sets_)
    count += static_cast<int64_t>(set->Elements.size());
  return count;
}

void TPatternList::TruncateAt(int64_t n) {
  Location at = Locate(n);
  if (at.set < 0) return;
  // Resizing to the set index drops that set and all after it, so earlier patterns keep their
  // numbers.
  sets_.resize(static_cast<size_t>(at.set));
}

Size TPatternList::PatternSize(int64_t n) const {
  Found found = Lookup(n);
  if (found.element == nullptr) return {};
  return {found.element->Right - found.element->Left, found.element->Bottom - found.element->Top};
}

TPatternList::Found TPatternList::Lookup(int64_t n) const {
  Location at = Locate(n);
  if (at.set < 0) return {};
  TPatRects* set = sets_[at.set];
  return {set, &set->Elements[at.index]};
}

}  // namespace pelka::graphics
