/*
 * Counts string bytes directly and reads the machine's live cell count through a reference. When a
 * limit would pass, it throws a platform error with the out-of-memory text of the string or array
 * class.
 */
#include "vm/memory_budget.h"

#include <algorithm>

#include "platform/error.h"
#include "vm/messages.h"

namespace pelka::vm {
namespace {

[[noreturn]] __attribute__((noinline)) void RaiseOutOfMemory(const char* class_name) {
  throw platform::Error(MsgOutOfMemory(class_name));
}

constexpr const char* kStringClass = "classes.lang.String";
constexpr const char* kArrayClass = "classes.lang.Array";

}  // namespace

size_t MemoryBudget::Total() const {
  // A negative cell count is treated as zero.
  return string_bytes_ + static_cast<size_t>(std::max<int64_t>(live_cells_, 0)) * kCellBytes;
}

void MemoryBudget::CheckStringLength(size_t length) const {
  if (length > limits_.string_bytes) RaiseOutOfMemory(kStringClass);
}

void MemoryBudget::TakeStringBytes(size_t bytes) {
  const size_t total = Total();
  // Compares against the remaining room instead of adding, so total plus bytes cannot overflow
  // size_t.
  if (total > limits_.total_bytes || bytes > limits_.total_bytes - total) {
    RaiseOutOfMemory(kStringClass);
  }
  string_bytes_ += bytes;
}

void MemoryBudget::GiveStringBytes(size_t bytes) {
  // Clamped so returning more than was taken leaves zero rather than wrapping.
  string_bytes_ -= std::min(bytes, string_bytes_);
}

void MemoryBudget::CheckOneMoreCell(size_t cells) const {
  const size_t total = Total();
  // cells is the array's current size: with a limit of 4, an array of 3 may grow and one of 4 may
  // not.
  if (cells >= limits_.array_cells || total > limits_.total_bytes ||
      kCellBytes > limits_.total_bytes - total) {
    RaiseOutOfMemory(kArrayClass);
  }
}

}  // namespace pelka::vm
