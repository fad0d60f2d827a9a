#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelka::grammar {

// Where the repetitions of one repeated node lead, for every position they have passed: a
// failed string or comment scans to the end of the text, and the lexer then tries again one
// byte further, so without this a text full of unclosed quotes or comment openers would be
// scanned over and over.
//
// From a position, one repetition leads to the next position, or fails, or consumes nothing (and
// then repeats in place). These steps form a forest whose roots are where the repetitions stop.
// Each position knows its distance to its root, and jump pointers (Myers' skew-binary scheme)
// find the position after exactly MaxCount repetitions in logarithmic time.
class StepForest {
 public:
  enum Stop : uint8_t { kUnknown, kFails, kRepeatsInPlace };
  struct Entry {
    uint32_t parent = 0;
    uint32_t jump = 0;
    uint32_t depth = 0;  // repetitions from here to the root
    uint32_t root = 0;
    Stop stop = kUnknown;
  };

  explicit StepForest(size_t size) : entries_(size + 1) {}

  bool Known(size_t pos) const { return entries_[pos].stop != kUnknown; }

  void AddRoot(size_t pos, Stop stop) {
    entries_[pos] = Entry{uint32_t(pos), uint32_t(pos), 0, uint32_t(pos), stop};
  }

  // pos is one repetition before parent, which is already known.
  void AddChild(size_t pos, size_t parent) {
    const Entry& up = entries_[parent];
    const Entry& up_jump = entries_[up.jump];
    Entry entry{uint32_t(parent), uint32_t(parent), up.depth + 1, up.root, up.stop};
    if (up.depth - up_jump.depth == up_jump.depth - entries_[up_jump.jump].depth) {
      entry.jump = up_jump.jump;
    }
    entries_[pos] = entry;
  }

  // The position after max_count repetitions from pos (which must be known), and how many ran.
  size_t Run(size_t pos, int32_t max_count, int32_t& reps) const {
    const Entry& start = entries_[pos];
    if (start.depth <= uint32_t(max_count)) {
      reps = start.stop == kRepeatsInPlace ? max_count : int32_t(start.depth);
      return start.root;
    }
    reps = max_count;
    const uint32_t target = start.depth - uint32_t(max_count);
    size_t at = pos;
    while (entries_[at].depth > target) {
      const Entry& entry = entries_[at];
      at = entries_[entry.jump].depth >= target ? entry.jump : entry.parent;
    }
    return at;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace pelka::grammar
