// Assignments and operator chains.
#include <string>
#include <vector>

#include "compiler/generate.h"
#include "compiler/messages.h"
#include "platform/error.h"
#include "vm/rtti.h"

namespace pelka::compiler {
namespace {

constexpr char kMsgUnknownOperator[] = "unknown operator ";

// Pairs an operator's token text with the opcode emitted for it.
struct OperatorEntry {
  const char* text;
  vm::Opcode op;
};

constexpr OperatorEntry kBinaryOperators[] = {
    {"+", vm::Op_Add},  {"-", vm::Op_Sub}, {"*", vm::Op_Mul},  {"/", vm::Op_Div},
    {"%", vm::Op_Mod},  {">", vm::Op_GT},  {">=", vm::Op_GTE}, {"<", vm::Op_LT},
    {"<=", vm::Op_LTE}, {"==", vm::Op_EQ}, {"!=", vm::Op_NEQ},
};

constexpr OperatorEntry kAssignOperators[] = {
    {"=", vm::Op_Subst},
    {"+=", vm::Op_AddSubst},
    {"-=", vm::Op_SubSubst},
};

// Linear search by text. An unknown token throws an error naming it rather than emitting anything.
template <size_t N>
vm::Opcode OperatorCode(const OperatorEntry (&table)[N], const std::string& text) {
  for (const OperatorEntry& entry : table) {
    if (text == entry.text) return entry.op;
  }
  throw platform::Error(kMsgUnknownOperator + text);
}

// The first operand, then before every further operand a jump that keeps the deciding value;
// all of them land at the end of the chain.
int GenerateJumpChain(const Node& node, TContext& context, vm::Opcode jump) {
  Generate(SubNode(node, 0), context);
  const Node& rest = SubNode(node, 1);
  std::vector<int32_t> jumps;
  // `rest` alternates operator tokens and operands, so operands sit at the odd indexes.
  for (size_t i = 1; i < rest.Count(); i += 2) {
    // The position is taken before the placeholder jump is emitted, because offsets count from the
    // jump's own start.
    jumps.push_back(context.Writer->Position());
    context.Writer->Emit(jump, {0});
    Generate(SubNode(rest, i), context);
  }
  TProgWriter& writer = *context.Writer;
  const int32_t end = writer.Position();
  for (int32_t at : jumps) {
    writer.Seek(at);
    // The jump is rewritten in place with its real offset: a jump at 10 with the chain ending at
    // 30 gets 20.
    writer.Emit(jump, {end - at});
  }
  // Writing goes back to the end so that later code appends instead of overwriting.
  writer.SeekEnd();
  return 0;
}

}  // namespace

// Expr: [LVal ('= | '+= | '-=)] RVal
int GenerateExpr(const Node& node, TContext& context) {
  const Node& assignment = SubNode(node, 0);
  // An empty assignment part means a plain value with no target.
  if (assignment.Count() == 0) return Generate(SubNode(node, 1), context);
  // The flag is saved and restored so that only the target compiles as an assignable place, and an
  // enclosing context keeps its setting.
  const bool outer = context.LValue;
  context.LValue = true;
  Generate(SubNode(assignment, 0), context);
  context.LValue = outer;
  // The target is compiled before the value, and the assignment opcode then uses both.
  Generate(SubNode(node, 1), context);
  context.Writer->Emit(OperatorCode(kAssignOperators, TokenAt(assignment, 1)));
  return 0;
}

// RVal: OrEx {'|| OrEx}
int GenerateOrChain(const Node& node, TContext& context) {
  return GenerateJumpChain(node, context, vm::Op_Jump_Or);
}

// OrEx: AndEx {'&& AndEx}
int GenerateAndChain(const Node& node, TContext& context) {
  return GenerateJumpChain(node, context, vm::Op_Jump_And);
}

// AndEx, CompEx, ASEx: operand {operator operand}, left to right.
int GenerateBinary(const Node& node, TContext& context) {
  Generate(SubNode(node, 0), context);
  const Node& rest = SubNode(node, 1);
  // Operators sit at even indexes and operands at odd ones. "a - b + c" emits a, b, Sub, c, Add,
  // evaluating left to right.
  for (size_t i = 0; i + 1 < rest.Count(); i += 2) {
    // The opcode is looked up before its operand is compiled, so an unknown operator throws before
    // any of that operand's code is emitted.
    const vm::Opcode op = OperatorCode(kBinaryOperators, TokenAt(rest, i));
    Generate(SubNode(rest, i + 1), context);
    context.Writer->Emit(op);
  }
  return 0;
}

// IsEx: CompEx ['is ResourceVal]
int GenerateIsEx(const Node& node, TContext& context) {
  Generate(SubNode(node, 0), context);
  const Node& is = SubNode(node, 1);
  if (is.Count() == 0) return 0;
  // Compiling the name fills `context.Resolved`, which is read below.
  Generate(SubNode(is, 1), context);
  vm::TRTTI* type = context.Resolved.type;
  if (!type) context.Fail(MsgIsNotClass());
  // The link info for the class path is recorded just before the `Op_Is` instruction it belongs
  // to.
  context.Writer->AddLinkInfo(vm::Op_Is, context.Resolved.class_path);
  context.Writer->Emit(vm::Op_Is, {type->handle()});
  return 0;
}

// MDEx: ['- | '!] Una
int GenerateMDEx(const Node& node, TContext& context) {
  const Node& prefix = SubNode(node, 0);
  Generate(SubNode(node, 1), context);
  // The operand is compiled before the operator is applied; any prefix other than "-" is "!".
  if (prefix.Count() > 0) context.Writer->Emit(TokenAt(prefix, 0) == "-" ? vm::Op_Neg : vm::Op_Not);
  return 0;
}

// Par: '( Expr ')
int GeneratePar(const Node& node, TContext& context) {
  // Index 1 skips the opening parenthesis token.
  return Generate(SubNode(node, 1), context);
}

}  // namespace pelka::compiler
