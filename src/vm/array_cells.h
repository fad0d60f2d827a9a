#pragma once
// An array's cells: the host list that an Array object's member "_x" refers to. The cells are
// value records; a stored cell holds one counted reference.
#include <cstddef>

#include "vm/host_table.h"
#include "vm/value.h"

namespace pelka::vm {

// The cells in one block, in order. Records are plain words, so the block grows by reallocation:
// a large block then grows by remapping its pages instead of copying them into fresh ones, which
// an array filled one cell at a time would otherwise do at every doubling.
class CellList {
 public:
  CellList() = default;
  ~CellList();
  CellList(const CellList&) = delete;
  CellList& operator=(const CellList&) = delete;
  CellList(CellList&& other) noexcept;
  CellList& operator=(CellList&& other) noexcept;

  size_t size() const { return size_; }
  TValueRec& operator[](size_t i) { return data_[i]; }
  const TValueRec& operator[](size_t i) const { return data_[i]; }
  TValueRec* begin() { return data_; }
  TValueRec* end() { return data_ + size_; }
  const TValueRec* begin() const { return data_; }
  const TValueRec* end() const { return data_ + size_; }

  void push_back(TValueRec value) {
    if (size_ == capacity_) Grow();
    data_[size_++] = value;
  }
  // Puts `value` before position `at` (at most size()).
  void InsertAt(size_t at, TValueRec value);
  // Takes out the cell at `at`; the later ones move up.
  void EraseAt(size_t at);

 private:
  // Raises std::bad_alloc when there is no memory.
  void Grow();

  TValueRec* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

class TArrayCells : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kArrayCells;

  const char* HostClassName() const override { return "TList"; }

  CellList cells;
};

}  // namespace pelka::vm
