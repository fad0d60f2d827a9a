#pragma once
// The value record: every datum of the script language, 8 bytes, the tag in the first byte and
// the payload in the last four. Process stacks (128 records in 1024 bytes), object members (at slot
// start + 12 + 8 × i) and inline constants in code are arrays of these records.
//
// How a 32-bit payload designates things on a 64-bit host:
// - Every record that a pointer (tag 4) or an object reference (tag 3) can designate lives in one
//   reserved address range, the value arena (value_arena.h): instance pools, process stacks, global
//   value records, class value records and the scratch null record. Payloads of tags 3 and 4 are
//   byte offsets from the arena base. Dereferencing masks the offset to the arena size, so even a
//   stale or damaged payload stays inside the reservation; it can read a wrong record but never
//   memory outside the arena.
// - An object's identifier (objhandle) is its slot's offset: positive, stable for the object's
//   life and reused with its slot. Turning a script-supplied integer back into an object goes
//   through Machine::ObjectFromId, which checks that it names the start of a used slot of a pool.
// - Host references (tag 5) are handles into the host-object table (host_table.h): an index and a
//   generation. Scripts can forge them, so every use looks the handle up, checks the generation and
//   the kind of host object expected, and gets nothing for a forged, stale or wrong-kind handle.
// - Objects never move and the arena never grows, so offsets and handles stay valid as long as
//   what they name exists.
#include <bit>
#include <cstdint>

namespace pelka::vm {

enum ValueTag : uint8_t {
  kTagNull = 0,
  kTagInt = 1,
  kTagReal = 2,
  kTagObject = 3,   // counted reference to an object slot (arena offset)
  kTagPointer = 4,  // address of another value record (arena offset)
  kTagHost = 5,     // host-object table handle
};

// Arena offset of an object's slot; also the object's identifier.
using ObjectId = uint32_t;

struct TValueRec {
  uint8_t tag;
  uint8_t unused[3];
  uint32_t payload;
};
static_assert(sizeof(TValueRec) == 8);
static_assert(alignof(TValueRec) == 4, "members sit at slot start + 12");

constexpr TValueRec NullValue() {
  return TValueRec{kTagNull, {}, 0};
}
constexpr TValueRec IntValue(int32_t i) {
  return TValueRec{kTagInt, {}, static_cast<uint32_t>(i)};
}
constexpr TValueRec RealValue(float r) {
  return TValueRec{kTagReal, {}, std::bit_cast<uint32_t>(r)};
}
constexpr TValueRec ObjectValue(ObjectId id) {
  return TValueRec{kTagObject, {}, id};
}
constexpr TValueRec PointerValue(uint32_t offset) {
  return TValueRec{kTagPointer, {}, offset};
}
constexpr TValueRec HostRef(uint32_t handle) {
  return TValueRec{kTagHost, {}, handle};
}

constexpr int32_t IntOf(const TValueRec& v) {
  return static_cast<int32_t>(v.payload);
}
constexpr float RealOf(const TValueRec& v) {
  return std::bit_cast<float>(v.payload);
}

}  // namespace pelka::vm
