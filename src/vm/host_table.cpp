/*
 * Hands out handles for host objects, reusing freed indexes before growing the entry list, and
 * deletes the objects it owns on removal or when the table dies.
 */
#include "vm/host_table.h"

#include "platform/error.h"
#include "vm/messages.h"

namespace pelka::vm {

// Index 0 is never handed out, so handle 0 (what a script gets from any null-ish value) is none.
HostTable::HostTable() : entries_(1) {}

HostTable::~HostTable() {
  for (Entry& entry : entries_) {
    if (entry.owned) delete entry.object;
  }
}

uint32_t HostTable::Register(HostObject* object, HostKind kind) {
  return Enter(object, kind, false);
}

uint32_t HostTable::Adopt(std::unique_ptr<HostObject> object, HostKind kind) {
  const uint32_t handle = Enter(object.get(), kind, true);
  object.release();
  return handle;
}

uint32_t HostTable::Enter(HostObject* object, HostKind kind, bool owned) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.front();
    free_.pop_front();
  } else {
    // Indexes must fit in the handle's low 20 bits; past that the table is full.
    if (entries_.size() > kIndexMask) throw platform::Error(kMsgHostTableFull);
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& entry = entries_[index];
  entry.object = object;
  entry.kind = kind;
  entry.owned = owned;
  ++live_;
  // The handle pairs the slot's current generation with its index; Remove bumps the generation, so
  // earlier handles to this slot stop matching.
  return (entry.generation << kIndexBits) | index;
}

void HostTable::Remove(uint32_t handle) {
  if (!Lookup(handle)) return;
  const uint32_t index = handle & kIndexMask;
  Entry& entry = entries_[index];
  HostObject* object = entry.object;
  const bool owned = entry.owned;
  entry.object = nullptr;
  entry.kind = HostKind::kNone;
  entry.owned = false;
  entry.generation = (entry.generation + 1) & kGenerationMask;
  free_.push_back(index);
  --live_;
  ++removals_;
  // The object is deleted only after its entry is cleared, so a destructor that looks up this
  // handle finds nothing.
  if (owned) delete object;
}

}  // namespace pelka::vm
