// A record with one owner (a global value's storage, a class value) releases what it holds when
// it goes, unless that object went before it with its class.
#include "vm/owned_record.h"

#include <gtest/gtest.h>

#include "vm/refcount.h"
#include "vm/rtti.h"
#include "vm_fixture.h"

namespace pelka::vm {
namespace {

class OwnedRecordTest : public testing::VmTest {};

TEST_F(OwnedRecordTest, ReleasesTheObjectItHolds) {
  TRTTI& type = MakeClass("Boom");
  const ObjectId o = type.NewInstance();
  {
    OwnedRecord record(machine);
    record.value() = ObjectValue(o);
    Retain(machine, record.value());
    EXPECT_EQ(machine.HeaderOf(o).RefCount, 1);
  }
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 0);
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(OwnedRecordTest, ObjectWhoseClassWentFirstIsOnlyForgotten) {
  TRTTI& type = MakeClass("Boom");
  auto record = std::make_unique<OwnedRecord>(machine);
  record->value() = ObjectValue(type.NewInstance());
  Retain(machine, record->value());
  DestroyClass(type);
  record.reset();
  EXPECT_TRUE(console.lines.empty()) << console.lines.front().text;
}

}  // namespace
}  // namespace pelka::vm
