// The kernel's String class over the string natives, and the math natives reached from script
// code: the kernel's String and the natives its root class declares compiled, the natives bound
// as the boot binds them, a script run.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codegen_fixture.h"
#include "compiler/math_natives.h"
#include "compiler/random.h"
#include "compiler/string_natives.h"
#include "vm/messages.h"
#include "vm/process.h"
#include "vm/string_body.h"
#include "vm/value_ops.h"

namespace pelka::compiler {
namespace {

std::string KernelSource(const std::string& file) {
  // Binary mode passes the kernel source's bytes through unchanged.
  std::ifstream in(std::string(PELKA_SOURCE_DIR) + "/kernel/lang/" + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The kernel's root class reduced to its native declarations: its other methods reach classes
// (arrays, processes, pages) that this test does not compile.
std::string ObjectNatives() {
  std::istringstream source(KernelSource("Object.pelka"));
  std::string natives;
  for (std::string line; std::getline(source, line);) {
    // Only lines that begin with "native " in column 0 are kept; indented lines are dropped.
    if (line.rfind("native ", 0) == 0) natives += line + "\n";
  }
  return natives;
}

class KernelStringTest : public testing::CodegenTest {
 protected:
  KernelStringTest() {
    // Object is compiled first, because every script class extends it.
    Compile("classes.lang.Object", ObjectNatives());
    string_class = &Compile("classes.lang.String", KernelSource("String.pelka"));
    // The machine learns its string class before any native is bound or any script runs.
    machine.set_string_class(string_class);
    std::vector<vm::NativeEntry> natives = StringNatives(machine);
    for (vm::NativeEntry& entry : MathNatives(machine, random))
      natives.push_back(std::move(entry));
    for (vm::NativeEntry& entry : natives) {
      // The string and math natives are bound from one list, each to the class its entry names. A
      // name the tree lacks is a test failure, not a crash.
      vm::TRTTI* type = tree.Find(entry.class_name).type;
      EXPECT_NE(type, nullptr) << entry.class_name;
      if (type) type->BindNative(entry.name, entry.body, console);
    }
    // An empty alert text means every native bound without complaint.
    EXPECT_EQ(Alerts(), "");
  }
  ~KernelStringTest() override {
    // Processes are kept until the fixture ends and are only destroyed then.
    for (vm::TProcess* process : processes_)
      vm::DestroyProcess(*process);
  }

  // Runs `body` as the main body of a fresh class; true when it ended without a runtime error.
  bool RunScript(const std::string& body) {
    vm::TRTTI& type =
        Compile("t.Script" + std::to_string(processes_.size()), "extends Object;\n" + body);
    if (!type.compiled()) return false;
    processes_.push_back(vm::CreateProcess(machine, vm::ObjectValue(type.NewInstance()), nullptr));
    vm::Run(*processes_.back(), vm::kDefaultBudget);
    // Success needs both: the process halted, and its result code is 0.
    return processes_.back()->halted && processes_.back()->result_code == 0;
  }
  const vm::TValueRec& Global(const std::string& name) {
    // A cell of 0 means the global was never created, which is reported as a failure.
    const uint32_t cell = tree.GlobalCell(name);
    EXPECT_NE(cell, 0u) << name;
    return machine.RecordAt(cell);
  }
  std::string Text(const std::string& name) { return vm::ToText(machine, Global(name)); }

  vm::TRTTI* string_class = nullptr;
  RandomGenerator random;

 private:
  std::vector<vm::TProcess*> processes_;
};

TEST_F(KernelStringTest, MethodsOverTheNatives) {
  // The first two bytes of s form one wide character: length() counts 5 bytes, while wlength()
  // counts 4 characters. charAt gives a byte value, 97 for 'a'. When charAt is out of range it
  // gives back the receiver string. new String(65) makes "A".
  ASSERT_TRUE(
      RunScript("s = \"\x82\xA0"
                "abc\";\n"
                "$len = s.length(); $wlen = s.wlength();\n"
                "$sub = s.substring(2); $sub2 = s.substring(1, 3); $sub3 = s.substring(-2, 2);\n"
                "$wsub = s.wsubstring(1); $wsub2 = s.wsubstring(0, 2);\n"
                "$ch = s.charAt(2); $outside = s.charAt(99);\n"
                "$cat = s.concat(5); $plus = s + 5;\n"
                "$a = new String(65); $empty = new String(); $emptyLen = $empty.length();\n"
                "$chained = $a.concat(\"B\").concat(\"C\").substring(1);\n"));
  struct Case {
    const char* global;
    int tag;
    std::string text;
  };
  const Case cases[] = {
      {"$len", vm::kTagInt, "5"},
      {"$wlen", vm::kTagInt, "4"},
      {"$sub", vm::kTagObject, "abc"},
      {"$sub2", vm::kTagObject,
       "\xA0"
       "a"},
      {"$sub3", vm::kTagObject,
       "\x82\xA0"
       "ab"},
      {"$wsub", vm::kTagObject, "abc"},
      {"$wsub2", vm::kTagObject,
       "\x82\xA0"
       "a"},
      {"$ch", vm::kTagInt, "97"},
      {"$outside", vm::kTagObject,
       "\x82\xA0"
       "abc"},
      {"$cat", vm::kTagObject,
       "\x82\xA0"
       "abc5"},
      {"$plus", vm::kTagObject,
       "\x82\xA0"
       "abc5"},
      {"$a", vm::kTagObject, "A"},
      {"$empty", vm::kTagObject, ""},
      {"$emptyLen", vm::kTagInt, "0"},
      {"$chained", vm::kTagObject, "BC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global);
    EXPECT_EQ(Global(c.global).tag, c.tag);
    EXPECT_EQ(Text(c.global), c.text);
  }
  // The result of new String is itself a string object as the machine sees it, not just text.
  EXPECT_TRUE(machine.IsString(Global("$a").payload));
}

// Strings built one piece at a time share their bytes; each keeps its own text.
TEST_F(KernelStringTest, StringsBuiltFromOneAnotherKeepTheirTexts) {
  // $mid is taken at i == 20, then n keeps growing for another 279 rounds. The snapshot must not
  // see those later additions.
  ASSERT_TRUE(
      RunScript("s = \"ab\"; $t = s + \"c\"; $u = s + \"d\"; $v = $t + $t; $s = s;\n"
                "$w = s.concat(s); $x = $w.concat(1); $y = $w + 2;\n"
                "n = \"0\"; i = 0;\n"
                "while (i < 300) { n = n + i; if (i == 20) $mid = n; i = i + 1; }\n"
                "$n = n; $last = n.substring(n.length() - 3);\n"));
  // The same counting is rebuilt in C++ to give the expected texts.
  std::string counted = "0";
  std::string mid;
  for (int i = 0; i < 300; ++i) {
    counted += std::to_string(i);
    if (i == 20) mid = counted;
  }
  struct Case {
    const char* global;
    std::string text;
  };
  const Case cases[] = {
      {"$s", "ab"},    {"$t", "abc"},   {"$u", "abd"}, {"$v", "abcabc"}, {"$w", "abab"},
      {"$x", "abab1"}, {"$y", "abab2"}, {"$mid", mid}, {"$n", counted},  {"$last", "299"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global);
    EXPECT_EQ(Global(c.global).tag, vm::kTagObject);
    EXPECT_EQ(Text(c.global), c.text);
  }
}

// A string doubled without end stops at the longest string the budget allows with the
// out-of-memory error, in the process that doubled it; the next script runs.
TEST_F(KernelStringTest, AStringDoubledWithoutEndStopsAtTheBudget) {
  // "ab" doubled 11 times reaches the 4096-byte string limit, since 2 × 2^11 = 4096. The 12th
  // doubling would need 8192 bytes and fails before $n is incremented, which leaves $n at 11.
  machine.budget().set_limits({.string_bytes = 4096, .array_cells = 16, .total_bytes = 65536});
  const size_t before = console.lines.size();
  EXPECT_FALSE(
      RunScript("$s = \"ab\"; $n = 0;\n"
                "while (1) { $s = $s + $s; $n = $n + 1; $len = $s.length(); }\n"));
  ASSERT_GT(console.lines.size(), before);
  EXPECT_TRUE(console.lines.back().alert);
  EXPECT_EQ(console.lines.back().text, vm::MsgOutOfMemory("classes.lang.String"));
  EXPECT_EQ(Text("$n"), "11");
  EXPECT_EQ(Text("$len"), "4096");
  // concat takes the same way, as does a string of a number joined to a text.
  EXPECT_FALSE(RunScript("$c = $s.concat(\"x\");\n"));
  EXPECT_FALSE(RunScript("$d = 1 + $s;\n"));
  EXPECT_EQ(Global("$c").tag, vm::kTagNull);
  EXPECT_EQ(Global("$d").tag, vm::kTagNull);
  // Taking bytes from 4000 on leaves 96, and "!" makes 97, well within the limit. This proves the
  // machine still runs after the out-of-memory error.
  EXPECT_TRUE(RunScript("$t = $s.substring(4000) + \"!\"; $after = $t.length();\n"));
  EXPECT_EQ(Text("$after"), "97");
}

TEST_F(KernelStringTest, MathNativesFromScripts) {
  ASSERT_TRUE(
      RunScript("$s = sin(90); $c = cos(360); $a = angle(2, 1); $d = dist(3, 4);\n"
                "$t = trunc(-1.5); $f = floor(-1.5); $v = valueOf(\"1.5\"); $n = valueOf(\"-3\");\n"
                "$r = rnd(0); $few = sin();\n"));
  struct Case {
    const char* global;
    int tag;
    std::string text;
  };
  const Case cases[] = {
      {"$s", vm::kTagReal, "1"},   {"$c", vm::kTagReal, "1"},    {"$a", vm::kTagReal, "22.5"},
      {"$d", vm::kTagReal, "5"},   {"$t", vm::kTagInt, "-1"},    {"$f", vm::kTagInt, "-2"},
      {"$v", vm::kTagReal, "1.5"}, {"$n", vm::kTagNull, "null"}, {"$r", vm::kTagInt, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global);
    EXPECT_EQ(Global(c.global).tag, c.tag);
    EXPECT_EQ(Text(c.global), c.text);
  }
  // sin() without its argument returns the receiver: the script object itself.
  EXPECT_EQ(Global("$few").tag, vm::kTagObject);
}

TEST_F(KernelStringTest, ValueOfBeyondTheIntegerRangeIsARuntimeError) {
  // The value is out of integer range, so the script fails at run time and $v is never assigned.
  EXPECT_FALSE(RunScript("$v = valueOf(\"99999999999\");\n"));
  EXPECT_EQ(Global("$v").tag, vm::kTagNull);
}

TEST_F(KernelStringTest, TheDestructorFreesTheBody) {
  const vm::ObjectId s = vm::NewString(machine, "bytes");
  // An extra reference is held while the destructor runs and is dropped at the end.
  ++machine.HeaderOf(s).RefCount;
  int32_t hint = -1;
  const uint32_t body = string_class->MemberOf(s, vm::kNameBody, hint)->payload;
  // The string's body member holds a host string handle, which must exist before the destructor
  // runs.
  ASSERT_NE(machine.hosts().Get<vm::TfString>(body), nullptr);
  const std::string destructor = "destructor";
  vm::TProcess* process = vm::CreateProcess(machine, vm::ObjectValue(s), &destructor);
  vm::Run(*process, vm::kDefaultBudget);
  EXPECT_TRUE(process->halted);
  EXPECT_EQ(process->result_code, 0);
  vm::DestroyProcess(*process);
  // After the destructor the host string is gone and the string reads as empty.
  EXPECT_EQ(machine.hosts().Get<vm::TfString>(body), nullptr);
  EXPECT_EQ(vm::StringText(machine, s), "");
  --machine.HeaderOf(s).RefCount;
}

}  // namespace
}  // namespace pelka::compiler
