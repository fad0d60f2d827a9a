// Finalisation with destructors, the collector's check pass and collect pass, and gc_mark.
#include <string>
#include <vector>

#include "interp_fixture.h"
#include "vm/collector.h"

namespace pelka::vm::testing {
namespace {

class World : public GcWorld {
 public:
  void MarkRoots(Machine& machine) override {
    for (const TValueRec* root : roots)
      MarkValue(machine, *root);
  }
  std::vector<TRTTI*> Classes() override { return classes; }
  void ClearObjectList() override { lines.clear(); }
  void AddObjectLine(const std::string& line) override { lines.push_back(line); }

  std::vector<const TValueRec*> roots;
  std::vector<TRTTI*> classes;
  std::vector<std::string> lines;
};

class CollectorTest : public InterpTest {
 protected:
  CollectorTest() : node(MakeClass("Node", {"next", "id"})) {
    record = &AddNative(node, "record", [this](Machine& m, TValueRec* result, int32_t, int32_t) {
      destroyed.push_back(IntOf(m.MembersOf(result->payload)[1]));
    });
    // destructor: record(); the receiver's id lands in `destroyed`.
    AddFunction<TDestructor>(
        node, "destructor",
        Asm().Op(Op_PushThis).Op(Op_NativeCall, {0, record->handle()}).Op(Op_Ret).Done());
    world.classes = {&node};
    // A root process that holds nothing.
    root = &StartMethod(MakeClass("Boot").NewInstance(), "");
  }
  // A new node with one reference, owned by the test.
  ObjectId NewNode(int32_t id) {
    const ObjectId o = node.NewInstance();
    machine.MembersOf(o)[1] = IntValue(id);
    Retain(machine, ObjectValue(o));
    return o;
  }
  void Link(ObjectId from, ObjectId to) {
    Assign(machine, machine.MembersOf(from)[0], ObjectValue(to));
  }
  // Links two of the test's nodes to each other and drops the test's references: a cycle that
  // only a collection ends.
  void DropCycle(ObjectId a, ObjectId b) {
    Link(a, b);
    Link(b, a);
    Release(machine, ObjectValue(a));
    Release(machine, ObjectValue(b));
  }
  TProcess& StartMethod(ObjectId o, const std::string&) {
    TRTTI* type = machine.ClassOf(o);
    type->set_class_code(Info(Asm().Int(0).Op(Op_Ret).Done()));
    return Track(CreateProcess(machine, ObjectValue(o), nullptr));
  }

  TRTTI& node;
  TNativeFunction* record;
  std::vector<int32_t> destroyed;
  World world;
  TProcess* root;
};

TEST_F(CollectorTest, DroppingTheLastReferenceDefersTheDestructorToSlotReuse) {
  const ObjectId first = NewNode(1);
  Release(machine, ObjectValue(first));
  EXPECT_TRUE(destroyed.empty());
  const ObjectId second = NewNode(2);
  EXPECT_EQ(second, first);
  EXPECT_EQ(destroyed, std::vector<int32_t>{1});
}

TEST_F(CollectorTest, WithoutARootProcessCollectDoesNothing) {
  NewNode(1);
  machine.RootProcess = nullptr;
  Collect(machine, world);
  EXPECT_TRUE(destroyed.empty());
}

TEST_F(CollectorTest, ACycleNoRootReachesIsFinalisedInSlotOrder) {
  machine.RootProcess = root;
  const ObjectId a = NewNode(1);
  const ObjectId b = NewNode(2);
  const ObjectId kept = NewNode(3);
  DropCycle(a, b);
  OwnedRecord holder(machine);
  Assign(machine, holder.value(), ObjectValue(kept));
  Release(machine, ObjectValue(kept));
  world.roots = {&holder.value()};
  Collect(machine, world);
  EXPECT_TRUE(world.lines.empty());
  EXPECT_EQ(destroyed, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(machine.HeaderOf(a).RefCount, -1);
  EXPECT_EQ(machine.HeaderOf(b).RefCount, -1);
  EXPECT_EQ(machine.HeaderOf(kept).RefCount, 1);
  EXPECT_EQ(machine.HeaderOf(kept).Mark, 0);
  ASSERT_GE(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[0].text, "sweeping Node");
  // Each of the cycle ends without releasing the other, which ends with it.
  for (const auto& line : console.lines)
    EXPECT_EQ(line.text, "sweeping Node");
  machine.RootProcess = nullptr;
}

TEST_F(CollectorTest, TheRootProcessStackIsARoot) {
  machine.RootProcess = root;
  const ObjectId held = NewNode(1);
  Link(held, held);
  *root->sp = ObjectValue(held);  // the root's receiver record takes the test's reference
  Collect(machine, world);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_TRUE(world.lines.empty());
  machine.RootProcess = nullptr;
}

TEST_F(CollectorTest, TheCheckPassListsWrongCountsAndFreesNothing) {
  machine.RootProcess = root;
  const ObjectId o = NewNode(1);  // the test's reference is one too many
  OwnedRecord holder(machine);
  Assign(machine, holder.value(), ObjectValue(o));
  world.roots = {&holder.value()};
  Collect(machine, world);
  ASSERT_EQ(world.lines.size(), 1u);
  EXPECT_EQ(world.lines[0], node.DisplayName() + ":r=1,f=2," + std::to_string(o));
  EXPECT_TRUE(destroyed.empty());
  --machine.HeaderOf(o).RefCount;
  machine.RootProcess = nullptr;
}

TEST_F(CollectorTest, GcMarkMarksWhatMembersDoNotHold) {
  machine.RootProcess = root;
  const ObjectId owner = NewNode(1);
  const ObjectId hidden = NewNode(2);  // the test's reference stands for one only gc_mark knows
  Release(machine, ObjectValue(owner));
  // owner's gc_mark marks `hidden` through a native, as the kernel's do.
  TRTTI& special = MakeClass("Special", {"next", "id"});
  AddNative(special, "mark_hidden", [hidden](Machine& m, TValueRec*, int32_t, int32_t) {
    MarkValue(m, ObjectValue(hidden));
  });
  AddFunction(special, "gc_mark",
              Asm()
                  .Op(Op_PushThis)
                  .Op(Op_NativeCall, {0, special.FindMethod("mark_hidden")->handle()})
                  .Op(Op_Ret)
                  .Done());
  const ObjectId root_object = special.NewInstance();
  OwnedRecord holder(machine);
  Assign(machine, holder.value(), ObjectValue(root_object));
  world.roots = {&holder.value()};
  world.classes = {&special, &node};
  Collect(machine, world);
  EXPECT_TRUE(world.lines.empty());
  EXPECT_EQ(destroyed, std::vector<int32_t>{1});
  EXPECT_EQ(machine.HeaderOf(owner).RefCount, -1);
  EXPECT_EQ(machine.HeaderOf(hidden).RefCount, 1);
  machine.RootProcess = nullptr;
}

TEST_F(CollectorTest, ALoopingGcMarkIsCutByItsBudget) {
  machine.RootProcess = root;
  TRTTI& looping = MakeClass("Looping");
  Asm loop;
  const int64_t top = loop.Here();
  loop.JumpTo(Op_Jump, top);
  AddFunction(looping, "gc_mark", loop.Done());
  const ObjectId o = looping.NewInstance();
  OwnedRecord holder(machine);
  Assign(machine, holder.value(), ObjectValue(o));
  world.roots = {&holder.value()};
  world.classes = {&looping};
  machine.StepBudget = 5;
  Collect(machine, world);
  EXPECT_EQ(machine.StepBudget, 5);
  machine.StepBudget = kDefaultBudget;
  EXPECT_TRUE(world.lines.empty());
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 1);
  EXPECT_EQ(machine.counters().live_stacks, 1);  // only the root process
  machine.RootProcess = nullptr;
}

TEST_F(CollectorTest, ADestructorThatFailsIsReportedAndTheObjectIsFreedAllTheSame) {
  TRTTI& fragile = MakeClass("Fragile", {"x"});
  AddFunction<TDestructor>(fragile, "destructor", Asm().Int(1).Int(0).Op(Op_Div).Op(Op_Ret).Done());
  const ObjectId o = fragile.NewInstance();
  const ObjectId again = fragile.NewInstance();
  EXPECT_EQ(again, o);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "Division by zero");
}

// A collection in the middle of a process other than the root (a game object's step, a
// destructor, onGenerate) keeps what that process's stack holds, and counts it once.
TEST_F(CollectorTest, TheStacksOfTheProcessesBeingRunAreRoots) {
  machine.RootProcess = root;
  TNativeFunction& collect = AddNative(
      node, "collect", [this](Machine& m, TValueRec*, int32_t, int32_t) { Collect(m, world); });
  AddFunction(node, "work",
              Asm().Op(Op_PushThis).Op(Op_NativeCall, {0, collect.handle()}).Op(Op_Ret).Done());
  const ObjectId o = NewNode(1);
  Link(o, o);  // a cycle of one, held from outside only by the process's stack
  const std::string work = "work";
  TProcess& process = Track(CreateProcess(machine, ObjectValue(o), &work));
  Release(machine, ObjectValue(o));
  vm::Run(process, kDefaultBudget);
  EXPECT_TRUE(process.halted);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_TRUE(world.lines.empty());
  machine.RootProcess = nullptr;
}

// The collector stress mode (PELKA_GC_STRESS): with a stress world set, each new object is
// preceded by a whole collection, which says nothing on the console; a dropped cycle is freed by
// the next new object, which takes its first slot.
TEST_F(CollectorTest, TheStressModeCollectsBeforeEveryNewObject) {
  if (!Machine::StressBuilt()) GTEST_SKIP() << "built without PELKA_GC_STRESS";
  machine.RootProcess = root;
  const ObjectId a = NewNode(1);
  DropCycle(a, NewNode(2));
  OwnedRecord holder(machine);
  world.roots = {&holder.value()};
  machine.set_stress_world(&world);
  const int64_t before = machine.stress_collections();
  const ObjectId kept = node.NewInstance();
  EXPECT_EQ(machine.stress_collections(), before + 1);
  EXPECT_EQ(destroyed, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(kept, a);
  Assign(machine, holder.value(), ObjectValue(kept));
  machine.MembersOf(kept)[1] = IntValue(3);
  // What a root holds stays through the next collection.
  NewNode(4);
  EXPECT_EQ(machine.stress_collections(), before + 2);
  EXPECT_EQ(destroyed, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(machine.HeaderOf(kept).RefCount, 1);
  EXPECT_TRUE(console.lines.empty());
  machine.set_stress_world(nullptr);
  NewNode(5);
  EXPECT_EQ(machine.stress_collections(), before + 2);
  machine.RootProcess = nullptr;
}

}  // namespace
}  // namespace pelka::vm::testing

namespace pelka::vm::testing {
namespace {

bool AnyDecrefFailed(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("Decref failed", 0) == 0) return true;
  }
  return false;
}

// Throwing the world away: objects held from outside end first, each before what it refers to,
// whatever the order of their slots; cycles let go of each other, then end.
TEST_F(CollectorTest, FinaliseAllEndsHoldersBeforeWhatTheyHold) {
  const ObjectId leaf = NewNode(1);    // the lower slot, as a kernel string's would be
  const ObjectId holder = NewNode(2);  // held by a forgotten global
  Link(holder, leaf);
  Release(machine, ObjectValue(leaf));
  const ObjectId a = NewNode(3);
  const ObjectId b = NewNode(4);
  Link(a, b);
  Link(b, a);
  Release(machine, ObjectValue(a));
  Release(machine, ObjectValue(b));
  FinaliseAll(machine, world);
  std::vector<std::string> lines;
  for (const auto& line : console.lines)
    lines.push_back(line.text);
  EXPECT_FALSE(AnyDecrefFailed(lines));
  ASSERT_EQ(destroyed.size(), 4u);
  EXPECT_EQ(destroyed[0], 2) << "the holder ends first";
  for (ObjectId o : {leaf, holder, a, b})
    EXPECT_EQ(machine.HeaderOf(o).RefCount, -1) << o;
}

// A running object holds a made string in a member while an array's cells hold it too: both are
// held from outside any member (a process's stack holds the object). Each ends once, every
// destructor finding what it reaches whole, and no release fails.
TEST_F(CollectorTest, FinaliseAllEndsObjectsHeldBothByMembersAndFromOutside) {
  const auto objects_before = machine.counters().live_objects;
  const ObjectId text = NewNode(1);    // the lower slot, as a kernel string's would be
  const ObjectId runner = NewNode(2);  // held by its process's stack
  Link(runner, text);                  // and the text by the array's cells, its own reference
  FinaliseAll(machine, world);
  std::vector<std::string> lines;
  for (const auto& line : console.lines)
    lines.push_back(line.text);
  EXPECT_FALSE(AnyDecrefFailed(lines)) << ::testing::PrintToString(lines);
  EXPECT_EQ(destroyed, (std::vector<int32_t>{2, 1})) << "the holder's destructor runs first";
  for (ObjectId o : {text, runner})
    EXPECT_EQ(machine.HeaderOf(o).RefCount, -1) << o;
  EXPECT_EQ(machine.counters().live_objects, objects_before);
}

}  // namespace
}  // namespace pelka::vm::testing
