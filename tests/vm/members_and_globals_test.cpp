// Members by name and global values reached through the machine's global table.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vm/owned_record.h"
#include "vm/value_ops.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

using testing::VmTest;

// The resource tree's side: globals created on first mention, declarations recorded.
class FakeGlobals : public GlobalTable {
 public:
  explicit FakeGlobals(Machine& machine) : machine_(machine) {}
  // Names are folded before lookup, so "$score" and "$SCORE" share one record. The record is made
  // on first mention and the returned pointer stays valid, since the map owns it through a
  // unique_ptr.
  TValueRec* GlobalRecord(const std::string& name) override {
    auto& record = records_[FoldName(name)];
    if (!record) record = std::make_unique<OwnedRecord>(machine_);
    return &record->value();
  }
  // Every call is appended in order, duplicates included, so tests can check the exact sequence of
  // declarations.
  void DeclareGlobal(const std::string& name, bool present) override {
    declared.emplace_back(name, present);
  }
  size_t size() const { return records_.size(); }

  std::vector<std::pair<std::string, bool>> declared;

 private:
  Machine& machine_;
  std::map<std::string, std::unique_ptr<OwnedRecord>> records_;
};

class GlobalsTest : public VmTest {
 protected:
  // The destructor clears the table before `globals` is destroyed, so the machine never holds a
  // pointer to a destroyed table.
  GlobalsTest() { machine.set_globals(&globals); }
  ~GlobalsTest() override { machine.set_globals(nullptr); }

  FakeGlobals globals{machine};
};

// Only "$" names reach the table: "score" and "" come back null without creating a record, which
// leaves the count at one.
TEST_F(GlobalsTest, DollarNamesAreCreatedOnceAndOthersNever) {
  TValueRec* first = GlobalValueRef(machine, "$score");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->tag, kTagNull);
  EXPECT_TRUE(machine.IsArenaRecord(machine.OffsetOf(*first)));
  SetInt(machine, *first, 10);
  EXPECT_EQ(GlobalValueRef(machine, "$score"), first);
  EXPECT_EQ(GlobalValueRef(machine, "$SCORE"), first);
  EXPECT_EQ(GlobalValueRef(machine, "score"), nullptr);
  EXPECT_EQ(GlobalValueRef(machine, ""), nullptr);
  EXPECT_EQ(globals.size(), 1u);
}

TEST_F(GlobalsTest, DeclarationsGoToTheTable) {
  DeclareGlobal(machine, "$screenWidth", true);
  DeclareGlobal(machine, "$screenWidth", false);
  const std::vector<std::pair<std::string, bool>> expected = {{"$screenWidth", true},
                                                              {"$screenWidth", false}};
  EXPECT_EQ(globals.declared, expected);
}

// With no table set, lookups return null and declarations are dropped without failing.
TEST_F(VmTest, WithoutAGlobalTableNothingIsFound) {
  EXPECT_EQ(GlobalValueRef(machine, "$x"), nullptr);
  DeclareGlobal(machine, "$x", true);
}

// Leaving the scope destroys the record, which takes the count from 1 back to 0.
TEST_F(VmTest, GlobalRecordReleasesItsObjectWhenDestroyed) {
  TRTTI& type = MakeClass("Thing");
  const ObjectId o = type.NewInstance();
  {
    OwnedRecord global(machine);
    SetObject(machine, global.value(), o);
    EXPECT_EQ(machine.HeaderOf(o).RefCount, 1);
  }
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 0);
}

// Lookup ignores case and returns a pointer into the member array. Setting an unknown name must
// not fail.
TEST_F(VmTest, MembersAreFoundByNameWithoutRegardToCase) {
  TRTTI& type = MakeClass("Ship", {"Speed", "name"});
  const ObjectId o = type.NewInstance();
  TValueRec* speed = MemberRef(machine, o, "speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed, machine.MembersOf(o));
  EXPECT_EQ(MemberRef(machine, o, "NAME"), machine.MembersOf(o) + 1);
  EXPECT_EQ(MemberRef(machine, o, "missing"), nullptr);

  SetMember(machine, o, "SPEED", IntValue(4));
  EXPECT_EQ(IntOf(*speed), 4);
  SetMember(machine, o, "missing", IntValue(4));
}

// Each member is an 8-byte record after a 12-byte head. For example, member 2 sits at o + 12 + 16
// = o + 28, and a slot is 12 + 24 = 36 bytes.
TEST_F(VmTest, MembersSitAfterTheTwelveByteHead) {
  TRTTI& type = MakeClass("Ship", {"a", "b", "c"});
  const ObjectId o = type.NewInstance();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(machine.OffsetOf(machine.MembersOf(o)[i]), o + 12 + 8 * i);
  }
  EXPECT_EQ(type.pool()->slot_bytes(), 12u + 8 * 3);
}

// A name added after the pool's slot size was fixed has no storage in existing instances.
TEST_F(VmTest, MemberNamedAfterThePoolWasMadeHasNoStorage) {
  TRTTI& type = MakeClass("Ship", {"a"});
  const ObjectId o = type.NewInstance();
  type.IndexOfMember("late");
  EXPECT_EQ(MemberRef(machine, o, "late"), nullptr);
  EXPECT_NE(MemberRef(machine, o, "a"), nullptr);
}

// The same record comes back each time, reset to null even after it was overwritten.
TEST_F(VmTest, ScratchNullIsClearedOnEveryRequest) {
  const uint32_t scratch = machine.ScratchNull();
  machine.RecordAt(scratch) = IntValue(3);
  EXPECT_EQ(machine.ScratchNull(), scratch);
  EXPECT_EQ(machine.RecordAt(scratch).tag, kTagNull);
}

}  // namespace
}  // namespace pelka::vm
