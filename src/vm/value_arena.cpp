/*
 * Hands out blocks of the value arena as offsets from its base. BlockSize rounds each request to a
 * block size, and Allocate takes a block from that size's free list before bumping top_ for a new
 * one. Free puts a block back on the list for its size, so it must be given the same byte count
 * Allocate was, since BlockSize and SmallClass choose the list from it. Small blocks are zeroed
 * again when reused, while large ones have their pages discarded when freed.
 */
#include "vm/value_arena.h"

#include <cstring>

#include "platform/error.h"
#include "vm/messages.h"

namespace pelka::vm {
namespace {

constexpr size_t kPage = 4096;
constexpr size_t kSmallLimit = 4096;
constexpr size_t kReservation = size_t{kArenaBytes} + kArenaGuardBytes;

// Index among the ten small classes for a power-of-two block: 8 gives 0, 16 gives 1, 4096 gives 9.
int SmallClass(size_t block) {
  int index = 0;
  for (size_t size = 8; size < block; size <<= 1)
    ++index;
  return index;
}

}  // namespace

ValueArena::ValueArena() : memory_(kReservation) {
  if (!memory_.base()) throw platform::Error(kMsgArenaExhausted);
}

// Small requests round up to a power of two of at least 8 (0 gives 8, 12 gives 16), and larger
// ones to whole pages (5000 gives 8192).
size_t ValueArena::BlockSize(size_t bytes) {
  if (bytes <= kSmallLimit) {
    size_t size = 8;
    while (size < bytes)
      size <<= 1;
    return size;
  }
  return (bytes + kPage - 1) / kPage * kPage;
}

uint32_t ValueArena::Allocate(size_t bytes) {
  const size_t block = BlockSize(bytes);
  std::vector<uint32_t>* free_list = nullptr;
  if (block <= kSmallLimit) {
    free_list = &small_free_[SmallClass(block)];
  } else {
    // find rather than operator[], so a size with no freed blocks gets no empty list.
    auto found = large_free_.find(block);
    if (found != large_free_.end()) free_list = &found->second;
  }
  uint32_t offset;
  if (free_list && !free_list->empty()) {
    offset = free_list->back();
    free_list->pop_back();
    // Freed large blocks gave their pages back and read as zeros again.
    if (block <= kSmallLimit) std::memset(base() + offset, 0, block);
  } else {
    // Large blocks start on a page so that a freed one can give its pages back.
    size_t start = block > kSmallLimit ? (top_ + kPage - 1) / kPage * kPage : top_;
    // start is tested first so that kArenaBytes - start cannot wrap when page rounding carries
    // start past the end.
    if (start > kArenaBytes || block > kArenaBytes - start) {
      throw platform::Error(kMsgArenaExhausted);
    }
    offset = static_cast<uint32_t>(start);
    top_ = static_cast<uint32_t>(start + block);
  }
  ++live_blocks_;
  return offset;
}

void ValueArena::Free(uint32_t offset, size_t bytes) {
  const size_t block = BlockSize(bytes);
  if (block <= kSmallLimit) {
    small_free_[SmallClass(block)].push_back(offset);
  } else {
    memory_.Discard(base() + offset, block);
    large_free_[block].push_back(offset);
  }
  --live_blocks_;
}

}  // namespace pelka::vm
