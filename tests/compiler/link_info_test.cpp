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

std::vector<std::string> Elements(const vm::TCompiledInfo& info) {
  std::vector<std::string> lines;
  for (const vm::TCInfoElem& element : info.elements)
    lines.push_back(std::to_string(element.Kind) + " " + element.Info);
  return lines;
}

// The opcode a link element's instruction may carry after the peephole pass.
bool KindMatches(int32_t kind, uint32_t op) {
  if (op == static_cast<uint32_t>(kind)) return true;
  return kind == vm::Op_DMemberValPtr && op == vm::Op_DMemberValPtr_Deref;
}

TEST_F(LinkInfo, ElementsNameEveryResolvedOperand) {
  Compile("t.A", "constructor make() {} function h() {}");
  const std::string source =
      "extends t.A; native n; function f(a) { $g = a; x.y = 1; f(1); n(2); super.h();"
      " z = new t.A(); q = z is A; z.w(); }";
  vm::TRTTI& type = Compile("t.B", source);
  const auto* f = static_cast<const vm::TNormalFunction*>(type.FindMethod("f"));
  ASSERT_TRUE(f && f->code());
  const vm::TCompiledInfo& info = *f->code();
  auto at = [&](const char* text) { return "47 t.B," + std::to_string(source.find(text)); };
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
    ASSERT_EQ(element.Addr % 4, 0);
    ASSERT_LT(static_cast<size_t>(element.Addr / 4), info.code.size());
    if (element.Kind != vm::Op_Point) {
      EXPECT_TRUE(KindMatches(element.Kind, info.code[element.Addr / 4]));
    }
  }
}

TEST_F(LinkInfo, CallPositionIsTheStatementBeforeAnIf) {
  vm::TRTTI& type = Compile("t.T", "function g() {} x = 1; if (g()) x;");
  const auto& elements = type.class_code()->elements;
  ASSERT_GE(elements.size(), 5u);
  // x = 1; then the call inside the condition reuses that statement's position.
  EXPECT_EQ(elements[0].Info, "t.T,21");
  EXPECT_EQ(elements[3].Kind, vm::Op_Point);
  EXPECT_EQ(elements[3].Info, "t.T,21");
  EXPECT_EQ(elements[4].Kind, vm::Op_SCall);
}

}  // namespace
}  // namespace pelka::compiler
