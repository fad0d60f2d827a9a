// Instantiation, reference counts, slot reuse and finalisation.
#include <vector>

#include "vm/instance_pool.h"
#include "vm/messages.h"
#include "vm/value_ops.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

using testing::Cp;
using testing::VmTest;

// Holds references in fixture-owned values, so objects stay referenced until Drop. NewInstance
// alone leaves an object's count at 0.
class PoolTest : public VmTest {
 protected:
  // Instantiates and keeps a reference, as storing the object would.
  ObjectId Keep(TRTTI& type) {
    const ObjectId o = type.NewInstance();
    // A null goes in first and the object is set through SetObject, so the reference count is
    // raised.
    kept_.push_back(NullValue());
    SetObject(machine, kept_.back(), o);
    return o;
  }
  // Releases the first kept value holding o and nulls it. If no kept value holds o, nothing
  // happens.
  void Drop(ObjectId o) {
    for (TValueRec& v : kept_) {
      if (v.tag == kTagObject && v.payload == o) {
        SetNull(machine, v);
        return;
      }
    }
  }

 private:
  std::vector<TValueRec> kept_;
};

TEST_F(PoolTest, UncompiledClassCannotBeInstantiated) {
  TRTTI& type = MakeUncompiledClass("Later");
  try {
    type.NewInstance();
    FAIL();
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(),
              Cp("クラス") + type.DisplayName() +
                  Cp("はコンパイルが完了していないため、インスタンスを生成できません"));
  }
  // The failed attempt must not leave a pool behind.
  EXPECT_EQ(type.pool(), nullptr);
}

TEST_F(PoolTest, NewObjectIsClearedAndUnreferenced) {
  TRTTI& type = MakeClass("Thing", {"a", "b"});
  const ObjectId o = type.NewInstance();
  const ObjectHeader& header = machine.HeaderOf(o);
  // A new object starts at count 0; only references stored through SetObject raise it.
  EXPECT_EQ(header.RefCount, 0);
  EXPECT_EQ(header.Mark, 0);
  EXPECT_EQ(header.Class, type.handle());
  EXPECT_EQ(machine.ClassOf(o), &type);
  EXPECT_EQ(machine.MembersOf(o)[0].tag, kTagNull);
  EXPECT_EQ(machine.MembersOf(o)[1].tag, kTagNull);
  EXPECT_EQ(machine.counters().live_objects, 1);
  // Object ids read as positive when taken as signed 32-bit values.
  EXPECT_GT(static_cast<int32_t>(o), 0);
}

// Slots come into use one at a time, from the lowest; a slot never used is no object, and a freed
// slot is taken again before a new one is made.
TEST_F(PoolTest, SlotsAreMadeOnlyAsObjectsNeedThem) {
  TRTTI& type = MakeClass("Spark", {"x"});
  const ObjectId first = Keep(type);
  const InstancePool& pool = *type.pool();
  EXPECT_EQ(pool.slots_made(), 1);
  EXPECT_EQ(pool.IndexOf(first), 0);
  // IndexOf gives -1 for an address past the slots made so far, even inside the pool; ClassOf of
  // slot 5 likewise gives nullptr.
  EXPECT_EQ(pool.IndexOf(pool.SlotAt(1)), -1) << "a slot not yet made";
  EXPECT_EQ(machine.ClassOf(pool.SlotAt(5)), nullptr);
  const ObjectId second = Keep(type);
  EXPECT_EQ(second, pool.SlotAt(1));
  EXPECT_EQ(pool.slots_made(), 2);
  Drop(first);
  // first's count fell to 0, so its slot is reused instead of a third slot being made.
  EXPECT_EQ(Keep(type), first);
  EXPECT_EQ(pool.slots_made(), 2);
  EXPECT_EQ(Keep(type), pool.SlotAt(2));
  EXPECT_EQ(pool.slots_made(), 3);
}

TEST_F(PoolTest, ThousandTwentyFifthObjectRunsOutOfMemoryAndAReleaseMakesRoom) {
  TRTTI& type = MakeClass("Bullet", {"x"});
  std::vector<ObjectId> objects;
  for (int i = 0; i < InstancePool::kSlots; ++i)
    objects.push_back(Keep(type));
  // kSlots is 1024, so every slot is made and referenced, leaving nothing to reuse.
  EXPECT_EQ(machine.counters().live_objects, 1024);
  try {
    type.NewInstance();
    FAIL();
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), type.DisplayName() + Cp("：メモリ不足"));
  }
  // This leaves objects[517] at count 0, the only slot that can be taken.
  Drop(objects[517]);
  EXPECT_EQ(type.NewInstance(), objects[517]);
  // The dropped object was finalised before its slot was reused.
  EXPECT_EQ(machine.counters().live_objects, 1024);
}

TEST_F(PoolTest, LowestFreeSlotIsReusedFirst) {
  TRTTI& type = MakeClass("Bullet");
  std::vector<ObjectId> objects;
  for (int i = 0; i < 10; ++i)
    objects.push_back(Keep(type));
  Drop(objects[7]);
  Drop(objects[3]);
  EXPECT_EQ(Keep(type), objects[3]);
  EXPECT_EQ(Keep(type), objects[7]);
  // With both freed slots taken again, a new slot is made after the ten existing ones.
  EXPECT_EQ(Keep(type), type.pool()->SlotAt(10));
}

TEST_F(PoolTest, UnreferencedObjectIsFinalisedOnlyWhenItsSlotIsReused) {
  TRTTI& holder = MakeClass("Holder", {"held"});
  TRTTI& thing = MakeClass("Thing");
  const ObjectId t = Keep(thing);
  const ObjectId h = Keep(holder);
  SetObject(machine, machine.MembersOf(h)[0], t);
  // Two references to t: the value Keep stored and the holder's member.
  EXPECT_EQ(machine.HeaderOf(t).RefCount, 2);

  std::vector<ObjectId> destructed;
  machine.set_destructor_runner([&](ObjectId o) {
    destructed.push_back(o);
    // The destructor still sees the members.
    EXPECT_EQ(machine.MembersOf(o)[0].tag, kTagObject);
  });
  Drop(h);
  // Dropping h's last reference does not finalise it: no destructor runs and its member still
  // holds t.
  EXPECT_TRUE(destructed.empty());
  EXPECT_EQ(machine.HeaderOf(t).RefCount, 2);

  // Taking h's slot finalises the old object: its destructor runs first with members intact. Then
  // the member is released, dropping t to 1, and cleared.
  EXPECT_EQ(holder.NewInstance(), h);
  EXPECT_EQ(destructed, std::vector<ObjectId>{h});
  EXPECT_EQ(machine.HeaderOf(t).RefCount, 1);
  EXPECT_EQ(machine.MembersOf(h)[0].tag, kTagNull);
}

TEST_F(PoolTest, ReleaseBelowZeroRaisesAndKeepsTheCount) {
  TRTTI& type = MakeClass("Thing");
  const ObjectId o = type.NewInstance();
  try {
    Release(machine, ObjectValue(o));
    FAIL();
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), "Thing@" + std::to_string(o) + Cp(":参照カウントが負になりました"));
  }
  // The failed release leaves the count at 0 rather than -1.
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 0);
  // Still an unreferenced object: the next instantiation finalises it and takes the slot.
  EXPECT_EQ(type.NewInstance(), o);
  // One live object: the old one was finalised and counted out when its slot was taken, and the
  // new one was counted in.
  EXPECT_EQ(machine.counters().live_objects, 1);
}

TEST_F(PoolTest, FailedReleaseWhileFinalisingIsReportedAndTheSlotFreed) {
  TRTTI& holder = MakeClass("Holder", {"first", "second", "third"});
  TRTTI& thing = MakeClass("Thing");
  const ObjectId kept = Keep(thing);
  const ObjectId unreferenced = thing.NewInstance();
  ASSERT_NE(kept, unreferenced);
  const ObjectId h = Keep(holder);
  TValueRec* members = machine.MembersOf(h);
  SetObject(machine, members[0], kept);
  // A member whose count is already 0: its release fails.
  members[1] = ObjectValue(unreferenced);
  SetObject(machine, members[2], kept);
  // Three references to kept: Keep's value and members 0 and 2. Member 1 was written directly,
  // bypassing the count.
  EXPECT_EQ(machine.HeaderOf(kept).RefCount, 3);

  Drop(h);
  // Member 0 is released. Member 1's release fails and is reported on the console without an
  // alert. Member 2 is then not released, yet every member is still set to null.
  Finalise(machine, h);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "Decref failed at Holder.second");
  EXPECT_FALSE(console.lines[0].alert);
  EXPECT_EQ(machine.HeaderOf(kept).RefCount, 2);  // the third member was not released
  // A count of -1 marks a finalised, free slot.
  EXPECT_EQ(machine.HeaderOf(h).RefCount, -1);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(members[i].tag, kTagNull);
}

TEST_F(PoolTest, FinaliseInstancesFreesEveryUsedSlot) {
  TRTTI& type = MakeClass("Thing", {"next"});
  const ObjectId a = Keep(type);
  const ObjectId b = Keep(type);
  SetObject(machine, machine.MembersOf(a)[0], b);
  SetObject(machine, machine.MembersOf(b)[0], a);
  EXPECT_EQ(machine.counters().live_objects, 2);
  // a and b reference each other, so neither count can reach 0 by releases; FinaliseInstances
  // frees both anyway, leaving each at -1.
  type.FinaliseInstances();
  EXPECT_EQ(machine.counters().live_objects, 0);
  EXPECT_EQ(machine.HeaderOf(a).RefCount, -1);
  EXPECT_EQ(machine.HeaderOf(b).RefCount, -1);
}

TEST_F(PoolTest, PoolIsMadeOnceWithTheMemberCountOfItsTime) {
  TRTTI& type = MakeClass("Thing", {"a", "b"});
  type.NewInstance();
  const InstancePool* pool = type.pool();
  ASSERT_NE(pool, nullptr);
  // The member count is fixed when the pool is made, giving 28 bytes per slot here for two
  // members.
  EXPECT_EQ(pool->members(), 2);
  EXPECT_EQ(pool->slot_bytes(), 28u);
  type.NewInstance();
  // A later instantiation reuses the same pool rather than making another.
  EXPECT_EQ(type.pool(), pool);
}

TEST_F(PoolTest, ResetDiscardsThePoolWithoutFinalising) {
  TRTTI& type = MakeClass("Thing");
  std::vector<ObjectId> destructed;
  machine.set_destructor_runner([&](ObjectId o) { destructed.push_back(o); });
  type.NewInstance();
  type.Reset();
  EXPECT_EQ(type.pool(), nullptr);
  EXPECT_FALSE(type.compiled());
  // Reset drops the live object without running its destructor and marks the class uncompiled.
  EXPECT_TRUE(destructed.empty());
}

}  // namespace
}  // namespace pelka::vm
