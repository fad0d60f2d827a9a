// The class as a whole and its declarations.
#include "compiler/generate.h"
#include "compiler/messages.h"
#include "platform/error.h"
#include "vm/code_encoding.h"
#include "vm/code_verifier.h"
#include "vm/function.h"
#include "vm/rtti.h"

namespace pelka::compiler {
namespace {

constexpr char kMsgNotOwnFunction[] = "declared function missing from the method table";

void GenerateEach(const Node& group, TContext& context) {
  for (size_t i = 0; i < group.Count(); ++i)
    Generate(SubNode(group, i), context);
}

void EndBody(TContext& context, vm::Opcode before_halt) {
  if (before_halt == vm::Op_Push) {
    context.Writer->AddLinkInfo(vm::Op_Push, "");
    context.Writer->EmitPush(vm::RealValue(0.0f));
  } else {
    context.Writer->Emit(vm::Op_PushThis);
    context.Writer->Emit(vm::Op_Ret);
  }
  context.Writer->Emit(vm::Op_Halt);
}

std::unique_ptr<vm::TCompiledInfo> FinishFused(TContext& context) {
  std::unique_ptr<vm::TCompiledInfo> info = context.Writer->Finish();
  vm::FuseInstructions(info->code);
  return info;
}

}  // namespace

// Program: Extends {FuncDecl | NativeDecl | Comment} {Sentence}
int GenerateProgram(const Node& node, TContext& context) {
  vm::TRTTI& type = context.CurrentClass;
  context.CurrentFunction = nullptr;
  context.Pass = 1;
  Generate(SubNode(node, 0), context);
  if (vm::TRTTI* parent = context.Resolved.type) {
    type.set_superclass(parent);
    // The initialisation compiles the class again in a later pass.
    if (!parent->compiled()) return 0;
    type.InheritMethods();
  }
  const Node& declarations = SubNode(node, 1);
  GenerateEach(declarations, context);
  context.Pass = 2;
  type.InheritMembers();
  GenerateEach(declarations, context);

  context.Writer = std::make_unique<TProgWriter>();
  context.CurrentFunction = nullptr;
  GenerateEach(SubNode(node, 2), context);
  EndBody(context, vm::Op_Push);
  type.set_class_code(FinishFused(context));
  type.set_compiled(true);
  return 0;
}

// [] Extends: 'extends ResourceVal ';
int GenerateExtends(const Node& node, TContext& context) {
  context.Resolved = TResolved{};
  context.ResolvedName.clear();
  if (node.Count() == 0) return 0;
  Generate(SubNode(node, 1), context);
  if (!context.Resolved.found) context.Fail(MsgParentUndefined(context.ResolvedName));
  return 0;
}

// ResourceVal: 'SYMBOL {'. 'SYMBOL}
int GenerateResourceVal(const Node& node, TContext& context) {
  std::string dotted = DottedName(node);
  context.Resolved = context.ResourceRoot.Find(dotted);
  context.ResolvedName = std::move(dotted);
  return 0;
}

// FuncDecl: ('function | 'constructor | 'destructor) 'SYMBOL '( VArgList ') VarBlock
int GenerateFuncDecl(const Node& node, TContext& context) {
  vm::TRTTI& type = context.CurrentClass;
  const std::string keyword = TokenAt(node, 0);
  const std::string name = TokenAt(node, 1);
  if (context.Pass == 1) {
    vm::Machine& machine = type.machine();
    std::unique_ptr<vm::TNormalFunction> function;
    if (keyword == "constructor") {
      function = std::make_unique<vm::TConstructor>(machine, &type, name);
    } else if (keyword == "destructor") {
      function = std::make_unique<vm::TDestructor>(machine, &type, name);
    } else {
      function = std::make_unique<vm::TNormalFunction>(machine, &type, name);
    }
    context.CurrentFunction =
        static_cast<vm::TNormalFunction*>(type.AddMethod(std::move(function)));
    return 0;
  }
  vm::TFunction* found = type.FindMethod(name);
  if (!found || found->is_native() || found->owner() != &type) {
    throw platform::Error(kMsgNotOwnFunction);
  }
  auto* function = static_cast<vm::TNormalFunction*>(found);
  context.CurrentFunction = function;
  // Errors in the declaration itself (its arguments and locals) name the function's place.
  context.StatementPos = TokenPos(node, 0);
  // A later declaration of the same name replaces an earlier one: only its names count.
  function->arg_names.clear();
  function->local_names.clear();
  context.Writer = std::make_unique<TProgWriter>();
  Generate(SubNode(node, 3), context);
  Generate(SubNode(node, 5), context);
  EndBody(context, vm::Op_Ret);
  function->set_code(FinishFused(context));
  return 0;
}

// NativeDecl: 'native 'SYMBOL ';
int GenerateNativeDecl(const Node& node, TContext& context) {
  if (context.Pass != 1) return 0;
  vm::TRTTI& type = context.CurrentClass;
  // Unbound, the native raises "native関数が実装されていません" when called.
  type.AddNative(std::make_unique<vm::TNativeFunction>(type.machine(), &type, TokenAt(node, 1)));
  return 0;
}

// [] VArgList: 'SYMBOL {', 'SYMBOL}, the parameters of the function being compiled.
int GenerateVArgList(const Node& node, TContext& context) {
  if (!context.CurrentFunction) return 0;
  for (std::string& name : DeclaredNames(node))
    context.CurrentFunction->arg_names.push_back(std::move(name));
  return 0;
}

// VarBlock: '{ {VarDecl} {Sentence} '}
int GenerateVarBlock(const Node& node, TContext& context) {
  GenerateEach(SubNode(node, 1), context);
  GenerateEach(SubNode(node, 2), context);
  return 0;
}

// VarDecl: 'var VArgList ';
int GenerateVarDecl(const Node& node, TContext& context) {
  if (!context.CurrentFunction) return 0;
  std::vector<std::string>& locals = context.CurrentFunction->local_names;
  for (std::string& name : DeclaredNames(SubNode(node, 1)))
    locals.push_back(std::move(name));
  // A frame cannot reserve more; the function would compile and never run.
  if (locals.size() > static_cast<size_t>(vm::kMaxLocals)) {
    context.Fail(MsgTooManyLocals(context.CurrentFunction->NameText()));
  }
  return 0;
}

}  // namespace pelka::compiler
