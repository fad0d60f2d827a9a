// The value arena: block reuse, zero-filled blocks, its limit, and masked dereferencing.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/error.h"
#include "vm/machine.h"
#include "vm/value_arena.h"

namespace pelka::vm {
namespace {

// For each size the block is 8-aligned and at or above kArenaFirstOffset. Freed and allocated
// again, it comes back at the same offset with every byte zero, even after being filled with 0xAB.
TEST(ValueArena, BlocksOfOneSizeAreReusedAndComeBackZeroed) {
  ValueArena arena;
  struct Case {
    size_t bytes;
  };
  // The sizes run from one record to large blocks, including the odd 36-byte size.
  const Case cases[] = {{8}, {1024}, {12 + 8 * 3}, {1024 * 28}, {1024 * 12}};
  for (const Case& c : cases) {
    const uint32_t first = arena.Allocate(c.bytes);
    EXPECT_EQ(first % 8, 0u);
    EXPECT_GE(first, kArenaFirstOffset);
    std::memset(arena.base() + first, 0xAB, c.bytes);
    arena.Free(first, c.bytes);
    const uint32_t again = arena.Allocate(c.bytes);
    EXPECT_EQ(again, first) << c.bytes;
    for (size_t i = 0; i < c.bytes; ++i) {
      if (arena.base()[again + i] != std::byte{0}) {
        ADD_FAILURE() << "byte " << i << " of a " << c.bytes << "-byte block";
        break;
      }
    }
    arena.Free(again, c.bytes);
  }
  EXPECT_EQ(arena.live_blocks(), 0);
}

TEST(ValueArena, LiveBlocksDoNotOverlap) {
  ValueArena arena;
  const uint32_t a = arena.Allocate(8);
  const uint32_t b = arena.Allocate(1024);
  const uint32_t c = arena.Allocate(8);
  const uint32_t d = arena.Allocate(20000);
  EXPECT_GE(b, a + 8);
  // c may be placed before b or after it, as long as the two do not overlap.
  EXPECT_TRUE(c >= b + 1024 || c + 8 <= b);
  EXPECT_GE(d, c + 8);
  // The 20000-byte block starts on a 4096-byte boundary.
  EXPECT_EQ(d % 4096, 0u);
  EXPECT_EQ(arena.live_blocks(), 4);
  EXPECT_TRUE(arena.InUse(d, 20000));
  EXPECT_FALSE(arena.InUse(d + 4096 * 5, 8));
  // InUse is false for a range past d's block and for offset 0.
  EXPECT_FALSE(arena.InUse(0, 8));
}

TEST(ValueArena, RefusesToGrowPastItsSize) {
  ValueArena arena;
  const uint32_t big = arena.Allocate(kArenaBytes / 2);
  // After one half is taken, a second half no longer fits, and an oversized request throws instead
  // of wrapping.
  EXPECT_THROW(arena.Allocate(kArenaBytes / 2), platform::Error);
  EXPECT_THROW(arena.Allocate(size_t{1} << 40), platform::Error);
  arena.Free(big, kArenaBytes / 2);
  // Freeing the half returns its offset for reuse.
  EXPECT_EQ(arena.Allocate(kArenaBytes / 2), big);
}

// Every payload, including values far past the arena, is masked so that its record and the full
// kMaxMembers span of members lie within the reservation plus guard, and all of them read as null.
TEST(ValueArena, AnyPayloadDereferencesInsideTheReservation) {
  Machine machine;
  const uint32_t payloads[] = {0, 0xFFFFFFFF, 0x80000001, kArenaBytes - 3, kArenaMask};
  for (uint32_t payload : payloads) {
    const std::byte* record = reinterpret_cast<std::byte*>(&machine.RecordAt(payload));
    const std::byte* members = reinterpret_cast<std::byte*>(machine.MembersOf(payload));
    EXPECT_GE(record, machine.base());
    EXPECT_LT(record + 8, machine.base() + kArenaBytes + kArenaGuardBytes);
    EXPECT_LT(members + 8 * kMaxMembers, machine.base() + kArenaBytes + kArenaGuardBytes);
    EXPECT_EQ(machine.RecordAt(payload).tag, kTagNull);
  }
  EXPECT_FALSE(machine.IsArenaRecord(0xFFFFFFF0));
  // IsArenaRecord rejects an offset beyond the arena and one that is not record-aligned, and
  // accepts the scratch null record.
  EXPECT_FALSE(machine.IsArenaRecord(machine.ScratchNull() + 2));
  EXPECT_TRUE(machine.IsArenaRecord(machine.ScratchNull()));
}

}  // namespace
}  // namespace pelka::vm
