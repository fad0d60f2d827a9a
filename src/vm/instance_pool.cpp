#include "vm/instance_pool.h"

#include "vm/machine.h"

namespace pelka::vm {

InstancePool::InstancePool(Machine& machine, uint32_t class_handle, int32_t members)
    : machine_(machine),
      slot_bytes_(kObjectHeaderBytes + 8 * static_cast<uint32_t>(members)),
      members_(members) {
  start_ = machine_.arena().Allocate(bytes());
  for (int32_t i = 0; i < kSlots; ++i) {
    ObjectHeader& header = machine_.HeaderOf(SlotAt(i));
    header.RefCount = -1;
    header.Class = class_handle;
  }
  machine_.AddPool(*this);
}

InstancePool::~InstancePool() {
  machine_.RemovePool(*this);
  machine_.arena().Free(start_, bytes());
}

int32_t InstancePool::IndexOf(ObjectId id) const {
  if (id < start_ || id - start_ >= bytes() || (id - start_) % slot_bytes_ != 0) return -1;
  return static_cast<int32_t>((id - start_) / slot_bytes_);
}

int32_t InstancePool::FirstFree() {
  for (int32_t i = scan_from_; i < kSlots; ++i) {
    if (machine_.HeaderOf(SlotAt(i)).RefCount <= 0) {
      scan_from_ = i;
      return i;
    }
  }
  scan_from_ = kSlots;
  return -1;
}

void InstancePool::NoteFree(ObjectId id) {
  const int32_t index = IndexOf(id);
  if (index >= 0 && index < scan_from_) scan_from_ = index;
}

}  // namespace pelka::vm
