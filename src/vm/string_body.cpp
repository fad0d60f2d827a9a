#include "vm/string_body.h"

#include <algorithm>
#include <utility>

#include "vm/memory_budget.h"

namespace pelka::vm {

TfString::Buffer::~Buffer() {
  if (budget) budget->GiveStringBytes(counted);
}

TfString::TfString(std::string text)
    : buffer_(std::make_shared<Buffer>(std::move(text))), length_(buffer_->bytes.size()) {}

TfString::TfString(std::shared_ptr<Buffer> buffer, size_t length)
    : buffer_(std::move(buffer)), length_(length) {}

void TfString::set_text(std::string text) {
  auto buffer = std::make_shared<Buffer>(std::move(text));
  if (MemoryBudget* budget = buffer_->budget) {
    budget->CheckStringLength(buffer->bytes.size());
    buffer->Charge(*budget);
  }
  buffer_ = std::move(buffer);
  length_ = buffer_->bytes.size();
}

void TfString::Buffer::Charge(MemoryBudget& to) {
  if (budget) return;
  to.TakeStringBytes(bytes.size());
  budget = &to;
  counted = bytes.size();
}

void TfString::Charge(MemoryBudget& budget) {
  budget.CheckStringLength(length_);
  buffer_->Charge(budget);
}

// Sharing only when the tail is no longer than the text keeps a short text from holding on to a
// buffer grown far beyond it by a long tail.
std::unique_ptr<TfString> TfString::Followed(std::string_view tail, MemoryBudget& budget) const {
  // Both lengths are at most the limit, far below what a size_t holds, so the sum is exact.
  const size_t length = length_ + tail.size();
  budget.CheckStringLength(length);
  std::string& bytes = buffer_->bytes;
  if (bytes.size() != length_ || tail.size() > length_) {
    // Counted before the bytes are allocated; the buffer gives them back if allocating fails.
    auto joined = std::make_shared<Buffer>();
    budget.TakeStringBytes(length);
    joined->budget = &budget;
    joined->counted = length;
    joined->bytes.reserve(length);
    joined->bytes.append(text());
    joined->bytes.append(tail);
    return std::unique_ptr<TfString>(new TfString(std::move(joined), length));
  }
  buffer_->Charge(budget);
  MemoryBudget& owner = *buffer_->budget;
  owner.TakeStringBytes(tail.size());
  try {
    if (bytes.capacity() - bytes.size() < tail.size()) {
      // Grown by doubling, but not past the longest string; the old bytes stay alive until
      // `tail`, which may lie in them, is copied.
      std::string grown;
      grown.reserve(std::max(std::min(2 * bytes.capacity(), owner.limits().string_bytes), length));
      grown.append(bytes);
      grown.append(tail);
      bytes.swap(grown);
    } else {
      bytes.append(tail);
    }
  } catch (...) {
    owner.GiveStringBytes(tail.size());
    throw;
  }
  buffer_->counted += tail.size();
  return std::unique_ptr<TfString>(new TfString(buffer_, bytes.size()));
}

}  // namespace pelka::vm
