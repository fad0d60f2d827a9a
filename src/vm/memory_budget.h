#pragma once
// What a machine's scripts may hold in strings and arrays. A string or an array that would pass
// its limit, or would take the machine's strings and array cells together past theirs, is not
// made: the process that asked for it stops with the out-of-memory error and the others run on.
// Without the limits a string doubled in a loop takes all the memory there is, and its length
// passes what a script's integer can say.
#include <cstddef>
#include <cstdint>

namespace pelka::vm {

struct MemoryLimits {
  // Bytes of one string; well below 2^31, so a string's length is always an integer.
  size_t string_bytes = size_t{256} << 20;
  // Cells of one array.
  size_t array_cells = size_t{32} << 20;
  // Bytes of the text of all strings plus 8 bytes for every array cell.
  size_t total_bytes = size_t{1} << 30;
};

// Bytes an array cell counts for.
inline constexpr size_t kCellBytes = 8;

class MemoryBudget {
 public:
  // `live_cells` counts the machine's array cells; the budget reads it for the total.
  explicit MemoryBudget(const int64_t& live_cells) : live_cells_(live_cells) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  const MemoryLimits& limits() const { return limits_; }
  void set_limits(const MemoryLimits& limits) { limits_ = limits; }
  // Bytes of string text counted now.
  size_t string_bytes() const { return string_bytes_; }

  // Raises the out-of-memory error of strings when a string of `length` bytes is too long.
  void CheckStringLength(size_t length) const;
  // Counts `bytes` more of string text; raises the out-of-memory error of strings instead when
  // the total would pass its limit.
  void TakeStringBytes(size_t bytes);
  void GiveStringBytes(size_t bytes);
  // Raises the out-of-memory error of arrays when an array of `cells` cells may not take one
  // more, or one more cell would pass the total.
  void CheckOneMoreCell(size_t cells) const;

 private:
  size_t Total() const;

  MemoryLimits limits_;
  const int64_t& live_cells_;
  size_t string_bytes_ = 0;
};

}  // namespace pelka::vm
