// The core natives of Array, Object and Process called as the interpreter calls them: the
// receiver in the result record and the arguments below it. Wrong kinds of arguments (numbers,
// freed lists, forged and stale host handles) end in a runtime error or do nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interp_fixture.h"
#include "vm/array_natives.h"
#include "vm/collector.h"
#include "vm/messages.h"
#include "vm/object_natives.h"
#include "vm/owned_record.h"
#include "vm/process_natives.h"

namespace pelka::vm::testing {
namespace {

// Makes a record the first time any name is asked for and keeps it, keyed by name. Has then tells
// a test whether a native looked a name up at all, which is how the tests see that a name without
// "$" creates nothing.
class Globals : public GlobalTable {
 public:
  explicit Globals(Machine& machine) : machine_(machine) {}
  TValueRec* GlobalRecord(const std::string& name) override {
    auto& record = records_[name];
    // Each record lives in its own OwnedRecord behind a unique_ptr, so the pointer returned stays
    // valid while more names are added.
    if (!record) record = std::make_unique<OwnedRecord>(machine_);
    return &record->value();
  }
  // Declarations are ignored; only lookups create records.
  void DeclareGlobal(const std::string&, bool) override {}
  bool Has(const std::string& name) const { return records_.count(name) > 0; }

 private:
  Machine& machine_;
  std::map<std::string, std::unique_ptr<OwnedRecord>> records_;
};

// Looks up classes by full name in a map the tests fill; an unknown name gives nullptr.
class Classes : public ClassFinder {
 public:
  TRTTI* FindClass(const std::string& name) override {
    auto found = classes.find(name);
    return found == classes.end() ? nullptr : found->second;
  }
  std::map<std::string, TRTTI*> classes;
};

class CoreNativesTest : public InterpTest {
 protected:
  CoreNativesTest() {
    for (const NativeTable& table : {ArrayNatives(machine), ObjectNatives(machine),
                                     InspectNatives(machine), ProcessNatives(machine)}) {
      for (const NativeEntry& entry : table)
        natives_[entry.name + "@" + entry.class_name] = entry.body;
    }
    // The machine is pointed at this fixture's globals and class finder, so getGlobal, setGlobal
    // and _newInstance go through them. The destructor unsets both before those members are
    // destroyed.
    machine.set_globals(&globals);
    machine.set_class_finder(&classes);
    // The array class is registered under its full name, so a FindClass of that name gives the
    // fixture's array class.
    classes.classes["classes.lang.Array"] = array_class;
  }
  ~CoreNativesTest() override {
    machine.set_globals(nullptr);
    machine.set_class_finder(nullptr);
  }

  // Calls the native with `receiver` and `args`, as the interpreter does: the arguments are
  // released after the call. Returns what the native left in the result record; the test owns
  // the reference it may hold.
  TValueRec Call(const std::string& class_name, const std::string& name, const TValueRec& receiver,
                 const std::vector<TValueRec>& args) {
    // natives_.at throws std::out_of_range for a name that no table has, which fails the test at
    // once.
    const HostFunction& body = natives_.at(name + "@classes.lang." + class_name);
    // The receiver goes in the last record and argument i goes at result[-(i + 1)], below it. With
    // two arguments, records[2] holds the receiver, records[1] the first and records[0] the
    // second. Each one is retained as the stack's own reference.
    std::vector<TValueRec> records(args.size() + 1);
    TValueRec* result = &records.back();
    *result = receiver;
    Retain(machine, *result);
    for (size_t i = 0; i < args.size(); ++i) {
      result[-static_cast<std::ptrdiff_t>(i + 1)] = args[i];
      Retain(machine, args[i]);
    }
    const auto release_args = [&] {
      for (size_t i = 0; i < args.size(); ++i)
        Release(machine, result[-static_cast<std::ptrdiff_t>(i + 1)]);
    };
    try {
      body(machine, result, static_cast<int32_t>(args.size()), 0);
    } catch (...) {
      // As the process the error kills would: everything on the stack goes.
      release_args();
      Release(machine, *result);
      // The error is rethrown only after the releases, so ErrorOf and the tests see the native's
      // own error with nothing left retained.
      throw;
    }
    // On a normal return only the arguments are released. The result record's reference passes to
    // the caller, who must release it.
    release_args();
    return *result;
  }
  TValueRec CallArray(const std::string& name, const std::vector<TValueRec>& args) {
    // The receiver IntValue(-1) holds no reference and reads as "-1", so a result the native left
    // untouched shows up as "-1" in the cases.
    return Call("Array", name, IntValue(-1), args);
  }
  // The message a call raised, or "" when it raised nothing.
  std::string ErrorOf(const std::string& class_name, const std::string& name,
                      const std::vector<TValueRec>& args) {
    try {
      // The result is released at once because only the message matters here.
      const TValueRec result = Call(class_name, name, IntValue(-1), args);
      Release(machine, result);
    } catch (const platform::Error& error) {
      return error.message();
    }
    return "";
  }

  // A new list holding `values`, made through native_init and native_add.
  TValueRec NewList(const std::vector<TValueRec>& values) {
    // The list is a host handle made by native_init. Each value is retained for the call, as the
    // stack would be, and is then held by its cell.
    const TValueRec list = CallArray("native_init", {});
    for (const TValueRec& value : values)
      CallArray("native_add", {list, value});
    return list;
  }
  std::string Cells(const TValueRec& list) {
    // Get gives nullptr when the payload names no live TArrayCells, for example after native_free,
    // and that reads as "freed". Otherwise the cells are joined with commas, such as "1,2,3".
    const TArrayCells* cells = machine.hosts().Get<TArrayCells>(list.payload);
    if (!cells) return "freed";
    std::string text;
    for (const TValueRec& cell : cells->cells)
      text += (text.empty() ? "" : ",") + ToText(machine, cell);
    return text;
  }
  // A referenced object of a small class, released at the end of the test.
  ObjectId NewObject() {
    // The class is made once per test and entered in the class finder under "Thing", so
    // _newInstance can find it by name.
    if (!thing_) {
      thing_ = &MakeClass("Thing", {"a", "b"});
      classes.classes["Thing"] = thing_;
    }
    const ObjectId o = thing_->NewInstance();
    // The test's reference is taken here and parked in an OwnedRecord in owned_. So a new object's
    // count is 1, the value the tests expect when nothing else holds it.
    Retain(machine, ObjectValue(o));
    owned_.push_back(std::make_unique<OwnedRecord>(machine));
    owned_.back()->value() = ObjectValue(o);
    return o;
  }

  const HostFunction& Native(const std::string& key) const { return natives_.at(key); }

  Globals globals{machine};
  Classes classes;

 private:
  std::map<std::string, HostFunction> natives_;
  TRTTI* thing_ = nullptr;
  std::vector<std::unique_ptr<OwnedRecord>> owned_;
};

// One row of the table below: the native, the list's cells before the call, the arguments after
// the list, and what the result, the cells afterwards and the error message must be.
struct ArrayCase {
  const char* native;
  std::vector<TValueRec> cells;
  std::vector<TValueRec> args;  // after the list
  std::string result;           // text of the result; "-1" is the untouched receiver
  std::string cells_after;
  std::string error;
};

TEST_F(CoreNativesTest, ArrayNativesOnAListOfThree) {
  const std::vector<TValueRec> three = {IntValue(1), IntValue(2), IntValue(3)};
  // _n_insert accepts an index up to the size, where 3 appends, and truncates 1.9 to 1. The
  // indexes 4 and -1 are refused with the list-index message and leave the list alone. A null
  // index to native_get reads as 0. _n_pack keeps 1, -1 and 2.5 and drops the null, 0, 0.5 and
  // -0.9.
  const std::vector<ArrayCase> cases = {
      {"native_add", three, {IntValue(5)}, "-1", "1,2,3,5", ""},
      {"native_add", {}, {NullValue()}, "-1", "null", ""},
      {"_n_insert", three, {IntValue(0), IntValue(9)}, "-1", "9,1,2,3", ""},
      {"_n_insert", three, {IntValue(3), IntValue(9)}, "-1", "1,2,3,9", ""},
      {"_n_insert", three, {RealValue(1.9f), IntValue(9)}, "-1", "1,9,2,3", ""},
      {"_n_insert", three, {IntValue(4), IntValue(9)}, "-1", "1,2,3", MsgListIndex(4)},
      {"_n_insert", three, {IntValue(-1), IntValue(9)}, "-1", "1,2,3", MsgListIndex(-1)},
      {"native_get", three, {IntValue(2)}, "3", "1,2,3", ""},
      {"native_get", three, {NullValue()}, "1", "1,2,3", ""},
      {"native_get", three, {IntValue(3)}, "-1", "1,2,3", MsgListIndex(3)},
      {"native_get", {}, {IntValue(0)}, "-1", "", MsgListIndex(0)},
      {"native_set", three, {IntValue(1), RealValue(0.5f)}, "-1", "1,0.5,3", ""},
      {"native_set", three, {IntValue(3), IntValue(7)}, "-1", "1,2,3", MsgListIndex(3)},
      {"native_size", three, {}, "3", "1,2,3", ""},
      {"native_size", {}, {}, "0", "", ""},
      {"native_delete", three, {IntValue(0)}, "-1", "2,3", ""},
      {"native_delete", three, {IntValue(2)}, "-1", "1,2", ""},
      {"native_delete", three, {IntValue(3)}, "-1", "1,2,3", MsgListIndex(3)},
      {"_n_pack",
       {NullValue(), IntValue(0), RealValue(0.5f), RealValue(-0.9f), IntValue(1), IntValue(-1),
        RealValue(2.5f)},
       {NullValue()},
       "-1",
       "1,-1,2.5",
       ""},
      {"_n_pack", {}, {}, "-1", "", ""},
  };
  for (const ArrayCase& c : cases) {
    SCOPED_TRACE(std::string(c.native) + " " + c.result + " " + c.error);
    // Each case gets a fresh list, which goes first in the arguments, ahead of the case's own.
    const TValueRec list = NewList(c.cells);
    std::vector<TValueRec> args = {list};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string error;
    // The result stays -1 when the call throws, so a raising case also expects "-1" as its result.
    TValueRec result = IntValue(-1);
    try {
      result = CallArray(c.native, args);
    } catch (const platform::Error& e) {
      error = e.message();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ToText(machine, result), c.result);
    EXPECT_EQ(Cells(list), c.cells_after);
    // live_cells counts every cell of every live list. With only this list alive it equals the
    // list's size, and it is 0 once the list is freed.
    EXPECT_EQ(machine.counters().live_cells,
              static_cast<int64_t>(machine.hosts().Get<TArrayCells>(list.payload)->cells.size()));
    CallArray("native_free", {list});
    EXPECT_EQ(machine.counters().live_cells, 0);
  }
}

// A list grown far past its first block, with insertions and removals at both ends and inside,
// holds what a plain vector doing the same holds.
TEST_F(CoreNativesTest, ALongListMatchesAModel) {
  const TValueRec list = NewList({});
  std::vector<int32_t> model;
  // Every seventh step inserts -i at the middle and every eleventh removes the front. Step 0 does
  // both: [0] becomes [0, 0], with the -0 at index 0, and then [0] again.
  for (int32_t i = 0; i < 5000; ++i) {
    CallArray("native_add", {list, IntValue(i)});
    model.push_back(i);
    if (i % 7 == 0) {
      const int32_t at = static_cast<int32_t>(model.size() / 2);
      CallArray("_n_insert", {list, IntValue(at), IntValue(-i)});
      model.insert(model.begin() + at, -i);
    }
    if (i % 11 == 0) {
      CallArray("native_delete", {list, IntValue(0)});
      model.erase(model.begin());
    }
  }
  // After the loop, one insertion at the front and one removal of the last cell check both ends of
  // the grown list.
  CallArray("_n_insert", {list, IntValue(0), IntValue(7)});
  model.insert(model.begin(), 7);
  CallArray("native_delete", {list, IntValue(static_cast<int32_t>(model.size() - 1))});
  model.pop_back();
  const TArrayCells* cells = machine.hosts().Get<TArrayCells>(list.payload);
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->cells.size(), model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    // Each cell must still be an int equal to the model's value at the same index.
    ASSERT_EQ(cells->cells[i].tag, kTagInt) << i;
    ASSERT_EQ(IntOf(cells->cells[i]), model[i]) << i;
  }
  EXPECT_EQ(machine.counters().live_cells, static_cast<int64_t>(model.size()));
  CallArray("native_free", {list});
  EXPECT_EQ(machine.counters().live_cells, 0);
}

// An array at its limit, or a cell past the machine's total, is refused with the out-of-memory
// error; the array keeps its cells and goes on working.
TEST_F(CoreNativesTest, ArraysStopAtTheMemoryBudget) {
  const std::string refused = MsgOutOfMemory("classes.lang.Array");
  const TValueRec full = NewList({IntValue(1), IntValue(2), IntValue(3), IntValue(4)});
  const TValueRec other = NewList({IntValue(5)});
  // The string is made before the budget is read, so string_bytes() already counts it.
  NewString(machine, std::string(16, 's'));
  // Room for one more cell besides the five and the strings made so far.
  const size_t total = machine.budget().string_bytes() + 6 * kCellBytes;
  // array_cells = 4 leaves full, which has four cells, no room. total_bytes leaves room for six
  // cells while five exist. Trace: other grows to 2 cells, six in all, and then its insert hits
  // the total. Deleting from full frees one cell, the insert goes through, and the lists end at 3
  // + 3 = 6.
  machine.budget().set_limits({.string_bytes = 64, .array_cells = 4, .total_bytes = total});
  EXPECT_EQ(ErrorOf("Array", "native_add", {full, IntValue(0)}), refused);
  EXPECT_EQ(ErrorOf("Array", "_n_insert", {full, IntValue(0), IntValue(0)}), refused);
  EXPECT_EQ(Cells(full), "1,2,3,4");
  EXPECT_EQ(ErrorOf("Array", "native_add", {other, IntValue(6)}), "");
  EXPECT_EQ(ErrorOf("Array", "_n_insert", {other, IntValue(0), IntValue(9)}), refused);
  CallArray("native_delete", {full, IntValue(0)});
  EXPECT_EQ(ErrorOf("Array", "_n_insert", {other, IntValue(0), IntValue(9)}), "");
  EXPECT_EQ(Cells(full), "2,3,4");
  EXPECT_EQ(Cells(other), "9,5,6");
  EXPECT_EQ(machine.counters().live_cells, 6);
  CallArray("native_free", {full});
  CallArray("native_free", {other});
}

TEST_F(CoreNativesTest, SizeIsARealAndGetCopiesTheCell) {
  const TValueRec list = NewList({});
  // native_size gives a real even for an empty list, here 0.0.
  const TValueRec size = CallArray("native_size", {list});
  EXPECT_EQ(size.tag, kTagReal);
  EXPECT_EQ(RealOf(size), 0.0f);
  CallArray("native_add", {list, IntValue(4)});
  // native_get copies the cell as it is, tag included, so an int stays an int.
  const TValueRec got = CallArray("native_get", {list, IntValue(0)});
  EXPECT_EQ(got.tag, kTagInt);
  EXPECT_EQ(IntOf(got), 4);
  CallArray("native_free", {list});
}

// Counts traced: 1 from NewObject, 3 with two cells, 4 after the insertion, 3 when cell 0 becomes
// 1, 4 with the copy native_get hands out, 3 once that copy is released, and 2 after cell 1 goes,
// leaving the cells [1, o].
TEST_F(CoreNativesTest, CellsCountTheObjectsTheyHold) {
  const ObjectId o = NewObject();
  const TValueRec list = NewList({ObjectValue(o), ObjectValue(o)});
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 3);
  CallArray("_n_insert", {list, IntValue(0), ObjectValue(o)});
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 4);
  CallArray("native_set", {list, IntValue(0), IntValue(1)});
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 3);
  const TValueRec got = CallArray("native_get", {list, IntValue(1)});
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 4);
  Release(machine, got);
  CallArray("native_delete", {list, IntValue(1)});
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 2);
  // pack keeps objects: they convert to 1.
  CallArray("_n_pack", {list});
  EXPECT_EQ(Cells(list), "1," + ObjectName(machine, o));
  CallArray("native_free", {list});
  // Freeing the list drops the last cell's reference, which brings the count back to the test's 1.
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 1);
  EXPECT_EQ(Cells(list), "freed");
  EXPECT_EQ(machine.counters().live_cells, 0);
}

TEST_F(CoreNativesTest, ANativeGivenTooFewArgumentsReturnsTheReceiver) {
  struct Case {
    const char* native;
    size_t given;  // arguments passed, one fewer than it needs
  };
  for (const Case& c : std::vector<Case>{{"native_add", 1},
                                         {"_n_insert", 2},
                                         {"native_get", 1},
                                         {"native_set", 2},
                                         {"native_size", 0},
                                         {"native_free", 0},
                                         {"native_delete", 1},
                                         {"_n_pack", 0}}) {
    SCOPED_TRACE(c.native);
    // The arguments are the first `given` values of {list, 0, 0}, so native_size, native_free and
    // _n_pack get none, not even the list.
    const TValueRec list = NewList({IntValue(1)});
    const std::vector<TValueRec> all = {list, IntValue(0), IntValue(0)};
    const std::vector<TValueRec> args(all.begin(), all.begin() + c.given);
    // The result is the untouched receiver, and the one-cell list is unchanged.
    EXPECT_EQ(ToText(machine, CallArray(c.native, args)), "-1");
    EXPECT_EQ(Cells(list), "1");
    CallArray("native_free", {list});
  }
}

TEST_F(CoreNativesTest, ArrayNativesRefuseWhatIsNoLiveList) {
  const TValueRec freed = NewList({});
  CallArray("native_free", {freed});
  const TValueRec live = NewList({IntValue(1)});
  // Integers, null, a freed list, handles that are stale, point elsewhere or name a class, and an
  // object value from MakeArray are all values that must be refused.
  const std::vector<TValueRec> wrong = {
      IntValue(5),
      NullValue(),
      freed,
      HostRef(freed.payload + (2u << HostTable::kIndexBits)),  // a later generation
      HostRef(live.payload ^ 0x7),                             // another index
      HostRef(array_class->handle()),                          // a class, not a list
      ObjectValue(MakeArray({})),
  };
  for (const TValueRec& list : wrong) {
    SCOPED_TRACE(std::to_string(list.tag) + ":" + std::to_string(list.payload));
    for (const char* name : {"native_add", "_n_insert", "native_get", "native_set", "native_size",
                             "native_delete", "_n_pack"}) {
      // Each native refuses them with kMsgNotCellList followed by the value's text form; only
      // native_free raises nothing.
      const std::string error = ErrorOf("Array", name, {list, IntValue(0), IntValue(0)});
      EXPECT_EQ(error, kMsgNotCellList + ToText(machine, list)) << name;
    }
    EXPECT_EQ(ErrorOf("Array", "native_free", {list}), "");
  }
  // None of the refused calls touched the live list.
  EXPECT_EQ(Cells(live), "1");
  CallArray("native_free", {live});
  EXPECT_EQ(machine.counters().live_cells, 0);
}

// The interpreter kills a process whose native raises; the native's arguments go with its stack.
TEST_F(CoreNativesTest, ARaisingNativeReleasesItsArgumentsWithTheProcess) {
  const TValueRec list = NewList({IntValue(1)});
  TRTTI& user = MakeClass("User");
  // The Array native is added to User under the name "set", so User's code reaches it through a
  // NativeCall.
  TNativeFunction& set = AddNative(user, "set", Native("native_set@classes.lang.Array"));
  // set(list, 7, this): the index is out of range.
  user.set_class_code(Info(Asm()
                               .Op(Op_PushThis)
                               .Push(list)
                               .Int(7)
                               .Op(Op_PushThis)
                               .Op(Op_NativeCall, {3, set.handle()})
                               .Op(Op_Ret)
                               .Done()));
  // The new process holds the object's only reference, a count of 1. After the error the count is
  // 0, because the dead process's stack, its arguments included, no longer holds a reference.
  const ObjectId o = user.NewInstance();
  TProcess& process = Track(CreateProcess(machine, ObjectValue(o), nullptr));
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 1);
  vm::Run(process, kDefaultBudget);
  // The process ends with result_code 2, and the console's last line is the list-index message for
  // 7, while the list keeps its cell.
  EXPECT_EQ(process.result_code, 2);
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines.back().text, MsgListIndex(7));
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 0);
  EXPECT_EQ(Cells(list), "1");
  CallArray("native_free", {list});
}

TEST_F(CoreNativesTest, GlobalsByName) {
  // Each name is a made string with a reference of its own, and all are released at the end.
  // setGlobal returns the receiver, "-1".
  const TValueRec name = ObjectValue(NewString(machine, "$score"));
  Retain(machine, name);
  EXPECT_EQ(ToText(machine, Call("Object", "setGlobal", IntValue(-1), {name, IntValue(12)})), "-1");
  EXPECT_EQ(ToText(machine, *globals.GlobalRecord("$score")), "12");
  EXPECT_EQ(ToText(machine, Call("Object", "getGlobal", IntValue(-1), {name})), "12");

  // A fresh "$" name is created and null; a name without "$" gives 0 and creates nothing.
  const TValueRec fresh = Call("Object", "getGlobal", IntValue(-1), {IntValue(0)});
  EXPECT_EQ(fresh.tag, kTagInt);
  EXPECT_EQ(IntOf(fresh), 0);
  const TValueRec plain = ObjectValue(NewString(machine, "score"));
  Retain(machine, plain);
  EXPECT_EQ(IntOf(Call("Object", "getGlobal", IntValue(-1), {plain})), 0);
  EXPECT_FALSE(globals.Has("score"));
  // setGlobal with a plain name does nothing either.
  Call("Object", "setGlobal", IntValue(-1), {plain, IntValue(3)});
  EXPECT_FALSE(globals.Has("score"));
  const TValueRec made = ObjectValue(NewString(machine, "$made"));
  Retain(machine, made);
  EXPECT_EQ(Call("Object", "getGlobal", IntValue(-1), {made}).tag, kTagNull);
  EXPECT_TRUE(globals.Has("$made"));
  for (const TValueRec& v : {name, plain, made})
    Release(machine, v);
}

TEST_F(CoreNativesTest, ObjectIdentifiersAndCounts) {
  const ObjectId o = NewObject();
  // _n_objhandle gives the object's id as an int, and that int holds no reference to the object.
  const TValueRec id = Call("Object", "_n_objhandle", IntValue(-1), {ObjectValue(o)});
  ASSERT_EQ(id.tag, kTagInt);
  EXPECT_EQ(static_cast<ObjectId>(IntOf(id)), o);
  struct Case {
    const char* native;
    TValueRec arg;
    std::string result;
  };
  // _n_refcount answers only for an exact live id. Offsets, 0, negatives and very large ints all
  // give 0.
  const std::vector<Case> cases = {
      {"_n_objhandle", IntValue(7), "0"},
      {"_n_objhandle", NullValue(), "0"},
      {"_n_objhandle", HostRef(array_class->handle()), "0"},
      {"_n_refcount", id, "1"},
      {"_n_refcount", IntValue(IntOf(id) + 4), "0"},  // inside the slot
      {"_n_refcount", IntValue(0), "0"},
      {"_n_refcount", IntValue(-8), "0"},
      {"_n_refcount", IntValue(0x7ffffff0), "0"},
      {"_n_refcount", ObjectValue(o), "0"},  // an object converts to 1
      // Any integer becomes a host value; one that is no live handle refers to nothing.
      {"TObject", IntValue(static_cast<int32_t>(array_class->handle())), "TRTTI"},
      {"TObject", IntValue(-1), "nil"},
      {"TObject", NullValue(), "nil"},
      {"TObject", id, "nil"},
  };
  // Each result is released, because Call hands its reference to the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.native) + " " + ToText(machine, c.arg));
    const TValueRec result = Call("Object", c.native, IntValue(-1), {c.arg});
    EXPECT_EQ(ToText(machine, result), c.result);
    Release(machine, result);
  }
  // A finalised object's identifier names nothing.
  const ObjectId gone = machine.ClassOf(o)->NewInstance();
  // Once Finalise has ended it, its id read as an int gives a count of 0.
  Finalise(machine, gone);
  const TValueRec gone_id = IntValue(static_cast<int32_t>(gone));
  EXPECT_EQ(ToText(machine, Call("Object", "_n_refcount", IntValue(-1), {gone_id})), "0");
}

TEST_F(CoreNativesTest, ClassesByName) {
  const ObjectId o = NewObject();
  TRTTI& thing = *machine.ClassOf(o);
  // o's count stays at 1 after the name replaces the receiver in the result record, so the
  // receiver's reference taken by Call was let go.
  const TValueRec name = Call("Object", "_getClassName", ObjectValue(o), {});
  EXPECT_EQ(ToText(machine, name), "Thing");
  EXPECT_EQ(machine.HeaderOf(o).RefCount, 1);
  Release(machine, name);

  struct Case {
    TValueRec of;
    int32_t result;
  };
  // Only a host reference to o's own class gives 1. The same handle as an int, the array class,
  // handle + 1 and null all give int 0.
  for (const Case& c : std::vector<Case>{{HostRef(thing.handle()), 1},
                                         {HostRef(array_class->handle()), 0},
                                         {IntValue(static_cast<int32_t>(thing.handle())), 0},
                                         {HostRef(thing.handle() + 1), 0},
                                         {NullValue(), 0}}) {
    const TValueRec is = Call("Object", "native_is", ObjectValue(o), {c.of});
    EXPECT_EQ(is.tag, kTagInt);
    EXPECT_EQ(IntOf(is), c.result) << ToText(machine, c.of);
  }

  // Makes an instance by class name through a temporary string, whose reference is dropped after
  // the call.
  const auto make = [&](const char* text) {
    const TValueRec n = ObjectValue(NewString(machine, text));
    Retain(machine, n);
    const TValueRec made = Call("Object", "_newInstance", IntValue(-1), {n});
    Release(machine, n);
    return made;
  };
  const TValueRec made = make("Thing");
  ASSERT_EQ(made.tag, kTagObject);
  EXPECT_EQ(machine.ClassOf(made.payload), &thing);
  EXPECT_EQ(machine.HeaderOf(made.payload).RefCount, 1);
  // A new instance has null members and one reference, the caller's.
  EXPECT_EQ(machine.MembersOf(made.payload)[0].tag, kTagNull);
  Release(machine, made);
  // Unknown, empty and "$"-prefixed names all give int 0, and "$Thing" is not made into a global
  // along the way.
  for (const char* nothing : {"Nothing", "", "$Thing"}) {
    const TValueRec none = make(nothing);
    EXPECT_EQ(none.tag, kTagInt) << nothing;
    EXPECT_EQ(IntOf(none), 0) << nothing;
  }
  EXPECT_FALSE(globals.Has("$Thing"));
}

TEST_F(CoreNativesTest, ClearAllValuesLeavesIntegerZeros) {
  const ObjectId o = NewObject();
  const ObjectId held = NewObject();
  // held goes to a count of 2: the test's reference and member 0's.
  Assign(machine, machine.MembersOf(o)[0], ObjectValue(held));
  machine.MembersOf(o)[1] = RealValue(2.5f);
  EXPECT_EQ(machine.HeaderOf(held).RefCount, 2);
  // The receiver comes back as the result.
  const TValueRec result = Call("Object", "_n_clearAllValues", ObjectValue(o), {});
  EXPECT_EQ(result.payload, o);
  Release(machine, result);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(machine.MembersOf(o)[i].tag, kTagInt);
    EXPECT_EQ(IntOf(machine.MembersOf(o)[i]), 0);
  }
  // Clearing released member 0's reference to held.
  EXPECT_EQ(machine.HeaderOf(held).RefCount, 1);
  // A receiver that is no object is left alone.
  EXPECT_EQ(ToText(machine, Call("Object", "_n_clearAllValues", IntValue(3), {})), "3");
}

TEST_F(CoreNativesTest, NativesWithoutEffectReturnTheReceiver) {
  // With a receiver of 9 and four int arguments, these natives return 9 and print nothing.
  for (const char* name : {"pset", "setMapPat", "_inspect", "_dynamicInspect"}) {
    EXPECT_EQ(ToText(machine, Call("Object", name, IntValue(9),
                                   {IntValue(1), IntValue(2), IntValue(3), IntValue(4)})),
              "9")
        << name;
  }
  // Natives that need an argument do nothing without one.
  for (const char* name : {"print", "getGlobal", "setGlobal", "_newInstance", "TObject",
                           "native_is", "native_gc_mark", "_n_refcount", "_n_objhandle"}) {
    EXPECT_EQ(ToText(machine, Call("Object", name, IntValue(9), {})), "9") << name;
  }
  // Process natives called with no argument likewise return the receiver.
  for (const char* name : {"native_init", "native_exec", "native_suspend", "native_halted",
                           "native_free", "native_kill", "native_proc_mark"}) {
    EXPECT_EQ(ToText(machine, Call("Process", name, IntValue(9), {})), "9") << name;
  }
  // None of these calls wrote to the console.
  EXPECT_TRUE(console.lines.empty());
}

// A class "Worker" whose method "work" counts in its member n and suspends after each step
// through the native "pause" (Object's suspend); "fail" divides by zero; "done" returns 7.
class ProcessNativesTest : public CoreNativesTest {
 protected:
  // work loops: n += 1, then pause, then back to the top. So each native_exec that resumes it runs
  // one round before the process suspends.
  ProcessNativesTest() : worker(MakeClass("Worker", {"n"})) {
    TNativeFunction& pause =
        AddNative(worker, "pause", [this](Machine& m, TValueRec* r, int32_t, int32_t) {
          // suspend is called on the receiver, and the reference in its returned value is dropped
          // at once.
          Release(m, Call("Object", "suspend", *r, {}));
        });
    Asm work;
    const int64_t top = work.Here();
    work.Op(Op_PushThis_SMemberValPtr, {0, 0})
        .Int(1)
        .Op(Op_AddSubst)
        .Op(Op_Pop)
        .Op(Op_PushThis)
        .Op(Op_NativeCall, {0, pause.handle()})
        .Op(Op_Pop)
        .JumpTo(Op_Jump, top);
    AddFunction(worker, "work", work.Done());
    AddFunction(worker, "fail", Asm().Int(1).Int(0).Op(Op_Div).Op(Op_Ret).Done());
    AddFunction(worker, "done", Asm().Int(7).Op(Op_Ret).Done());
    object = worker.NewInstance();
    // This is the fixture's reference, which the destructor drops. Member n starts at int 0.
    Retain(machine, ObjectValue(object));
    machine.MembersOf(object)[0] = IntValue(0);
  }
  ~ProcessNativesTest() override { Release(machine, ObjectValue(object)); }

  // native_init(object, method name) gives a host handle to a new process; the name string is
  // needed only for the call.
  TValueRec NewProcess(const char* method) {
    const TValueRec name = ObjectValue(NewString(machine, method));
    Retain(machine, name);
    const TValueRec process =
        Call("Process", "native_init", IntValue(0), {ObjectValue(object), name});
    Release(machine, name);
    return process;
  }
  // native_halted answers with a real, which the tests read as 1.0 for halted and 0.0 for still
  // running.
  float Halted(const TValueRec& process) {
    const TValueRec halted = Call("Process", "native_halted", IntValue(0), {process});
    EXPECT_EQ(halted.tag, kTagReal);
    return RealOf(halted);
  }
  int32_t Steps() { return IntOf(machine.MembersOf(object)[0]); }

  TRTTI& worker;
  ObjectId object;
};

TEST_F(ProcessNativesTest, ExecRunsUntilTheProcessSuspendsItself) {
  const TValueRec process = NewProcess("work");
  ASSERT_EQ(process.tag, kTagHost);
  // The new process holds a second reference to object and accounts for one live stack.
  EXPECT_EQ(machine.HeaderOf(object).RefCount, 2);
  EXPECT_EQ(machine.counters().live_stacks, 1);
  for (int32_t step = 1; step <= 3; ++step) {
    Call("Process", "native_exec", IntValue(0), {process});
    EXPECT_EQ(Steps(), step);
    EXPECT_EQ(Halted(process), 0.0f);
  }
  // Killing halts the process and drops its reference; a later exec does nothing, so n stays at 3.
  Call("Process", "native_kill", IntValue(0), {process});
  EXPECT_EQ(Halted(process), 1.0f);
  EXPECT_EQ(machine.HeaderOf(object).RefCount, 1);
  Call("Process", "native_exec", IntValue(0), {process});
  EXPECT_EQ(Steps(), 3);
  // native_free ends the stack and leaves the handle stale.
  Call("Process", "native_free", IntValue(0), {process});
  EXPECT_EQ(machine.counters().live_stacks, 0);
  // A freed process counts as halted, and the other natives do nothing with it.
  EXPECT_EQ(Halted(process), 1.0f);
  for (const char* name : {"native_exec", "native_suspend", "native_free", "native_kill"})
    EXPECT_EQ(ToText(machine, Call("Process", name, IntValue(5), {process})), "5") << name;
}

// The root, evaluations, destructors and collector marks belong to the runtime, which holds
// them; a script that reaches one through currentProcess may not free it under the runtime.
TEST_F(ProcessNativesTest, OnlyProcessesScriptsMadeAreFreedByScripts) {
  // This process is made by the runtime, not by native_init. native_free leaves its handle live
  // and the process not halted, while native_kill still halts it.
  TProcess& own = StartMethod(object, "done");
  const TValueRec handle = HostRef(own.handle());
  Call("Process", "native_free", IntValue(0), {handle});
  EXPECT_EQ(machine.hosts().Get<TProcess>(handle.payload), &own);
  EXPECT_EQ(Halted(handle), 0.0f);
  Call("Process", "native_kill", IntValue(0), {handle});
  EXPECT_EQ(Halted(handle), 1.0f);
}

TEST_F(ProcessNativesTest, AMethodThatReturnsLeavesItsProcessHalted) {
  const TValueRec process = NewProcess("done");
  EXPECT_EQ(Halted(process), 0.0f);
  Call("Process", "native_exec", IntValue(0), {process});
  EXPECT_EQ(Halted(process), 1.0f);
  // A method that simply returns leaves no preemption set.
  EXPECT_FALSE(machine.Preempted);
  Call("Process", "native_free", IntValue(0), {process});
}

TEST_F(ProcessNativesTest, WithoutAMethodNameTheProcessRunsTheTopLevelCode) {
  worker.set_class_code(Info(Asm().Int(3).Op(Op_Ret).Done()));
  // Given only the object, native_init runs the class code, and that code's return of 3 becomes
  // final_result.
  const TValueRec process = Call("Process", "native_init", IntValue(0), {ObjectValue(object)});
  Call("Process", "native_exec", IntValue(0), {process});
  TProcess* running = machine.hosts().Get<TProcess>(process.payload);
  ASSERT_NE(running, nullptr);
  ASSERT_NE(running->final_result, nullptr);
  EXPECT_EQ(ToText(machine, *running->final_result), "3");
  Call("Process", "native_free", IntValue(0), {process});
}

TEST_F(ProcessNativesTest, AnUnknownMethodIsARuntimeError) {
  const TValueRec name = ObjectValue(NewString(machine, "nothing"));
  Retain(machine, name);
  // The same message comes whether the first argument is the object or int 4. Afterwards no stack
  // is live and object's count is back to 1.
  EXPECT_EQ(ErrorOf("Process", "native_init", {ObjectValue(object), name}),
            Cp("関数nothingは未定義です"));
  EXPECT_EQ(ErrorOf("Process", "native_init", {IntValue(4), name}), Cp("関数nothingは未定義です"));
  Release(machine, name);
  EXPECT_EQ(machine.counters().live_stacks, 0);
  EXPECT_EQ(machine.HeaderOf(object).RefCount, 1);
}

TEST_F(ProcessNativesTest, ProcessNativesIgnoreWhatIsNoProcess) {
  const TValueRec list = CallArray("native_init", {});
  // An int, null, a list, a class handle and an object all read as halted, and the other process
  // natives return the receiver 5 for each.
  for (const TValueRec& wrong :
       {IntValue(1), NullValue(), list, HostRef(worker.handle()), ObjectValue(object)}) {
    SCOPED_TRACE(ToText(machine, wrong));
    EXPECT_EQ(Halted(wrong), 1.0f);
    for (const char* name :
         {"native_exec", "native_suspend", "native_free", "native_kill", "native_proc_mark"}) {
      EXPECT_EQ(ToText(machine, Call("Process", name, IntValue(5), {wrong})), "5") << name;
    }
  }
  CallArray("native_free", {list});
  EXPECT_EQ(machine.HeaderOf(object).RefCount, 1);
}

// A runtime error in a process run from a native ends only that process; the caller goes on.
TEST_F(ProcessNativesTest, AnErrorInANestedRunStaysInTheNestedProcess) {
  const TValueRec failing = NewProcess("fail");
  TNativeFunction& exec =
      AddNative(MakeClass("Outer"), "exec_failing", [&](Machine&, TValueRec*, int32_t, int32_t) {
        // The lambda runs `failing` through native_exec from inside the caller's process.
        Call("Process", "native_exec", IntValue(0), {failing});
      });
  TProcess& caller = RunCode(Asm()
                                 .Op(Op_PushThis)
                                 .Op(Op_NativeCall, {0, exec.handle()})
                                 .Op(Op_Pop)
                                 .Int(5)
                                 .Op(Op_Ret)
                                 .Done());
  // The caller runs on and returns 5, though the nested process died. That process is halted with
  // result_code 2, and the console's last line is an alert.
  EXPECT_EQ(Result(caller), std::make_pair(static_cast<int>(kTagInt), std::string("5")));
  EXPECT_EQ(Halted(failing), 1.0f);
  EXPECT_EQ(machine.hosts().Get<TProcess>(failing.payload)->result_code, 2);
  ASSERT_FALSE(console.lines.empty());
  EXPECT_TRUE(console.lines.back().alert);
  Call("Process", "native_free", IntValue(0), {failing});
}

TEST_F(ProcessNativesTest, TheCurrentProcessAndItsFunction) {
  std::vector<std::string> seen;
  TNativeFunction& probe =
      AddNative(worker, "probe", [&](Machine& m, TValueRec* r, int32_t, int32_t) {
        // Inside a native, currentProcess names the process m.CurrentProcess points at, and
        // currentFunc with the receiver gives the running function's name.
        const TValueRec current = Call("Object", "currentProcess", IntValue(0), {});
        seen.push_back(current.tag == kTagHost &&
                               m.hosts().Get<TProcess>(current.payload) == m.CurrentProcess
                           ? "current"
                           : "other");
        const TValueRec func = Call("Object", "currentFunc", *r, {});
        seen.push_back(ToText(m, func));
        Release(m, func);
      });
  AddFunction(worker, "probing",
              Asm().Op(Op_PushThis).Op(Op_NativeCall, {0, probe.handle()}).Op(Op_Ret).Done());
  TProcess& process = StartMethod(object, "probing");
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(seen, (std::vector<std::string>{"current", "probing"}));
  // Outside any function (top-level code) currentFunc leaves the receiver.
  seen.clear();
  // The same probe runs from class code, where currentFunc leaves the receiver, whose text is the
  // object's name.
  worker.set_class_code(
      Info(Asm().Op(Op_PushThis).Op(Op_NativeCall, {0, probe.handle()}).Op(Op_Ret).Done()));
  TProcess& top = Track(CreateProcess(machine, ObjectValue(object), nullptr));
  vm::Run(top, kDefaultBudget);
  EXPECT_EQ(seen, (std::vector<std::string>{"current", ObjectName(machine, object)}));
}

TEST_F(ProcessNativesTest, PrintWritesTheTextFormOnTheConsole) {
  const TValueRec text = ObjectValue(NewString(machine, "hello"));
  Retain(machine, text);
  // Each value is printed on a line of its own in its text form, and the string's line is not an
  // alert.
  for (const TValueRec& value : {RealValue(1.5f), NullValue(), text})
    Call("Object", "print", IntValue(0), {value});
  Release(machine, text);
  ASSERT_EQ(console.lines.size(), 3u);
  EXPECT_EQ(console.lines[0].text, "1.5");
  EXPECT_EQ(console.lines[1].text, "null");
  EXPECT_EQ(console.lines[2].text, "hello");
  EXPECT_FALSE(console.lines[2].alert);
}

TEST_F(ProcessNativesTest, BreakExecEndsTheSliceAndStopsInTheDebugger) {
  class Hook : public StopHook {
   public:
    explicit Hook(Machine& machine) : machine_(machine) {}
    // Stop counts its calls and puts StepBudget back to kDefaultBudget. After the stop, the same
    // Run still finishes the method with 2.
    void Stop() override {
      ++stops;
      machine_.StepBudget = kDefaultBudget;
    }
    int stops = 0;

   private:
    Machine& machine_;
  } hook(machine);
  machine.set_stop_hook(&hook);
  TNativeFunction& brk =
      AddNative(worker, "brk", [this](Machine& m, TValueRec* r, int32_t, int32_t) {
        Release(m, Call("Object", "breakExec", *r, {}));
      });
  AddFunction(worker, "breaking",
              Asm()
                  .Op(Op_PushThis)
                  .Op(Op_NativeCall, {0, brk.handle()})
                  .Op(Op_Pop)
                  .Int(2)
                  .Op(Op_Ret)
                  .Done());
  TProcess& process = StartMethod(object, "breaking");
  vm::Run(process, kDefaultBudget);
  EXPECT_EQ(hook.stops, 1);
  EXPECT_TRUE(process.halted);
  EXPECT_EQ(ToText(machine, *process.final_result), "2");
  machine.set_stop_hook(nullptr);
}

// Marking natives work only inside a collection: a mark left behind would keep the next
// collection from marking through the object.
TEST_F(ProcessNativesTest, MarkingNativesDoNothingOutsideACollection) {
  const ObjectId held = NewObject();
  const TValueRec list = NewList({ObjectValue(held)});
  // With Marking off, none of the three calls marks anything.
  Call("Object", "native_gc_mark", IntValue(0), {ObjectValue(held)});
  Call("Object", "native_gc_mark", IntValue(0), {list});
  const TValueRec process = NewProcess("work");
  Call("Process", "native_proc_mark", IntValue(0), {process});
  EXPECT_EQ(machine.HeaderOf(held).Mark, 0);
  EXPECT_EQ(machine.HeaderOf(object).Mark, 0);

  // With Marking on, held ends at Mark 2 and object, reached through the process, at Mark 1.
  machine.Marking = true;
  Call("Object", "native_gc_mark", IntValue(0), {list});
  Call("Object", "native_gc_mark", IntValue(0), {ObjectValue(held)});
  Call("Process", "native_proc_mark", IntValue(0), {process});
  EXPECT_EQ(machine.HeaderOf(held).Mark, 2);
  EXPECT_EQ(machine.HeaderOf(object).Mark, 1);
  machine.Marking = false;
  // The collection state is undone by hand: Marking off, mark_pending emptied and both marks
  // reset, so nothing is left over for a later collection.
  machine.mark_pending.clear();
  machine.HeaderOf(held).Mark = 0;
  machine.HeaderOf(object).Mark = 0;
  Call("Process", "native_free", IntValue(0), {process});
  CallArray("native_free", {list});
}

}  // namespace
}  // namespace pelka::vm::testing
