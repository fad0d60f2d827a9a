// How names resolve: locals, arguments, global values, "this", members declared on first use,
// "super", and static, dynamic and native calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen_fixture.h"
#include "vm/function.h"

namespace pelka::compiler {
namespace {

using Lines = std::vector<std::string>;

class NameChain : public testing::CodegenTest {};

TEST_F(NameChain, LocalsBeforeArgumentsBeforeMembers) {
  // x is both an argument and a local, and the local wins: x becomes LocalValPtr 0 and a becomes
  // ArgValPtr_Deref 0. Names match without regard to case, so count finds the local Count
  // (LocalValPtr 1). Only y, unknown, becomes member 0, hence a member count of 1.
  vm::TRTTI& type = Compile("t.T", "function f(a, x) { var x, Count; x = a; count = y; }");
  EXPECT_EQ(FunctionCode(type, "f"),
            (Lines{"00000000:LocalValPtr 0", "00000008:ArgValPtr_Deref 0", "00000014:Subst",
                   "00000018:Pop", "0000001C:LocalValPtr 1", "00000024:PushThis_SMemberValPtr 0",
                   "00000034:Subst", "00000038:Pop", "0000003C:PushThis", "00000040:Ret"}));
  EXPECT_EQ(type.member_names().NameCount(), 1);
}

TEST_F(NameChain, GlobalValuesAreCreatedAtCompileTime) {
  // No cell exists before compiling, so the cell must be made by the compiler itself.
  EXPECT_EQ(tree.GlobalCell("$g"), 0u);
  vm::TRTTI& type = Compile("t.T", "$g = 1; x = $G;");
  const uint32_t cell = tree.GlobalCell("$g");
  ASSERT_NE(cell, 0u);
  EXPECT_EQ(MainBody(type),
            (Lines{"00000000:Push [null]", "0000000C:Push 1", "00000018:Subst", "0000001C:Pop",
                   "00000020:PushThis_SMemberValPtr 0", "0000002C:Push [null]", "00000038:Deref",
                   "0000003C:Subst", "00000040:Pop"}));
  // Both pushes point at the global's record, and no member "$g" exists.
  const vm::CodeBlock& code = type.class_code()->code;
  // The first Push takes word 0, its tag word 1 and its payload word 2. The second Push starts at
  // byte 0x2C, word 11, so its payload is word 13. $G matches $g without regard to case, and the
  // only member is x.
  EXPECT_EQ(code[1], vm::kTagPointer);
  EXPECT_EQ(code[2], cell);
  EXPECT_EQ(code[11 + 2], cell);
  EXPECT_EQ(type.member_names().NameCount(), 1);
}

TEST_F(NameChain, ClassNamesReadTheClassValue) {
  vm::TRTTI& a = Compile("t.A", "");
  vm::TRTTI& type = Compile("t.T", "x = A;");
  EXPECT_EQ(MainBody(type), (Lines{"00000000:PushThis_SMemberValPtr 0", "0000000C:Push [TRTTI]",
                                   "00000018:Deref", "0000001C:Subst", "00000020:Pop"}));
  // The Push at byte 0x0C is word 3, so its payload sits at word 5 and holds the offset of t.A's
  // class value.
  EXPECT_EQ(type.class_code()->code[5], a.class_value().offset());
}

TEST_F(NameChain, ThisAndMembers) {
  const struct {
    const char* source;
    Lines code;
  } cases[] = {
      {"x = this;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:PushThis", "00000010:Subst",
        "00000014:Pop"}},
      {"this.x = this.y;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:PushThis_SMemberValPtr 1", "0000001C:Subst",
        "00000020:Pop"}},
      // Only the lower-case word is "this"; any other spelling is a member.
      {"This = 1;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:Push 1", "00000018:Subst", "0000001C:Pop"}},
      {"this.this = 1;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:Push 1", "00000018:Subst", "0000001C:Pop"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Each case gets its own class name, t.C0, t.C1 and so on, so each compiles against a fresh
    // member table and numbering restarts at 0.
    vm::TRTTI& type = Compile("t.C" + std::to_string(n++), c.source);
    EXPECT_EQ(MainBody(type), c.code);
  }
}

TEST_F(NameChain, CallsOfTheClassAreStatic) {
  vm::TRTTI& type = Compile("t.T", "function f(a) {} native n; this.f(1); f(1); F(2); n(3);");
  const std::string index = std::to_string(type.IndexOfMethod("f"));
  // this.f, f and F all resolve to a static call at f's method index, the last because names
  // ignore case. The native n is called by its name, not an index.
  EXPECT_EQ(
      MainBody(type),
      (Lines{"00000000:PushThis", "00000004:Push 1", "00000010:SCall 1," + index, "0000001C:Pop",
             "00000020:PushThis", "00000024:Push 1", "00000030:SCall 1," + index, "0000003C:Pop",
             "00000040:PushThis", "00000044:Push 2", "00000050:SCall 1," + index, "0000005C:Pop",
             "00000060:PushThis", "00000064:Push 3", "00000070:NativeCall 1,n", "0000007C:Pop"}));
}

TEST_F(NameChain, CallsAfterAValueAreDynamic) {
  vm::TRTTI& type = Compile("t.T", "a.f(1, b).g = a.h(); x = a.constructor();");
  // a, b and x become members 0, 1 and 2. Calls and member access after a value are dynamic and go
  // by name, and a.constructor() is an ordinary dynamic call of that name.
  EXPECT_EQ(MainBody(type),
            Expand(Lines{"00000000:PushThis_SMemberValPtr 0", "00000010:Push 1",
                         "0000001C:PushThis_SMemberValPtr 1", "0000002C:DCall 2,f",
                         "0000003C:DMemberValPtr g", "00000048:PushThis_SMemberValPtr 0",
                         "00000058:DCall 0,h", "00000068:Subst", "0000006C:Pop",
                         "00000070:PushThis_SMemberValPtr 2", "0000007C:PushThis_SMemberValPtr 0",
                         "0000008C:DCall 0,constructor", "0000009C:Subst", "000000A0:Pop"}));
}

TEST_F(NameChain, SuperCallsReachTheParentsFunctions) {
  vm::TRTTI& a = Compile("t.A", "constructor make(v) {} function g() {} function h() {}");
  vm::TRTTI& b = Compile("t.B",
                         "extends t.A; constructor make2(v) { super(v); this.super(v); }"
                         " function g() { super.g(); g(); }");
  // Both super(v) and this.super(v) become a SuperCall of the parent's constructor, make.
  EXPECT_EQ(
      FunctionCode(b, "make2"),
      (Lines{"00000000:PushThis", "00000004:ArgValPtr_Deref 0", "00000010:SuperCall 1,make",
             "0000001C:Pop", "00000020:PushThis", "00000024:ArgValPtr_Deref 0",
             "00000030:SuperCall 1,make", "0000003C:Pop", "00000040:PushThis", "00000044:Ret"}));
  // The override takes the inherited entry's place, so both reach the same index.
  const std::string index = std::to_string(a.IndexOfMethod("g"));
  EXPECT_EQ(b.IndexOfMethod("g"), a.IndexOfMethod("g"));
  // super.g() calls the parent's g by name, while plain g() is a static call at the shared index,
  // which reaches the override itself.
  EXPECT_EQ(
      FunctionCode(b, "g"),
      (Lines{"00000000:PushThis", "00000004:SuperCall 0,g", "00000010:Pop", "00000014:PushThis",
             "00000018:SCall 0," + index, "00000024:Pop", "00000028:PushThis", "0000002C:Ret"}));
  const auto* super_g = b.FindMethod("g");
  // The child's table holds its own g, a different function from the parent's.
  EXPECT_NE(super_g, a.FindMethod("g"));
}

TEST_F(NameChain, NewObjectsAndIs) {
  Compile("t.A", "constructor make(v) {}");
  vm::TRTTI& type = Compile("t.T", "x = new t.A(1); y = x is A;");
  // The short name A and the full name t.A resolve to the same class for both new and is.
  EXPECT_EQ(MainBody(type),
            Expand(Lines{"00000000:PushThis_SMemberValPtr 0", "0000000C:Push 0", "00000018:Push 1",
                         "00000024:Constructor 1,{class:t.A}", "00000030:Subst", "00000034:Pop",
                         "00000038:PushThis_SMemberValPtr 1", "00000044:PushThis_SMemberValPtr 0",
                         "00000054:Is {class:t.A}", "0000005C:Subst", "00000060:Pop"}));
}

TEST_F(NameChain, ReturnsAndBodyEnds) {
  vm::TRTTI& type =
      Compile("t.T", "function f() { return; } function g() { return 5; } function h() {}");
  // Every body ends with PushThis and Ret, even after a return of its own, so f holds two returns
  // and g returns 5 before that fallback.
  EXPECT_EQ(FunctionCode(type, "f"),
            (Lines{"00000000:PushThis", "00000004:Ret", "00000008:PushThis", "0000000C:Ret"}));
  EXPECT_EQ(FunctionCode(type, "g"),
            (Lines{"00000000:Push 5", "0000000C:Ret", "00000010:PushThis", "00000014:Ret"}));
  EXPECT_EQ(FunctionCode(type, "h"), (Lines{"00000000:PushThis", "00000004:Ret"}));
  // A class with no top-level statements still gets one Push, whose tag is the real tag.
  EXPECT_EQ(Listing(type.class_code()), (Lines{"00000000:Push 0"}));
  EXPECT_EQ(type.class_code()->code[1], vm::kTagReal);
}

}  // namespace
}  // namespace pelka::compiler
