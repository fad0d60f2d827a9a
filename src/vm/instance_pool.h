#pragma once
// A class's instance pool: 1024 slots of 12 + 8 × members bytes in the value arena, made on the
// first instantiation. Objects never move. Allocation takes the lowest slot whose RefCount is at
// most 0; `scan_from_` remembers that every slot below it is referenced, and a release to 0 or a
// finalisation lowers it again. Slots come into use from the lowest up: the arena is reserved
// address space, so the memory of slots never used is never touched, and a class that makes a
// few objects costs a few pages, not the whole pool.
#include <cstdint>

#include "vm/value.h"

namespace pelka::vm {

class Machine;

class InstancePool {
 public:
  static constexpr int32_t kSlots = 1024;

  // Every slot free; none made yet.
  InstancePool(Machine& machine, uint32_t class_handle, int32_t members);
  // Gives the slots back without finalising their objects.
  ~InstancePool();
  InstancePool(const InstancePool&) = delete;
  InstancePool& operator=(const InstancePool&) = delete;

  uint32_t start() const { return start_; }
  uint32_t bytes() const { return slot_bytes_ * kSlots; }
  uint32_t slot_bytes() const { return slot_bytes_; }
  int32_t members() const { return members_; }
  ObjectId SlotAt(int32_t index) const {
    return start_ + static_cast<uint32_t>(index) * slot_bytes_;
  }
  // Slots 0 to slots_made() - 1 have been in use at some time and hold a header (RefCount -1 when
  // free); the others have never been touched and hold nothing.
  int32_t slots_made() const { return made_; }
  // The made slot that starts at `id`, or -1.
  int32_t IndexOf(ObjectId id) const;
  // The lowest slot whose RefCount is at most 0 (making the next slot, free, when every made one
  // is referenced), or -1 when every slot is referenced.
  int32_t FirstFree();
  // `id` may have become free (RefCount 0 or -1).
  void NoteFree(ObjectId id);

 private:
  Machine& machine_;
  uint32_t class_handle_;
  uint32_t start_;
  uint32_t slot_bytes_;
  int32_t members_;
  int32_t scan_from_ = 0;
  int32_t made_ = 0;
};

}  // namespace pelka::vm
