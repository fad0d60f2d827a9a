// Link elements: one for every operand that stands for a name, addressed at its instruction, and
// source positions at every expression statement and call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen_fixture.h"
#include "vm/function.h"

namespace pelka::compiler {
namespace {

class LinkInfo : public testing::CodegenTest {};

// Renders each element as its decimal kind, a space and its info text, in stored order, so a whole
// table compares in one assertion. An element whose info is empty prints as the kind and a
// trailing space, such as "1 ".
std::vector<std::string> Elements(const vm::TCompiledInfo& info) {
  std::vector<std::string> lines;
  for (const vm::TCInfoElem& element : info.elements)
    lines.push_back(std::to_string(element.Kind) + " " + element.Info);
  return lines;
}

// The opcode a link element's instruction may carry after the peephole pass.
bool KindMatches(int32_t kind, uint32_t op) {
  // The usual case: the element's kind is the very opcode at its address.
  if (op == static_cast<uint32_t>(kind)) return true;
  // The only other opcode accepted is DMemberValPtr_Deref where a DMemberValPtr element was
  // recorded; any other mismatch fails the check.
  return kind == vm::Op_DMemberValPtr && op == vm::Op_DMemberValPtr_Deref;
}

TEST_F(LinkInfo, ElementsNameEveryResolvedOperand) {
  // t.A is compiled first so that t.B can extend it and so that super.h(), new t.A() and "is A"
  // resolve against a known class.
  Compile("t.A", "constructor make() {} function h() {}");
  const std::string source =
      "extends t.A; native n; function f(a) { $g = a; x.y = 1; f(1); n(2); super.h();"
      " z = new t.A(); q = z is A; z.w(); }";
  vm::TRTTI& type = Compile("t.B", source);
  const auto* f = static_cast<const vm::TNormalFunction*>(type.FindMethod("f"));
  ASSERT_TRUE(f && f->code());
  const vm::TCompiledInfo& info = *f->code();
  // The expected position element for a statement: the class name and the byte offset in source of
  // the first match of the given text. "; x.y", for instance, gives the offset of the semicolon
  // just before x.y = 1.
  auto at = [&](const char* text) { return "47 t.B," + std::to_string(source.find(text)); };
  // Elements appear in stored order, and a position may appear more than once, as for "; n(2)", ";
  // super" and "; z =".
  EXPECT_EQ(Elements(info),
            (std::vector<std::string>{
                at("; x.y"),   "1 $g",    at("; f(1)"), "4 x",       "5 y",         "1 ",
                at("; n(2)"),  "1 ",      at("; n(2)"), "15 f",      at("; super"), "1 ",
                at("; super"), "17 n",    at("; z ="),  at("; z ="), "16 h",        at("; q ="),
                "4 z",         "1 ",      "18 t.A",     at("; z.w"), "4 q",         "4 z",
                "32 t.A",      at("; }"), "4 z",        at("; }"),   "14 w",
            }));
  for (const vm::TCInfoElem& element : info.elements) {
    SCOPED_TRACE(std::to_string(element.Kind) + " " + element.Info);
    // Addresses count bytes over 4-byte code words, so each must be a multiple of 4 and, divided
    // by 4, index a word inside code.
    ASSERT_EQ(element.Addr % 4, 0);
    ASSERT_LT(static_cast<size_t>(element.Addr / 4), info.code.size());
    // Position elements are not checked against an opcode; every other element must sit on an
    // instruction of its own kind.
    if (element.Kind != vm::Op_Point) {
      EXPECT_TRUE(KindMatches(element.Kind, info.code[element.Addr / 4]));
    }
  }
}

TEST_F(LinkInfo, KeywordStatementsRecordTheirOwnPosition) {
  // An error in a condition, a loop's list or a returned value names its own statement, not the
  // expression statement compiled before it.
  struct Case {
    const char* source;
    const char* keyword;
  };
  const Case cases[] = {
      {"function g() {} x = 1; if (g()) x;", "if"},
      {"function g() {} x = 1; while (g()) x;", "while"},
      {"function g() {} x = 1; for (e in g()) x;", "for"},
      {"function g() { x = 1; return g(); }", "return"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string source = c.source;
    vm::TRTTI& type = Compile("t.T", source);
    // In every case the keyword's first occurrence comes after "x = 1;", so finding this exact
    // offset shows the keyword statement recorded its own position rather than the earlier
    // statement's.
    const std::string expected = "t.T," + std::to_string(source.find(c.keyword));
    bool found = false;
    // Top-level statements land in class_code and function bodies in each method's code, so both
    // are searched; the return case lies inside g.
    for (const vm::TCInfoElem& element : type.class_code()->elements)
      found = found || (element.Kind == vm::Op_Point && element.Info == expected);
    for (const vm::TFunction* function : type.methods()) {
      const auto* normal = dynamic_cast<const vm::TNormalFunction*>(function);
      // Methods that are not TNormalFunction, or that have no code, hold no elements to search.
      if (!normal || !normal->code()) continue;
      for (const vm::TCInfoElem& element : normal->code()->elements)
        found = found || (element.Kind == vm::Op_Point && element.Info == expected);
    }
    EXPECT_TRUE(found) << expected;
  }
}

}  // namespace
}  // namespace pelka::compiler
