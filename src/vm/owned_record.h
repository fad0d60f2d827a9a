#pragma once
// A single value record in the arena with one owner: a global value's storage, a class value.
// Destroying it releases what it holds and gives the record back.
#include <cstdint>

#include "vm/machine.h"

namespace pelka::vm {

class OwnedRecord {
 public:
  explicit OwnedRecord(Machine& machine) : machine_(machine), offset_(machine.NewRecord()) {}
  // A release that fails is reported on the machine's console, never thrown.
  ~OwnedRecord();
  OwnedRecord(const OwnedRecord&) = delete;
  OwnedRecord& operator=(const OwnedRecord&) = delete;

  TValueRec& value() const { return machine_.RecordAt(offset_); }
  // What a pointer value (tag 4) to the record holds.
  uint32_t offset() const { return offset_; }

 private:
  Machine& machine_;
  uint32_t offset_;
};

}  // namespace pelka::vm
