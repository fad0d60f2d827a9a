// CompileClass as a whole: console lines, class files, classes that wait for their parent,
// inheritance, and the functions a class declares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen_fixture.h"
#include "vm/function.h"
#include "vm/messages.h"

namespace pelka::compiler {
namespace {

using testing::Cp;

// Fixture supplying the console, environment, MakeClass, Compile and CompileClass used by every
// test here.
class CompileClassTest : public testing::CodegenTest {};

TEST_F(CompileClassTest, ConsoleLineAndParseSection) {
  vm::TRTTI& type = MakeClass("t.T", "\\sys\\k\\T.pelka");
  // CompileClass returns false when the class compiled and true when it failed; the third argument
  // turns console reporting on.
  EXPECT_FALSE(CompileClass(type, "x = 1;", true, environment));
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "Compiling rel:\\sys\\k\\T.pelka");
  EXPECT_FALSE(console.lines[0].alert);
  // Parsing runs inside exactly one section, opened and closed once around it.
  EXPECT_EQ(environment.sections, (std::vector<std::string>{"+10", "-10"}));
  EXPECT_TRUE(type.compiled());
  EXPECT_FALSE(type.failed());
  // One attempt to load a class file comes first; after a successful compile the class is saved
  // once, under its short name.
  EXPECT_EQ(environment.loads, 1);
  EXPECT_EQ(environment.saved, (std::vector<std::string>{"T"}));
}

TEST_F(CompileClassTest, ClassWithoutSourceFileWritesNothing) {
  // With no source file path given, CompileClass writes no console line, never tries a class file
  // and saves nothing.
  vm::TRTTI& type = MakeClass("t.T");
  EXPECT_FALSE(CompileClass(type, "x = 1;", true, environment));
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(environment.loads, 0);
  EXPECT_TRUE(environment.saved.empty());
}

TEST_F(CompileClassTest, LoadedClassFileSkipsCompilation) {
  // A class file that loads stands in for the source, so the unparsable text here is never read.
  environment.load_succeeds = true;
  vm::TRTTI& type = MakeClass("t.T", "\\k\\T.pelka");
  EXPECT_FALSE(CompileClass(type, "this does not parse", true, environment));
  EXPECT_TRUE(type.compiled());
  EXPECT_TRUE(environment.sections.empty());
  EXPECT_TRUE(environment.saved.empty());
}

TEST_F(CompileClassTest, InvalidClassFileFallsBackToTheSource) {
  // A load that throws is reported on a second console line, and the class is then compiled from
  // the source.
  environment.load_throws = true;
  vm::TRTTI& type = MakeClass("t.T", "\\k\\T.pelka");
  EXPECT_FALSE(CompileClass(type, "x = 1;", true, environment));
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[1].text, "not a valid Class File");
  EXPECT_TRUE(type.compiled());
}

TEST_F(CompileClassTest, WaitsForItsParent) {
  vm::TRTTI& parent = MakeClass("t.A");
  vm::TRTTI& child = MakeClass("t.B", "\\k\\B.pelka");
  const std::string source = "extends t.A; function g() { return p; } q = 2; p = 3;";
  // The parent exists but is not compiled yet, so the child is left neither compiled nor failed.
  // Its superclass link is already set, and it has no methods and no save.
  EXPECT_FALSE(CompileClass(child, source, true, environment));
  EXPECT_FALSE(child.compiled());
  EXPECT_FALSE(child.failed());
  EXPECT_EQ(child.superclass(), &parent);
  EXPECT_TRUE(child.methods().empty());
  EXPECT_TRUE(environment.saved.empty());

  // The parent declares n and f and the member p, so the child can now inherit them.
  EXPECT_FALSE(CompileClass(parent, "native n; function f() {} p = 1;", true, environment));
  // Reset clears the waiting child so the same source can be compiled again.
  child.Reset();
  EXPECT_FALSE(CompileClass(child, source, true, environment));
  ASSERT_TRUE(child.compiled());
  // Inherited entries first and shared; members of the parent first.
  ASSERT_EQ(child.methods().size(), 3u);
  EXPECT_EQ(child.methods()[0], parent.methods()[0]);
  EXPECT_EQ(child.methods()[1], parent.methods()[1]);
  // The child's own assignment to p reuses the parent's slot, so only q is added: two names in
  // all.
  EXPECT_EQ(child.member_names().NameCount(), 2);
  EXPECT_EQ(child.IndexOfMember("p"), 0);
  EXPECT_EQ(child.IndexOfMember("q"), 1);
  // g reads member slot 0 (p) through this in a 16-byte instruction. Its explicit Ret at 0x10 is
  // followed by the trailing PushThis, Ret that every function body ends with.
  EXPECT_EQ(FunctionCode(child, "g"),
            (std::vector<std::string>{"00000000:PushThis_SMemberValPtr 0", "00000010:Ret",
                                      "00000014:PushThis", "00000018:Ret"}));
}

TEST_F(CompileClassTest, ExtendingItselfNeverCompiles) {
  vm::TRTTI& type = MakeClass("t.T");
  // A class that extends itself waits on itself, so it ends up neither compiled nor failed.
  EXPECT_FALSE(CompileClass(type, "extends t.T;", true, environment));
  EXPECT_FALSE(type.compiled());
  EXPECT_FALSE(type.failed());
}

TEST_F(CompileClassTest, DeclaredFunctions) {
  vm::TRTTI& type =
      Compile("t.T",
              "function f(a) { return a; } constructor make() {}"
              " destructor gone() {} native n; function F(b, c) { var d; return c; }");
  // The second "f" replaced the first in place; only its names count.
  ASSERT_EQ(type.methods().size(), 4u);
  // Slot 0 keeps the first declaration's name "f" but holds F's arguments and locals. This shows F
  // matched f and replaced it.
  auto* f = static_cast<vm::TNormalFunction*>(type.methods()[0]);
  EXPECT_EQ(f->NameText(), "f");
  EXPECT_EQ(f->arg_names, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(f->local_names, (std::vector<std::string>{"d"}));
  // c is argument 1, read in a 12-byte instruction, and the trailing PushThis, Ret follows the
  // return.
  EXPECT_EQ(FunctionCode(type, "f"),
            (std::vector<std::string>{"00000000:ArgValPtr_Deref 1", "0000000C:Ret",
                                      "00000010:PushThis", "00000014:Ret"}));
  EXPECT_EQ(type.ConstructorOf(), type.FindMethod("make"));
  EXPECT_EQ(type.DestructorOf(), type.FindMethod("gone"));
  EXPECT_EQ(f->owner(), &type);

  auto* native = type.FindMethod("n");
  ASSERT_TRUE(native && native->is_native());
  // A native declared without a bound body must throw a platform error instead of running
  // anything.
  vm::TValueRec records[2] = {};
  try {
    static_cast<vm::TNativeFunction*>(native)->Invoke(&records[1], 0);
    ADD_FAILURE() << "an unbound native ran";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), Cp("native関数が実装されていません"));
  }
}

TEST_F(CompileClassTest, RecompilingAfterResetGivesTheSameCode) {
  vm::TRTTI& type = Compile("t.T", "function f(a) { x = a; } f(2);");
  const std::vector<std::string> first = MainBody(type);
  const std::vector<std::string> body = FunctionCode(type, "f");
  // Reset must leave nothing behind that changes code generation: the recompiled main body and f
  // have to match byte for byte.
  type.Reset();
  EXPECT_FALSE(CompileClass(type, "function f(a) { x = a; } f(2);", true, environment));
  EXPECT_EQ(MainBody(type), first);
  EXPECT_EQ(FunctionCode(type, "f"), body);
}

TEST_F(CompileClassTest, HostileSourcesGiveErrorsNotCrashes) {
  const char* sources[] = {
      "",  ";",        "\"",      "/*",       "x = \"\xB1\";", "x = 1",
      "}", "function", "native;", "extends;", "x = new ();",   "a.b.c.d.e.f.g.h = a.b.c.d.e.f.g.h;",
  };
  int n = 0;
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    // Each source gets a fresh class, t.H0, t.H1 and so on, so one outcome cannot affect the next.
    // The return value is ignored; the only rule checked is that exactly one of compiled or failed
    // holds.
    vm::TRTTI& type = MakeClass("t.H" + std::to_string(n++));
    CompileClass(type, source, true, environment);
    EXPECT_NE(type.compiled(), type.failed());
  }
}

}  // namespace
}  // namespace pelka::compiler
