// Code generation checked through the code listing: each statement form against the code it
// must produce.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen_fixture.h"
#include "vm/code_encoding.h"

namespace pelka::compiler {
namespace {

using Lines = std::vector<std::string>;

class GeneratedCode : public testing::CodegenTest {};

// "x = y;" in a function whose locals are x and y, straight from the generator and after the
// peephole pass: the fused access takes the same bytes.
TEST_F(GeneratedCode, AssignmentBeforeAndAfterPeephole) {
  vm::TRTTI& type = MakeClass("t.T");
  // The locals are named before generation, so x and y compile to local slots 0 and 1 rather than
  // to members.
  vm::TNormalFunction function(machine, &type, "f");
  function.local_names = {"x", "y"};
  const std::string source = "x = y;";
  ParsedClass parsed = ParseClassSource(testing::Language(), source);
  ASSERT_TRUE(parsed.tree);
  TContext context(type, "t.T", source, tree, &console);
  context.CurrentFunction = &function;
  // Child 2 of the parsed tree is the statement group, which reports an error when generated on
  // its own, so its first statement is generated directly.
  Generate(SubNode(SubNode(*parsed.tree, 2), 0), context);
  context.Writer->Emit(vm::Op_Halt);
  std::unique_ptr<vm::TCompiledInfo> info = context.Writer->Finish();
  // LocalValPtr takes 8 bytes, and Deref, Subst and Pop take 4 each, so the addresses run 0, 8,
  // 0x10, 0x14, 0x18.
  EXPECT_EQ(Listing(info.get()), (Lines{"00000000:LocalValPtr 0", "00000008:LocalValPtr 1",
                                        "00000010:Deref", "00000014:Subst", "00000018:Pop"}));
  const size_t size = info->code.size();
  vm::FuseInstructions(info->code);
  EXPECT_EQ(info->code.size(), size);
  // LocalValPtr_Deref 1 at 8 fills the 12 bytes that LocalValPtr 1 and Deref took, so Subst stays
  // at 0x14.
  EXPECT_EQ(Listing(info.get()), (Lines{"00000000:LocalValPtr 0", "00000008:LocalValPtr_Deref 1",
                                        "00000014:Subst", "00000018:Pop"}));
}

// main_body may hold {id:NAME} and {class:PATH}, which are expanded for this run before comparing.
struct ListingCase {
  const char* name;
  const char* source;
  Lines main_body;
};

// Jump offsets count from the jump's own address. In "if (c) s;", JumpZero36 at 0x10 lands on
// 0x34, just past Jump8, and Jump8 at 0x2C lands on 0x34 too. In the while loop, Jump-44 at 0x2C
// goes back to 0. Both Jump_Or offsets reach the Pop at 0x40 (0x10+48, 0x28+24), and Jump_And24 at
// 0x10 lands on the Jump_Or at 0x28.
TEST_F(GeneratedCode, MainBodies) {
  // Members are numbered in order of first use within each class: in the comparisons case x, a, b
  // and y are 0 to 3, and a keeps 1 when it is read again. An assigned member's access takes 12
  // bytes and a read one takes 16. 123.0 lists as "Push 123", just like 123.
  const ListingCase cases[] = {
      {"member declared on first use",
       "x = 1;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:Push 1", "00000018:Subst", "0000001C:Pop"}},
      {"member read after write",
       "x = 1; y = x;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:Push 1", "00000018:Subst", "0000001C:Pop",
        "00000020:PushThis_SMemberValPtr 1", "0000002C:PushThis_SMemberValPtr 0", "0000003C:Subst",
        "00000040:Pop"}},
      {"chain with pointer last",
       "a.b.c = 5;",
       {"00000000:PushThis_SMemberValPtr 0", "00000010:DMemberValPtr_Deref {id:b}",
        "00000020:DMemberValPtr c", "0000002C:Push 5", "00000038:Subst", "0000003C:Pop"}},
      {"if without else still jumps",
       "if (c) s;",
       {"00000000:PushThis_SMemberValPtr 0", "00000010:JumpZero36",
        "00000018:PushThis_SMemberValPtr 1", "00000028:Pop", "0000002C:Jump8"}},
      {"if with else",
       "if (c) s; else u;",
       {"00000000:PushThis_SMemberValPtr 0", "00000010:JumpZero36",
        "00000018:PushThis_SMemberValPtr 1", "00000028:Pop", "0000002C:Jump28",
        "00000034:PushThis_SMemberValPtr 2", "00000044:Pop"}},
      {"or chain patched to its end",
       "a || b || c;",
       {"00000000:PushThis_SMemberValPtr 0", "00000010:Jump_Or48",
        "00000018:PushThis_SMemberValPtr 1", "00000028:Jump_Or24",
        "00000030:PushThis_SMemberValPtr 2", "00000040:Pop"}},
      {"and chain inside an or chain",
       "a && b || c;",
       {"00000000:PushThis_SMemberValPtr 0", "00000010:Jump_And24",
        "00000018:PushThis_SMemberValPtr 1", "00000028:Jump_Or24",
        "00000030:PushThis_SMemberValPtr 2", "00000040:Pop"}},
      {"while loops back",
       "while (c) s;",
       {"00000000:PushThis_SMemberValPtr 0", "00000010:JumpZero36",
        "00000018:PushThis_SMemberValPtr 1", "00000028:Pop", "0000002C:Jump-44"}},
      {"arithmetic left to right",
       "x = 1 + 2 * 3 - 4;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:Push 1", "00000018:Push 2",
        "00000024:Push 3", "00000030:Mul", "00000034:Add", "00000038:Push 4", "00000044:Sub",
        "00000048:Subst", "0000004C:Pop"}},
      {"comparisons, is, prefixes",
       "x = -a < !b; y = a is t.T;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:PushThis_SMemberValPtr 1", "0000001C:Neg",
        "00000020:PushThis_SMemberValPtr 2", "00000030:Not", "00000034:LT", "00000038:Subst",
        "0000003C:Pop", "00000040:PushThis_SMemberValPtr 3", "0000004C:PushThis_SMemberValPtr 1",
        "0000005C:Is {class:t.T}", "00000064:Subst", "00000068:Pop"}},
      {"compound assignments",
       "x += 1; x -= 2.5;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:Push 1", "00000018:AddSubst", "0000001C:Pop",
        "00000020:PushThis_SMemberValPtr 0", "0000002C:Push 2.5", "00000038:SubSubst",
        "0000003C:Pop"}},
      {"constants",
       "x = null; x = 123; x = 123.0;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:Push null", "00000018:Subst", "0000001C:Pop",
        "00000020:PushThis_SMemberValPtr 0", "0000002C:Push 123", "00000038:Subst", "0000003C:Pop",
        "00000040:PushThis_SMemberValPtr 0", "0000004C:Push 123", "00000058:Subst",
        "0000005C:Pop"}},
      {"string constants by length",
       "\"abc\"; \"abcd\"; \"\";",
       {"00000000:PushString abc", "0000000C:Pop", "00000010:PushString abcd", "00000020:Pop",
        "00000024:PushString ", "00000030:Pop"}},
      {"for in",
       "for (v in a) s;",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:PushThis_SMemberValPtr 1",
        "0000001C:InitForin", "00000020:DoForin36", "00000028:PushThis_SMemberValPtr 2",
        "00000038:Pop", "0000003C:Jump-28", "00000044:ClearForin"}},
      {"parenthesised assignment as a value",
       "x = (y = 2);",
       {"00000000:PushThis_SMemberValPtr 0", "0000000C:PushThis_SMemberValPtr 1", "00000018:Push 2",
        "00000024:Subst", "00000028:Subst", "0000002C:Pop"}},
  };
  // t.T must exist before the "is t.T" case compiles, and Expand resolves {class:t.T} through it.
  MakeClass("t.T");
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case compiles into its own class, named after the case, so member numbers start at 0
    // every time.
    vm::TRTTI& type = Compile(std::string("t.") + c.name, c.source);
    // In the for-in case, DoForin36 at 0x20 leaves for ClearForin at 0x44, and Jump-28 at 0x3C
    // returns to DoForin. Among the strings, "abc" and "" each take 12 bytes and "abcd" takes 16.
    EXPECT_EQ(MainBody(type), Expand(c.main_body));
  }
}

// A group generated on its own (no node of a parsed tree does this) shows its message and emits
// nothing.
TEST_F(GeneratedCode, GroupNodeShowsItsMessage) {
  vm::TRTTI& type = MakeClass("t.T");
  const std::string source = "x = 1;";
  ParsedClass parsed = ParseClassSource(testing::Language(), source);
  ASSERT_TRUE(parsed.tree);
  const Node& statements = SubNode(*parsed.tree, 2);
  // The statement group reports its class name as G_Err.
  EXPECT_STREQ(statements.ClassName(), "G_Err");
  TContext context(type, "t.T", source, tree, &console);
  // Generating the group returns 0 and writes no code; its only effect is the single alert line
  // checked below.
  EXPECT_EQ(Generate(statements, context), 0);
  EXPECT_EQ(context.Writer->CodeSize(), 0);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text, "Error!? Usrsub.pas");
  EXPECT_TRUE(console.lines[0].alert);
}

}  // namespace
}  // namespace pelka::compiler
