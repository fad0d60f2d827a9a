// Name chains: "a.b(1).c". Each element acts by what the element before it left (ChainState):
// nothing yet, a value, the receiver ("this"), or "super". A bare name is a local, an argument,
// a global value, "this", or a member of the class declared on first use; a bare call is a method
// of the class; a name or call after a value is looked up by name at run time.
#include "compiler/generate.h"
#include "compiler/messages.h"
#include "vm/function.h"
#include "vm/rtti.h"

namespace pelka::compiler {
namespace {

using vm::Op_PushThis;

void EmitMember(TContext& context, const std::string& name) {
  const int32_t index = context.CurrentClass.IndexOfMember(name);
  context.Writer->AddLinkInfo(vm::Op_SMemberValPtr, name);
  context.Writer->Emit(vm::Op_SMemberValPtr, {index});
}

// A name without an argument list; returns the state it leaves.
ChainState GenerateName(TContext& context, ChainState state, const std::string& name) {
  TProgWriter& writer = *context.Writer;
  switch (state) {
    case ChainState::kStart: {
      if (name == "super") return ChainState::kAfterSuper;
      if (vm::TNormalFunction* function = context.CurrentFunction) {
        if (const int32_t local = function->LocalIndex(name); local >= 0) {
          writer.Emit(vm::Op_LocalValPtr, {local});
          return ChainState::kValue;
        }
        if (const int32_t arg = function->ArgIndex(name); arg >= 0) {
          writer.Emit(vm::Op_ArgValPtr, {arg});
          return ChainState::kValue;
        }
      }
      const TResolved global = context.ResourceRoot.Find(name);
      if (global.has_cell) {
        writer.AddLinkInfo(vm::Op_Push, name);
        writer.EmitPush(vm::PointerValue(global.cell));
        return ChainState::kValue;
      }
      writer.Emit(Op_PushThis);
      if (name == "this") return ChainState::kAfterThis;
      EmitMember(context, name);
      return ChainState::kValue;
    }
    case ChainState::kAfterThis:
      EmitMember(context, name);
      return ChainState::kValue;
    case ChainState::kAfterSuper:
      context.Fail(MsgSuperNotCall(name));
    case ChainState::kValue:
      break;
  }
  // "this" after a value would stand for the value itself, and the element would dereference it.
  if (name == "this") context.Fail(MsgThisAfterValue());
  writer.AddLinkInfo(vm::Op_DMemberValPtr, name);
  writer.Emit(vm::Op_DMemberValPtr, {context.CurrentClass.machine().names().InternName(name), 0});
  return ChainState::kValue;
}

// The receiver for a call of the class's own methods: pushed unless "this" already is.
void PushReceiver(TContext& context, ChainState state) {
  if (state == ChainState::kStart) context.Writer->Emit(Op_PushThis);
}

void EmitCall(TContext& context, const Node& arguments, vm::Opcode op, const std::string& link,
              int64_t operand) {
  const int count = Generate(arguments, context);
  context.RecordPosition();
  context.Writer->AddLinkInfo(op, link);
  if (op == vm::Op_DCall) {
    context.Writer->Emit(op, {count, operand, 0});
  } else {
    context.Writer->Emit(op, {count, operand});
  }
}

// A name with an argument list, in the state `state`.
void GenerateCall(TContext& context, ChainState state, const std::string& name,
                  const Node& arguments) {
  vm::TRTTI& type = context.CurrentClass;
  if (state == ChainState::kValue) {
    EmitCall(context, arguments, vm::Op_DCall, name, type.machine().names().InternName(name));
    return;
  }
  if (state == ChainState::kAfterSuper) {
    vm::TRTTI* parent = type.superclass();
    vm::TFunction* function = parent ? parent->FindMethod(name) : nullptr;
    if (!function) context.Fail(MsgSuperFunctionUndefined(name));
    if (function->is_native()) context.Fail(MsgSuperNative(name));
    context.Writer->Emit(Op_PushThis);
    EmitCall(context, arguments, vm::Op_SuperCall, name, function->handle());
    return;
  }
  if (name == "super") {
    vm::TRTTI* parent = type.superclass();
    if (!parent) context.Fail(MsgSuperWithoutParent());
    vm::TNormalFunction* constructor = parent->ConstructorOf();
    if (!constructor) context.Fail(MsgSuperNoConstructor());
    PushReceiver(context, state);
    EmitCall(context, arguments, vm::Op_SuperCall, "constructor", constructor->handle());
    return;
  }
  vm::TFunction* function = type.FindMethod(name);
  if (!function) context.Fail(MsgFunctionUndefined(name));
  PushReceiver(context, state);
  if (function->is_native()) {
    EmitCall(context, arguments, vm::Op_NativeCall, name, function->handle());
  } else {
    EmitCall(context, arguments, vm::Op_SCall, name, type.MethodIndex(function));
  }
}

}  // namespace

// LVal: LValE {'. LValE}. When the whole chain is an assignment target, its last element is the
// target: it leaves a pointer. Everything inside the chain (arguments) is a plain value.
int GenerateLVal(const Node& node, TContext& context) {
  const bool target = context.LValue;
  context.LValue = false;
  context.State = ChainState::kStart;
  const Node& rest = SubNode(node, 1);
  GenerateLValE(SubNode(node, 0), target && rest.Count() == 0, context);
  for (size_t i = 1; i < rest.Count(); i += 2)
    GenerateLValE(SubNode(rest, i), target && i + 1 == rest.Count(), context);
  if (context.State == ChainState::kAfterSuper) context.Fail(MsgSuperAtEnd());
  context.LValue = target;
  return 0;
}

// LValE: ('SYMBOL | 'constructor) ['( ArgList ')]
int GenerateLValE(const Node& node, bool is_target, TContext& context) {
  const std::string name = TokenAt(node, 0);
  const ChainState state = context.State;
  const Node& call = SubNode(node, 1);
  if (call.Count() > 0) {
    if (is_target) context.Fail(MsgAssignToCall());
    GenerateCall(context, state, name, SubNode(call, 1));
    context.State = ChainState::kValue;
    return 0;
  }
  context.State = GenerateName(context, state, name);
  if (!is_target && context.State == ChainState::kValue) context.Writer->Emit(vm::Op_Deref);
  return 0;
}

}  // namespace pelka::compiler
