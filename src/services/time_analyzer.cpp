/*
 * Keeps, for each numbered section, a pass count and a millisecond total read from a tick clock,
 * plus the order list that the results grid walks. A nested begin of a section only raises its
 * nesting count. The outermost end adds the elapsed ticks and one pass. Value derives every column
 * from these totals, and SortBy reorders the list by a column.
 */
#include "services/time_analyzer.h"

#include <algorithm>
#include <numeric>

namespace pelka::services {

namespace {
bool InRange(int n) {
  return n >= 0 && n < TTimeAnalyzer::kSections;
}
}  // namespace

TTimeAnalyzer::TTimeAnalyzer(platform::Clock& clock) : clock_(clock) {
  SortByNumber();
}

void TTimeAnalyzer::BeginSection(int n) {
  if (!InRange(n)) return;
  Section& s = sections_[n];
  // Only the outermost begin records the start tick, so an inner begin does not move the start of
  // the pass.
  if (s.nesting == 0) s.start = clock_.TickCount();
  ++s.nesting;
}

void TTimeAnalyzer::EndSection(int n) {
  if (!InRange(n)) return;
  Section& s = sections_[n];
  --s.nesting;
  if (s.nesting == 0) {
    // Unsigned difference: the tick count wraps at 2^32.
    s.total_ms += static_cast<int32_t>(clock_.TickCount() - s.start);
    ++s.passes;
  }
}

void TTimeAnalyzer::ResetSections() {
  for (Section& s : sections_)
    s = Section{};
  BeginSection(platform::kSectionWhole);
}

double TTimeAnalyzer::Value(int n, int column) const {
  // A section with no pass reads 0 in every column, its number included, so it sorts among the
  // empty sections.
  if (!InRange(n) || sections_[n].passes == 0) return 0;
  const Section& s = sections_[n];
  switch (column) {
    case kNumber:
      return n;
    case kPasses:
      return s.passes;
    case kTotalMs:
      return s.total_ms;
    case kPercent: {
      int32_t whole = sections_[platform::kSectionWhole].total_ms;
      // Example: a section total of 250 ms with a whole of 1000 ms gives 25. A whole below 1 ms
      // gives 0 instead of dividing by zero.
      return whole < 1 ? 0 : static_cast<double>(s.total_ms) * 100 / whole;
    }
    case kAverageMs:
      return static_cast<double>(s.total_ms) / s.passes;
    default:
      return 0;
  }
}

void TTimeAnalyzer::SortByNumber() {
  std::iota(order_.begin(), order_.end(), 0);
}

void TTimeAnalyzer::SortBy(int column) {
  // The list is reset to 0 … 255 before the stable sort, so sections with equal values stay in
  // number order.
  SortByNumber();
  std::stable_sort(order_.begin(), order_.end(),
                   [&](int a, int b) { return Value(a, column) > Value(b, column); });
}

}  // namespace pelka::services
