#pragma once
// The bytes a game may add to its folder in one run. Every write of the game counts what it adds
// (a file made longer or new) and what it gives back (a file emptied, shortened or deleted); a
// write that would take the total past the limit fails as a full disk would, so a game cannot fill
// the machine's disk, however long it runs.
#include <cstdint>

namespace pelka::platform {

class GrowthBudget {
 public:
  explicit GrowthBudget(uint64_t limit) : limit_(limit) {}

  // Counts a change of `delta` bytes; false, counting nothing, when it would take the total past
  // the limit. Giving back always succeeds.
  bool Change(int64_t delta) {
    if (delta > 0 && grown_ + delta > static_cast<int64_t>(limit_)) return false;
    grown_ += delta;
    return true;
  }
  int64_t grown() const { return grown_; }

 private:
  uint64_t limit_;
  int64_t grown_ = 0;
};

}  // namespace pelka::platform
