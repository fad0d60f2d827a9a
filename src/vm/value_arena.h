#pragma once
// The value arena: one reserved address range holding every value record that a 32-bit payload
// can designate (see value.h). Blocks are handed out as offsets from the base; pages are committed
// by first touch. Small blocks come in power-of-two size classes, large ones in whole pages, each
// size with its own free list, so the common sizes (single records, 1024-byte stacks, pools) are
// reused without fragmentation.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/reserved_memory.h"

namespace pelka::vm {

// What can be handed out. Offsets stay below 2^31, so identifiers read as positive integers.
inline constexpr uint32_t kArenaBytes = uint32_t{1} << 30;
// Dereferencing masks an offset with this, keeping any payload inside the reservation and on a
// record boundary (records are 4-aligned: members sit at slot start + 12).
inline constexpr uint32_t kArenaMask = (kArenaBytes - 1) & ~uint32_t{3};
// Reserved beyond kArenaBytes so that an object header and its members read through a masked
// offset near the end stay inside the reservation (members are bounded by kMaxMembers).
inline constexpr size_t kArenaGuardBytes = size_t{1} << 20;
// Offsets below this are never handed out: 0 means "none".
inline constexpr uint32_t kArenaFirstOffset = 64;

class ValueArena {
 public:
  ValueArena();
  ValueArena(const ValueArena&) = delete;
  ValueArena& operator=(const ValueArena&) = delete;

  std::byte* base() const { return memory_.base(); }
  // A zero-filled block of at least `bytes` bytes, aligned to 8; raises when the arena is full.
  uint32_t Allocate(size_t bytes);
  // Returns a block from Allocate with the same `bytes`.
  void Free(uint32_t offset, size_t bytes);
  // True when [offset, offset + bytes) lies inside what has been handed out so far.
  bool InUse(uint32_t offset, size_t bytes) const {
    return offset >= kArenaFirstOffset && offset <= top_ && bytes <= top_ - offset;
  }
  // Blocks currently handed out.
  int64_t live_blocks() const { return live_blocks_; }

  static size_t BlockSize(size_t bytes);

 private:
  platform::ReservedMemory memory_;
  uint32_t top_ = kArenaFirstOffset;
  int64_t live_blocks_ = 0;
  std::vector<uint32_t> small_free_[10];  // 8, 16, ..., 4096 bytes
  std::map<size_t, std::vector<uint32_t>> large_free_;
};

}  // namespace pelka::vm
