/*
 * Output buffers count their capacity against a shared budget, taking it on creation and growth
 * and giving it back on destruction; input buffers read little-endian integers.
 */
#include "storage/binary_streams.h"

#include <utility>

namespace pelka::storage {

TBinaryOutputStream::TBinaryOutputStream(std::shared_ptr<vm::HostBudget> budget)
    : budget_(std::move(budget)) {
  budget_->Take(static_cast<int64_t>(capacity_));
  bytes_.reserve(capacity_);
}

TBinaryOutputStream::~TBinaryOutputStream() {
  budget_->Give(static_cast<int64_t>(capacity_));
}

void TBinaryOutputStream::WriteByte(uint8_t byte) {
  if (bytes_.size() == capacity_) {
    // Only the added capacity, c+1, is taken: 128 grows to 257 by taking 129. If Take throws, the
    // capacity stays as it was.
    budget_->Take(static_cast<int64_t>(capacity_ + 1));
    capacity_ = capacity_ * 2 + 1;
    bytes_.reserve(capacity_);
  }
  bytes_.push_back(static_cast<char>(byte));
}

void TBinaryOutputStream::WriteInt(int32_t value) {
  // One growth is enough here. Size is at most c, and 2c+1 leaves room for four more bytes once c
  // is 3 or more, so the WriteByte calls below never grow.
  if (bytes_.size() + 4 > capacity_) {
    budget_->Take(static_cast<int64_t>(capacity_ + 1));
    capacity_ = capacity_ * 2 + 1;
    bytes_.reserve(capacity_);
  }
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    WriteByte(static_cast<uint8_t>(bits >> shift));
}

int32_t TBinaryInputStream::ReadInt() {
  uint32_t bits = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // The position stops at the end, so reading on and on past it cannot wrap around.
    if (position_ < bytes_.size()) {
      bits |= uint32_t{static_cast<uint8_t>(bytes_[position_])} << shift;
      ++position_;
    }
  }
  return static_cast<int32_t>(bits);
}

}  // namespace pelka::storage
