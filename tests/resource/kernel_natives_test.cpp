// The core natives bound on the real kernel library and used from script text as a game uses
// them: arrays with for-in, globals and classes by name, identifiers, processes run step by
// step, resources by name, and the collector marking through arrays and processes.
#include "resource/kernel_natives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/file_system.h"
#include "resource/kernel_resources.h"
#include "resource/machine_host.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "vm/collector.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/messages.h"
#include "vm/owned_record.h"
#include "vm/process.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

namespace fs = std::filesystem;

using testing::Cp;

// One script and the text expected from it; the fault test reuses result as the expected alert,
// and the object test uses "none" to mean the call must be refused.
struct ScriptCase {
  const char* script;
  std::string result;  // the text of $r afterwards
};

// Each test gets its own copy of the repository's kernel, so a test can edit kernel sources with
// Replace before compiling without touching other tests.
class KernelNativesTest : public ::testing::Test, public testing::MachineWorld {
 protected:
  // Copies the whole kernel folder from the source tree into this test's file system under
  // "kernel".
  KernelNativesTest() {
    fs::copy(fs::path(PELKA_SOURCE_DIR) / "kernel", files.RealPath(Path("kernel")),
             fs::copy_options::recursive);
  }
  // Runs before the MachineWorld base is torn down, so by then the machine no longer points at a
  // root process and the world no longer points at its root resource.
  ~KernelNativesTest() override {
    machine.RootProcess = nullptr;
    world.SetRoot(nullptr);
  }

  // Replaces every `from` in the kernel file (`file` uses backslashes).
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    // Paths in the test's file system are separated by backslashes, as in "lang\\Process.pelka".
    const std::string path = "kernel\\" + file;
    std::string text = ReadFile(path);
    size_t at = text.find(from);
    // At least one match is required, so an edit that no longer matches fails loudly instead of
    // quietly testing the unedited kernel; the ASSERT leaves only Replace, and the test goes on
    // already marked failed.
    ASSERT_NE(at, std::string::npos) << from;
    // The search resumes after the inserted text, so a `to` that contains `from` is not rewritten
    // again; replacing "a" with "aa" ends after one pass instead of looping.
    for (; at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    WriteFile(path, text);
  }
  // Loads and compiles the kernel in the test's folder.
  void Compile() {
    LoadKernelResources(world, folder);
    world.root()->Init();
  }
  void Boot() {
    Compile();
    BindKernelNatives(machine, world);
  }
  // An unset global reads as "none"; the object test also uses "none" as its refusal marker, so no
  // expected $r there may be "none".
  std::string Global(const std::string& name) {
    const vm::TValueRec* record = host.GlobalRecord(name);
    return record ? vm::ToText(machine, *record) : "none";
  }
  // Dereferences unchecked, so the caller must know the global exists.
  vm::TValueRec& GlobalRecord(const std::string& name) { return *host.GlobalRecord(name); }
  // Each script runs without fault and leaves its result in $r.
  void ExpectResults(const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) {
      SCOPED_TRACE(c.script);
      EXPECT_EQ(Eval(c.script), 0);
      EXPECT_EQ(Global("$r"), c.result);
    }
  }
};

// In the delete case, add 1 and 2 gives [1,2], remove(0) gives [2], add 3 gives [2,3], and
// delete(1) gives [2], so get(0) + size() is 2 + 1 = 3. In the growing loop, 1, 2 and 3 each add
// one more cell and 4 adds none, so the sum is 1+2+3+4 = 10.
TEST_F(KernelNativesTest, ArraysInScripts) {
  Boot();
  const std::vector<ScriptCase> cases = {
      {"$a = new Array(); $a.add(1); $a.add(\"x\"); $r = $a.size();", "2"},
      {"$a = new Array(); if ($a.size() == 0) $r = \"empty\"; else $r = \"full\";", "empty"},
      {"$a = new Array(); $r = \"size \" + $a.size();", "size 0"},
      {"$a = new Array(); $a.add(1); $a.add(2); $a.add(3); $r = 0; for ($e in $a) $r += $e;", "6"},
      {"$a = new Array(); $a.add(2); $a.insert(0, 1); $a.insert(2, 3); $r = \"\" + $a.get(0) + "
       "$a.get(1) + $a.get(2);",
       "123"},
      {"$a = new Array(); $a.add(1); $a.set(0, \"one\"); $r = $a.get(0);", "one"},
      {"$a = new Array(); $a.add(1); $a.add(2); $a.remove(0); $a.add(3); $a.delete(1); $r = "
       "$a.get(0) + $a.size();",
       "3"},
      {"$a = new Array(); $a.add(null); $a.add(0); $a.add(0.5); $a.add(-0.5); $a.add(1); "
       "$a.add(new Array()); $a.add(-1); $a.pack(); $r = $a.size();",
       "3"},
      // Cells added while the loop runs are visited too.
      {"$a = new Array(); $a.add(1); $r = 0; for ($e in $a) { $r += $e; if ($e < 4) $a.add($e + "
       "1); }",
       "10"},
      {"$a = new Array(); $a.add(5); $a.free(); $r = $a._x;", "null"},
  };
  ExpectResults(cases);
  // The streamed message is evaluated only when the check fails, so front() is read only when an
  // alert exists.
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

// Each faulty script raises exactly one alert with the given text, and Eval answers 2 for a run
// ended by such a fault.
TEST_F(KernelNativesTest, ArrayFaultsAreRuntimeErrors) {
  Boot();
  const std::vector<ScriptCase> cases = {
      {"$a = new Array(); $a.add(1); $r = $a.get(5);", "List index out of bounds (5)"},
      {"$a = new Array(); $a.insert(2, 1);", "List index out of bounds (2)"},
      {"$a = new Array(); $a.remove(0);", "List index out of bounds (0)"},
      {"$a = new Array(); $a.set(-1, 0);", "List index out of bounds (-1)"},
      {"$a = new Array(); $a.free(); $a.add(1);", "not the cell list of an array: null"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.script);
    const size_t before = Alerts().size();
    const int code = Eval(c.script);
    ASSERT_EQ(Alerts().size(), before + 1);
    EXPECT_EQ(Alerts().back(), c.result);
    EXPECT_EQ(code, 2);
  }
  // A forged list reaches the natives only from a subclass of Array.
  EXPECT_EQ(host.EvalStatements("extends Array; native_add(12345, 1);"), 2);
  EXPECT_EQ(Alerts().back(), "not the cell list of an array: 12345");
  // Freeing a forged list and then the real _x raises no fault: the run ends with 0.
  EXPECT_EQ(host.EvalStatements("extends Array; native_free(12345); native_free(_x);"), 0);
}

// getGlobal("g") answers 0 and creates nothing, while getGlobal("$never_set") answers null and
// leaves an entry behind. After _n_clearAllValues both x and y read 0, so `if (x)` fails and "" +
// x + y is "00". Reference counts follow holders: $a alone gives 1, and $b = $a gives 2.
TEST_F(KernelNativesTest, ObjectNativesInScripts) {
  Boot();
  const std::vector<ScriptCase> cases = {
      {"setGlobal(\"$g\", 7); $r = getGlobal(\"$g\");", "7"},
      {"$r = getGlobal(\"g\");", "0"},
      {"$r = getGlobal(\"$never_set\");", "null"},
      {"$a = new Array(); $r = $a._getClassName();", "none"},
      {"$r = _getClassName();", "eval"},
      {"$o = _newInstance(\"classes.lang.Array\"); $r = \"\" + $o._x + $o._getClassName();",
       "none"},
      {"$o = _newInstance(\"Array\"); $r = $o._x;", "null"},
      {"$r = _newInstance(\"NoSuchClass\");", "0"},
      {"x = 5; y = \"s\"; _n_clearAllValues(); if (x) $r = 1; else $r = \"\" + x + y;", "00"},
      {"$a = new Array(); $r = _n_refcount(_n_objhandle($a));", "1"},
      {"$a = new Array(); $b = $a; $r = _n_refcount(_n_objhandle($a));", "2"},
      {"$r = _n_refcount(12345);", "0"},
      {"$r = _n_objhandle(5);", "0"},
      {"$h = TObject(-1); $r = \"\" + $h;", "nil"},
      {"$r = native_is(Object);", "1"},
      {"$r = native_is(Array);", "0"},
      {"$r = native_is(5);", "0"},
      {"function f() { return currentFunc(); } $r = f();", "f"},
      {"$r = 1; pset(); setMapPat(1, 2, 3, 4); _inspect(1); _dynamicInspect(); $r = 2;", "2"},
      {"$r = \"\" + currentProcess();", "TProcess"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.script);
    const int code = Eval(c.script);
    // Refusal cases check the alert and skip the $r comparison.
    if (c.result == "none") {
      // Natives are called on the receiver only; through a value they are refused.
      EXPECT_EQ(code, 2);
      EXPECT_EQ(Alerts().back(), Cp("Native関数_getClassNameは呼び出せません"));
      continue;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Global("$r"), c.result);
  }
  EXPECT_EQ(world.user_globals()->FindChild("g"), nullptr);
  EXPECT_NE(world.user_globals()->FindChild("$never_set"), nullptr);
}

// Each print call adds one console line holding the printed value's text, and that line is not
// flagged as an alert.
TEST_F(KernelNativesTest, PrintWritesToTheConsoleWithoutAlert) {
  Boot();
  const size_t before = console.lines.size();
  EXPECT_EQ(Eval("print(\"hello\"); print(1.5);"), 0);
  ASSERT_EQ(console.lines.size(), before + 2);
  EXPECT_EQ(console.lines[before].text, "hello");
  EXPECT_EQ(console.lines[before + 1].text, "1.5");
  EXPECT_FALSE(console.lines[before].alert);
}

// In the first case, two exec calls each run to suspend(), so $n is 2 and halted() is 0; after
// kill() halted() is 1, and a further exec() leaves $n at 2. In the fourth case, the first exec
// stops after $n += 1; the second resumes and adds 10, giving 11.
TEST_F(KernelNativesTest, ProcessesInScripts) {
  Boot();
  const std::vector<ScriptCase> cases = {
      {"function run() { while (1) { $n += 1; suspend(); } }\r\n"
       "$n = 0; $p = new Process(this, \"run\"); $p.exec(); $p.exec(); $r = \"\" + $n + \",\" + "
       "$p.halted(); $p.kill(); $r = $r + \",\" + $p.halted(); $p.exec(); $r = $r + \",\" + $n; "
       "$p.free();",
       "2,0,1,2"},
      {"function done() { return 1; } $p = new Process(this, \"done\"); $p.exec(); $r = "
       "$p.halted(); $p.free();",
       "1"},
      {"function bad() { return 1 / 0; } $p = new Process(this, \"bad\"); $p.exec(); $r = "
       "\"went on \" + $p.halted(); $p.free();",
       "went on 1"},
      // Suspending another process ends its run early.
      {"function run() { $n += 1; $q.suspend(); $n += 10; }\r\n"
       "$n = 0; $q = new Process(this, \"run\"); $q.exec(); $r = $n; $q.exec(); $r = $r + \",\" "
       "+ $n; $q.free();",
       "1,11"},
      {"$p = new Process(this); $p.free(); $p.exec(); $r = $p.halted();", "1"},
  };
  ExpectResults(cases);
  // Every process made by these scripts has released its stack.
  EXPECT_EQ(machine.counters().live_stacks, 0);
  // The division in "bad" ended only the nested process.
  ASSERT_EQ(Alerts().size(), 1u);
  // Naming an undefined function makes the Process constructor fail the whole evaluation.
  EXPECT_EQ(Eval("$p = new Process(this, \"nothing\");"), 2);
  EXPECT_EQ(Alerts().back(), Cp("関数nothingは未定義です"));
}

// _n_initResource answers 1 even for an unknown name, while _n_getResource answers 0 for one; the
// short and full names of Array give the same resource object.
TEST_F(KernelNativesTest, ResourcesByName) {
  Boot();
  const std::vector<ScriptCase> cases = {
      {"$r = _n_initResource(\"classes.lang.Array\");", "1"},
      {"$r = _n_initResource(\"no.such.resource\");", "1"},
      {"$r = _n_getResource(\"no.such.resource\");", "0"},
      {"$o = _n_getResource(\"classes.lang.Array\"); $r = $o is BuiltInResource;", "1"},
      {"$o = _n_getResource(\"classes.lang.Array\"); $r = _n_getResource(\"Array\") == $o;", "1"},
  };
  ExpectResults(cases);
}

TEST_F(KernelNativesTest, InitResourceAnswersZeroWhenInitialisingFails) {
  Boot();
  // The file does not parse, so initialising the class it names fails when the script asks for it.
  WriteFile("Broken.pelka", "extends Object;\r\nx = ;\r\n");
  world.root()->AddChild(ReadResourceText(world, "<class name=\"Broken\" src=\"Broken.pelka\"/>"));
  // The failed initialisation does not end the script: Eval answers 0 and $r holds 0.
  EXPECT_EQ(Eval("$r = _n_initResource(\"Broken\");"), 0);
  EXPECT_EQ(Global("$r"), "0");
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts().front().rfind(Cp("文法エラー:"), 0), 0u);
}

// The collector reaches values held only in cells and on the stacks of processes through the
// kernel's gc_mark methods: the check pass finds every count right, and a cycle through cells
// is freed.
TEST_F(KernelNativesTest, CollectionMarksThroughCellsAndProcesses) {
  Boot();
  // Builds a held array with one nested array and one string, a process whose receiver is a fresh
  // array, and an $a/$b cycle whose globals are then nulled.
  ASSERT_EQ(Eval("$keep = new Array(); $keep.add(new Array()); $keep.add(\"text\");\r\n"
                 "$p = new Process(new Array(), \"add\");\r\n"
                 "$a = new Array(); $b = new Array(); $a.add($b); $b.add($a); $a = null; $b = "
                 "null;"),
            0);
  vm::TRTTI* array = Class("classes.lang.Array");
  ASSERT_NE(array, nullptr);
  // A slot with a positive count is live; before collection that gives five, because the cycle
  // still holds itself.
  int live_arrays = 0;
  for (int i = 0; i < array->pool()->slots_made(); ++i)
    live_arrays += machine.HeaderOf(array->pool()->SlotAt(i)).RefCount > 0 ? 1 : 0;
  EXPECT_EQ(live_arrays, 5);  // $keep, its cell, the process's receiver, and the cycle

  // Forwards roots and classes to the host and collects each line the check pass reports; any line
  // means a count it found wrong.
  struct Objects : vm::GcWorld {
    explicit Objects(MachineHost& host) : host(host) {}
    void MarkRoots(vm::Machine& m) override { host.MarkRoots(m); }
    std::vector<vm::TRTTI*> Classes() override { return host.Classes(); }
    void AddObjectLine(const std::string& line) override { lines.push_back(line); }
    MachineHost& host;
    std::vector<std::string> lines;
  } objects(host);
  vm::OwnedRecord root_object(machine);
  // The record is nulled after CreateProcess, so the root process is left holding the Boot
  // instance, and RootProcess makes the collector mark from it.
  vm::SetObject(machine, root_object.value(), Class("classes.lang.Boot")->NewInstance());
  vm::TProcess* root = vm::CreateProcess(machine, root_object.value(), nullptr);
  vm::SetNull(machine, root_object.value());
  machine.RootProcess = root;
  const size_t alerts = Alerts().size();
  vm::Collect(machine, objects);
  EXPECT_TRUE(objects.lines.empty()) << objects.lines.front();
  EXPECT_EQ(Alerts().size(), alerts);
  // Counted again with >= 0; the cycle's two arrays no longer count, so five drops to three.
  live_arrays = 0;
  for (int i = 0; i < array->pool()->slots_made(); ++i)
    live_arrays += machine.HeaderOf(array->pool()->SlotAt(i)).RefCount >= 0 ? 1 : 0;
  EXPECT_EQ(live_arrays, 3);
  EXPECT_EQ(machine.counters().live_cells, 2);  // $keep's two cells
  vm::DestroyProcess(*root);
}

TEST_F(KernelNativesTest, AKernelWithoutADeclaredNativeShowsItAndGoesOn) {
  // Both the declaration and its one use are removed, so the kernel still compiles.
  Replace("lang\\Process.pelka", "native native_kill;", "");
  Replace("lang\\Process.pelka", "native_kill(_p);", "");
  Boot();
  // The missing native raises one alert and binding goes on, as the still-bound native_proc_mark
  // of the same class shows.
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], Cp("クラスProcessのnative関数native_killは未定義です"));
  EXPECT_TRUE(static_cast<vm::TNativeFunction*>(
                  Class("classes.lang.Process")->FindMethod("native_proc_mark"))
                  ->bound());
}

TEST_F(KernelNativesTest, AKernelWithoutAnArrayCellMemberFailsTheBinding) {
  // Every "_x" becomes "_y", so the kernel compiles but binding cannot find the cell member and
  // throws with its full name.
  Replace("lang\\Array.pelka", "_x", "_y");
  Compile();
  try {
    BindKernelNatives(machine, world);
    ADD_FAILURE() << "bound without _x";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), "classes.lang.Array._x" + Cp("が見つかりません"));
  }
}

// Runs once for each sound class, with the class renamed before binding.
class KernelWithoutASoundClassTest : public KernelNativesTest,
                                     public ::testing::WithParamInterface<const char*> {};

TEST_P(KernelWithoutASoundClassTest, FailsTheBindingWithAQuestionMark) {
  const std::string name = GetParam();
  // Renamed, with the kernel's own uses of it, so that the kernel still compiles.
  Replace("resource.pelkares", "<class name=\"" + name + "\"", "<class name=\"Gone" + name + "\"");
  Replace("lang\\Object.pelka", "new " + name + "(", "new Gone" + name + "(");
  Compile();
  try {
    BindKernelNatives(machine, world);
    ADD_FAILURE() << "bound without " << name;
  } catch (const platform::Error& error) {
    // Each of these binding failures carries the message "?".
    EXPECT_EQ(error.message(), "?");
  }
}

INSTANTIATE_TEST_SUITE_P(SoundClasses, KernelWithoutASoundClassTest,
                         ::testing::Values("SoundEffect", "BGM", "MediaPlayer"));

TEST_F(KernelNativesTest, BindingByNameFindsShortNamesAndFailsForMissingClasses) {
  Boot();
  int called = 0;
  // The short name finds the Process class; the lambda replaces native_halted, so one halted()
  // call bumps the count to 1.
  BindNativeByClassName(world, "Process", "native_halted",
                        [&](vm::Machine&, vm::TValueRec*, int32_t, int32_t) { ++called; });
  EXPECT_EQ(Eval("$p = new Process(this); $p.halted(); $p.free();"), 0);
  EXPECT_EQ(called, 1);
  // A full name, a short name, the global list and an unset global are all refused with the name
  // followed by the same text.
  for (const char* missing : {"classes.lang.Nothing", "Nothing", "usrglobal", "$x"}) {
    try {
      BindNativeByClassName(world, missing, "f", {});
      ADD_FAILURE() << missing;
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), missing + Cp("が見つかりません"));
    }
  }
}

// Small programs made at random from the natives, with wrong kinds of arguments, forged
// identifiers and handles, faulty indexes, division by zero, runaway recursion and processes
// that never end: each ends with a result code, and the counts stay right for the collector.
class ProgramMaker {
 public:
  explicit ProgramMaker(uint32_t seed) : random_(seed) {}

  // Picks one of three bases, defines a recursive f and a never-ending g that suspends when its
  // random condition holds, then appends 4 to 13 statements.
  std::string Program() {
    static const char* const kBases[] = {"Object", "Array", "Process"};
    base_ = kBases[Below(3)];
    std::string text = "extends " + std::string(base_) + ";\r\n";
    text += "function f(n) { if (n > 0) return f(n - 1) + 1; return " + Expr() + "; }\r\n";
    text += "function g() { while (1) { $n = $n + 1; if (" + Expr() + ") suspend(); } }\r\n";
    for (int i = 0, count = 4 + Below(10); i < count; ++i)
      text += Statement() + "\r\n";
    return text;
  }

 private:
  // Uniform in 0..n-1; n must be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Pick(std::initializer_list<const char*> choices) {
    return *(choices.begin() + Below(static_cast<int>(choices.size())));
  }

  // Four kinds with equal odds: literals including the largest int, forged handles and name
  // strings, reads of globals and members, native calls, and binary operators whose right side may
  // be 0 or null.
  std::string Expr() {
    switch (Below(4)) {
      case 0:
        return Pick({"0", "1", "-1", "2", "7", "2147483647", "0.5", "-2.5", "null", "\"s\"",
                     "\"$a\"", "\"Array\"", "12345", "64", "1048577"});
      case 1:
        return Pick({"$a", "$b", "$p", "$r", "this", "_x", "_p", "$a._x", "$p._p"});
      case 2:
        return Pick({"new Array()", "$a.size()", "$a.get(0)", "_n_objhandle($a)",
                     "TObject(_n_objhandle($b))", "currentProcess()", "getGlobal(\"$a\")",
                     "_newInstance(\"Array\")", "_n_refcount(_n_objhandle($a))", "$p.halted()",
                     "native_is(Array)", "f(3)"});
      default:
        return Pick({"1", "$a", "\"t\""}) + Pick({" + ", " - ", " * ", " / ", " % ", " == "}) +
               Pick({"0", "2", "$b", "null", "\"u\""});
    }
  }

  std::string Statement() {
    const std::string e = Expr();
    const std::string e2 = Expr();
    // In an Array or Process base, one statement in three calls that base's natives directly with
    // arbitrary arguments, which is only possible from a subclass.
    if (base_ == std::string("Array") && Below(3) == 0) {
      return Pick({"native_add(", "native_get(", "native_set(", "_n_insert(", "native_delete(",
                   "native_size(", "_n_pack(", "native_free("}) +
             e + ", " + e2 + ", " + Expr() + ");";
    }
    if (base_ == std::string("Process") && Below(3) == 0) {
      return Pick({"native_exec(", "native_suspend(", "native_halted(", "native_kill(",
                   "native_free(", "native_proc_mark("}) +
             e + ");";
    }
    // Cases 0 to 20 and the default each come up once in 22.
    switch (Below(22)) {
      case 0:
        return "$a = " + e + ";";
      case 1:
        return "$b = " + e + ";";
      case 2:
        return "$a.add(" + e + ");";
      case 3:
        return "$a.insert(" + e + ", " + e2 + ");";
      case 4:
        return "$a.set(" + e + ", " + e2 + ");";
      case 5:
        return "$a.remove(" + e + ");";
      case 6:
        return Pick({"$a.pack();", "$a.free();", "$b = $a; $a.add($b);"});
      case 7:
        return "$r = " + e + " / " + e2 + ";";
      case 8:
        return "$r = " + e + " % " + e2 + ";";
      case 9:
        return "for ($e in " + e + ") $r = $e;";
      case 10:
        return Pick({"$p = new Process(this, \"g\");", "$p = new Process($a, \"size\");",
                     "$p = new Process(this, \"nothing\");", "$p = new Process(this);"});
      case 11:
        return Pick({"$p.exec();", "$p.kill();", "$p.free();", "$p.suspend();"});
      case 12:
        // f(200) recurses 200 deep and f(-1) returns at once.
        return "$r = f(" + Pick({"2", "200", "-1"}) + ");";
      case 13:
        return "native_gc_mark(" + e + ");";
      case 14:
        return "setGlobal(" + e + ", " + e2 + ");";
      case 15:
        return "$r = _n_refcount(" + e + ");";
      case 16:
        return "$r = TObject(" + e + ");";
      case 17:
        return "$r = native_is(" + e + ");";
      case 18:
        return Below(2) ? "print(" + e + ");" : Pick({"_n_clearAllValues();", "pset();"});
      case 19:
        return "$r = _n_getResource(" + e + ");";
      case 20:
        return "$r = _getClassName() + currentFunc();";
      default:
        return "if (" + e + ") $r = " + e2 + "; else $a = new Array();";
    }
  }

  // Seeded by the constructor, so a given seed yields the same programs on every run.
  std::mt19937 random_;
  const char* base_ = "Object";
};

TEST_F(KernelNativesTest, RandomProgramsEndWithAResultCodeAndKeepTheCountsRight) {
  Boot();
  vm::OwnedRecord root_object(machine);
  vm::SetObject(machine, root_object.value(), Class("classes.lang.Boot")->NewInstance());
  // Made like the collection test's root, but set as RootProcess only while collecting, so the
  // evaluations run without a root process.
  vm::TProcess* root = vm::CreateProcess(machine, root_object.value(), nullptr);
  vm::SetNull(machine, root_object.value());
  struct Objects : vm::GcWorld {
    explicit Objects(MachineHost& host) : host(host) {}
    void MarkRoots(vm::Machine& m) override { host.MarkRoots(m); }
    std::vector<vm::TRTTI*> Classes() override { return host.Classes(); }
    void AddObjectLine(const std::string& line) override { lines.push_back(line); }
    MachineHost& host;
    std::vector<std::string> lines;
  } objects(host);

  ProgramMaker maker(20240611);
  // Indexed by result code; the two ASSERTs keep the index inside 0..2.
  int codes[3] = {0, 0, 0};
  for (int i = 0; i < 300; ++i) {
    const std::string program = maker.Program();
    SCOPED_TRACE(program);
    const int code = host.EvalStatements(program);
    ASSERT_GE(code, 0);
    ASSERT_LE(code, 2);
    ++codes[code];
    // Every 25th program (i = 24, 49, …) runs a collection, twelve in all.
    if (i % 25 == 24) {
      // The evaluations have released what they held; a collection finds every count right.
      machine.RootProcess = root;
      vm::Collect(machine, objects);
      machine.RootProcess = nullptr;
      ASSERT_TRUE(objects.lines.empty()) << objects.lines.front();
    }
  }
  // Both endings occur: the programs are not all refused.
  EXPECT_GT(codes[0], 0);
  EXPECT_GT(codes[2], 0);
  vm::DestroyProcess(*root);
}

}  // namespace
}  // namespace pelka::resource
