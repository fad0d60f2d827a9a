/*
 * Places a class's slots in one arena block, hands them out lowest free first, and keeps the pool
 * registered with the machine for its lifetime.
 */
#include "vm/instance_pool.h"

#include "vm/machine.h"

namespace pelka::vm {

InstancePool::InstancePool(Machine& machine, uint32_t class_handle, int32_t members)
    : machine_(machine),
      class_handle_(class_handle),
      slot_bytes_(kObjectHeaderBytes + 8 * static_cast<uint32_t>(members)),
      members_(members) {
  start_ = machine_.arena().Allocate(bytes());
  machine_.AddPool(*this);
}

InstancePool::~InstancePool() {
  machine_.RemovePool(*this);
  machine_.arena().Free(start_, bytes());
}

int32_t InstancePool::IndexOf(ObjectId id) const {
  // Rejects ids outside the block or off a slot boundary; with one member, slots are 20 bytes, so
  // start + 40 is slot 2.
  if (id < start_ || id - start_ >= bytes() || (id - start_) % slot_bytes_ != 0) return -1;
  const auto index = static_cast<int32_t>((id - start_) / slot_bytes_);
  return index < made_ ? index : -1;
}

int32_t InstancePool::FirstFree() {
  for (int32_t i = scan_from_; i < made_; ++i) {
    if (machine_.HeaderOf(SlotAt(i)).RefCount <= 0) {
      scan_from_ = i;
      return i;
    }
  }
  // Every made slot is referenced, so the next one is made at the top and marked free with
  // RefCount -1.
  scan_from_ = made_;
  if (made_ == kSlots) return -1;
  ObjectHeader& header = machine_.HeaderOf(SlotAt(made_));
  header.RefCount = -1;
  header.Class = class_handle_;
  return made_++;
}

void InstancePool::NoteFree(ObjectId id) {
  const int32_t index = IndexOf(id);
  if (index >= 0 && index < scan_from_) scan_from_ = index;
}

}  // namespace pelka::vm
