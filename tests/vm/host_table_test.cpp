// Host handles and object identifiers that scripts can forge or keep too long.
#include <memory>

#include "vm/host_table.h"
#include "vm/instance_pool.h"
#include "vm/string_body.h"
#include "vm/value_ops.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

using testing::VmTest;

// Host object that sets an optional flag when destroyed, so a test can see when the table deletes
// an adopted instance; kHostKind matches the kind it is registered under in these tests.
class Probe : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kProcess;
  explicit Probe(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~Probe() override {
    if (destroyed_) *destroyed_ = true;
  }
  const char* HostClassName() const override { return "TProcess"; }

 private:
  bool* destroyed_;
};

TEST(HostTable, ForgedHandlesFindNothing) {
  HostTable table;
  Probe probe;
  // Register does not take ownership: probe lives on the stack, so the handle is removed before
  // the test ends. Probe was built without a flag, so its destructor writes nothing.
  const uint32_t handle = table.Register(&probe, HostKind::kProcess);
  // Each value misses the live handle in a different way: zero, the neighbouring index, the same
  // index with a generation bit above the index bits flipped, an all-ones index part, and
  // arbitrary words.
  const uint32_t forged[] = {
      0,
      handle + 1,
      handle ^ (1u << HostTable::kIndexBits),  // another generation
      HostTable::kIndexMask,
      0xFFFFFFFF,
      0x12345678,
  };
  for (uint32_t h : forged) {
    EXPECT_EQ(table.FindAny(h), nullptr) << h;
    EXPECT_EQ(table.Get<Probe>(h), nullptr) << h;
  }
  EXPECT_EQ(table.Get<Probe>(handle), &probe);
  table.Remove(handle);
}

TEST(HostTable, WrongKindFindsNothing) {
  HostTable table;
  const uint32_t handle = table.Adopt(std::make_unique<TfString>("text"), HostKind::kString);
  EXPECT_EQ(table.Get<Probe>(handle), nullptr);
  EXPECT_EQ(table.Find(handle, HostKind::kClass), nullptr);
  ASSERT_NE(table.Get<TfString>(handle), nullptr);
  EXPECT_EQ(table.Get<TfString>(handle)->text(), "text");
}

TEST(HostTable, StaleHandleStaysDeadWhenItsIndexIsReused) {
  HostTable table;
  bool destroyed = false;
  // Adopt takes ownership, so Remove must destroy the Probe, which sets destroyed.
  const uint32_t old = table.Adopt(std::make_unique<Probe>(&destroyed), HostKind::kProcess);
  table.Remove(old);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(table.FindAny(old), nullptr);
  table.Remove(old);  // removing twice does nothing

  // Reuse every freed index until the old one comes back.
  std::vector<uint32_t> handles;
  Probe probe;
  // Four registrations are enough for the freed index to come back among them; the test does not
  // fix which one gets it.
  for (int i = 0; i < 4; ++i)
    handles.push_back(table.Register(&probe, HostKind::kProcess));
  bool reused = false;
  for (uint32_t h : handles) {
    if ((h & HostTable::kIndexMask) == (old & HostTable::kIndexMask)) {
      reused = true;
      // Same index but a different handle, because the generation part changed; this is why old
      // still finds nothing afterwards.
      EXPECT_NE(h, old);
    }
    EXPECT_EQ(table.Get<Probe>(h), &probe);
  }
  EXPECT_TRUE(reused);
  EXPECT_EQ(table.FindAny(old), nullptr);
  for (uint32_t h : handles)
    table.Remove(h);
  // The stale handle was never counted again, so removing the four new entries brings live() to
  // zero.
  EXPECT_EQ(table.live(), 0u);
}

TEST(HostTable, OwnedObjectsDieWithTheTable) {
  bool destroyed = false;
  {
    HostTable table;
    // The returned handle is dropped, so only the table's destructor can free the adopted Probe.
    table.Adopt(std::make_unique<Probe>(&destroyed), HostKind::kProcess);
  }
  EXPECT_TRUE(destroyed);
}

TEST(HostTable, CountsRemovalsOfKnownHandlesOnly) {
  HostTable table;
  bool destroyed = false;
  const uint32_t handle = table.Adopt(std::make_unique<Probe>(&destroyed), HostKind::kProcess);
  table.Adopt(std::make_unique<Probe>(&destroyed), HostKind::kProcess);
  EXPECT_EQ(table.removals(), 0u);
  table.Remove(handle);
  EXPECT_EQ(table.removals(), 1u);
  // Removing a stale handle or handle 0 leaves removals() at one: only a removal that finds a live
  // entry counts.
  table.Remove(handle);  // stale now
  table.Remove(0);
  EXPECT_EQ(table.removals(), 1u);
}

TEST_F(VmTest, DestroyedClassLeavesNoHandle) {
  TRTTI& type = MakeClass("Gone");
  const uint32_t handle = type.handle();
  DestroyClass(type);
  EXPECT_EQ(machine.hosts().Get<TRTTI>(handle), nullptr);
  // Rendering a reference to a dead handle yields "nil" rather than an error.
  EXPECT_EQ(ToText(machine, HostRef(handle)), "nil");
}

TEST_F(VmTest, ObjectFromIdAcceptsOnlyUsedSlotStarts) {
  TRTTI& type = MakeClass("Thing", {"a"});
  const ObjectId live = type.NewInstance();
  const InstancePool& pool = *type.pool();
  const ObjectId never_used = pool.SlotAt(5);
  const ObjectId last = pool.SlotAt(InstancePool::kSlots - 1);
  struct Case {
    int64_t id;
    ObjectId expected;
  };
  // Only the start of a slot in use maps back to itself. These all give 0: offsets inside a slot
  // (4 and 12 bytes past live), slots never made (5 and the last), the first byte past the pool,
  // one slot before it, zero, a negative id, values at or beyond 2^31 and the machine's scratch
  // null address.
  const Case cases[] = {
      {live, live},
      {live + 4, 0},
      {live + 12, 0},
      {never_used, 0},
      {last, 0},
      {static_cast<int64_t>(pool.start()) + pool.bytes(), 0},
      {static_cast<int64_t>(pool.start()) - pool.slot_bytes(), 0},
      {0, 0},
      {-static_cast<int64_t>(live), 0},
      {int64_t{1} << 31, 0},
      {int64_t{1} << 40, 0},
      {machine.ScratchNull(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(machine.ObjectFromId(c.id), c.expected) << c.id;
}

TEST_F(VmTest, ObjectFromIdForgetsDiscardedPools) {
  TRTTI& type = MakeClass("Thing");
  const ObjectId o = type.NewInstance();
  EXPECT_EQ(machine.ObjectFromId(o), o);
  // Reset discards the pool, so its addresses stop counting as objects even though o was never
  // released.
  type.Reset();
  EXPECT_EQ(machine.ObjectFromId(o), 0u);
}

TEST_F(VmTest, ReleasingAReferenceThatOutlivedItsPoolIsHarmless) {
  TRTTI& type = MakeClass("Thing");
  TValueRec v = NullValue();
  // SetObject takes a counted reference; DestroyClass then frees the pool without releasing it.
  SetObject(machine, v, type.NewInstance());
  DestroyClass(type);
  // The slot's memory went back to the arena and reads as a count of 0.
  EXPECT_THROW(SetNull(machine, v), platform::Error);
  // The failed release leaves v untouched, still tagged as an object.
  EXPECT_EQ(v.tag, kTagObject);
}

}  // namespace
}  // namespace pelka::vm
