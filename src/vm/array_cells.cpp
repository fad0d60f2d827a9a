/*
 * Keeps CellList's records in one raw block from the C allocator. Moves hand the block over and
 * leave the source empty; inserts and erases shift records with memmove; growth doubles the
 * capacity, starting at 8.
 */
#include "vm/array_cells.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace pelka::vm {

CellList::~CellList() {
  // Only the block is freed; the references the records hold are not released here.
  std::free(data_);
}

CellList::CellList(CellList&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

CellList& CellList::operator=(CellList&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void CellList::InsertAt(size_t at, TValueRec value) {
  if (size_ == capacity_) Grow();
  // memmove because the ranges overlap; with at == size_ nothing moves and the value is appended.
  std::memmove(data_ + at + 1, data_ + at, (size_ - at) * sizeof(TValueRec));
  data_[at] = value;
  ++size_;
}

void CellList::EraseAt(size_t at) {
  // `at` must be below size_; erasing the last cell moves zero bytes.
  std::memmove(data_ + at, data_ + at + 1, (size_ - at - 1) * sizeof(TValueRec));
  --size_;
}

void CellList::Grow() {
  // realloc of a null block allocates, so the first growth needs no special case; on failure the
  // old block stays as it was.
  const size_t capacity = capacity_ ? 2 * capacity_ : 8;
  void* grown = std::realloc(data_, capacity * sizeof(TValueRec));
  if (!grown) throw std::bad_alloc();
  data_ = static_cast<TValueRec*>(grown);
  capacity_ = capacity;
}

}  // namespace pelka::vm
