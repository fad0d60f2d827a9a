// Constants, new objects and argument lists.
#include "compiler/constants.h"
#include "compiler/generate.h"
#include "compiler/messages.h"
#include "vm/code_verifier.h"
#include "vm/rtti.h"

namespace pelka::compiler {

// Const: 'null | 'NUM | 'STRING
int GenerateConst(const Node& node, TContext& context) {
  const std::string token = TokenAt(node, 0);
  TProgWriter& writer = *context.Writer;
  if (!token.empty() && token.front() == '"') {
    writer.EmitPushString(DecodeStringToken(token));
    return 0;
  }
  const vm::TValueRec value = token == "null" ? vm::NullValue() : NumberValue(token);
  writer.AddLinkInfo(vm::Op_Push, "");
  writer.EmitPush(value);
  return 0;
}

// NewObj: 'new ResourceVal '( ArgList ')
int GenerateNewObj(const Node& node, TContext& context) {
  context.Writer->AddLinkInfo(vm::Op_Push, "");
  context.Writer->EmitPush(vm::RealValue(0.0f));
  const int count = Generate(SubNode(node, 3), context);
  Generate(SubNode(node, 1), context);
  const TResolved& found = context.Resolved;
  if (!found.found) context.Fail(MsgNewUndefined(context.ResolvedName));
  if (!found.type) context.Fail(MsgNewNotClass(context.ResolvedName, found.kind_name));
  context.Writer->AddLinkInfo(vm::Op_Constructor, found.class_path);
  context.Writer->Emit(vm::Op_Constructor, {count, found.type->handle()});
  return 0;
}

// [] ArgList: Expr {', Expr}; the number of arguments. More than a process's stack can take
// would compile to a call no process can make, so they are an error here.
int GenerateArgList(const Node& node, TContext& context) {
  if (node.Count() == 0) return 0;
  const Node& rest = SubNode(node, 1);
  if (1 + rest.Count() / 2 > static_cast<size_t>(vm::kMaxArgs)) context.Fail(MsgTooManyArguments());
  Generate(SubNode(node, 0), context);
  int count = 1;
  for (size_t i = 1; i < rest.Count(); i += 2) {
    Generate(SubNode(rest, i), context);
    ++count;
  }
  return count;
}

}  // namespace pelka::compiler
