// Statements. Jumps are emitted with offset 0 and patched once their target is known; an offset
// counts bytes from the start of the jump instruction.
#include "compiler/generate.h"

namespace pelka::compiler {
namespace {

// Emits a jump to be patched later; returns its position.
int32_t EmitForwardJump(TContext& context, vm::Opcode op) {
  const int32_t at = context.Writer->Position();
  context.Writer->Emit(op, {0});
  return at;
}

// Points the jump at `at` to the current position.
void PatchToHere(TContext& context, vm::Opcode op, int32_t at) {
  TProgWriter& writer = *context.Writer;
  const int32_t here = writer.Position();
  writer.Seek(at);
  writer.Emit(op, {here - at});
  writer.SeekEnd();
}

void EmitJumpBack(TContext& context, vm::Opcode op, int32_t target) {
  context.Writer->Emit(op, {target - context.Writer->Position()});
}

// The statement starting with the keyword at token 0 is where errors of its expressions are
// reported: without this, an error in a condition or a returned value would name the expression
// statement compiled before it, possibly in another function.
void MarkKeywordStatement(const Node& node, TContext& context) {
  context.StatementPos = TokenPos(node, 0);
  context.RecordPosition();
}

}  // namespace

// ExprS: Expr ';
int GenerateExprS(const Node& node, TContext& context) {
  context.StatementPos = TokenPos(node, 1);
  context.LValue = false;
  context.RecordPosition();
  Generate(SubNode(node, 0), context);
  context.Writer->Emit(vm::Op_Pop);
  return 0;
}

// Block: '{ {Sentence} '}
int GenerateBlock(const Node& node, TContext& context) {
  const Node& statements = SubNode(node, 1);
  for (size_t i = 0; i < statements.Count(); ++i)
    Generate(SubNode(statements, i), context);
  return 0;
}

// If: 'if '( Expr ') Sentence ['else Sentence]
int GenerateIf(const Node& node, TContext& context) {
  MarkKeywordStatement(node, context);
  Generate(SubNode(node, 2), context);
  const int32_t to_else = EmitForwardJump(context, vm::Op_JumpZero);
  Generate(SubNode(node, 4), context);
  const int32_t to_end = EmitForwardJump(context, vm::Op_Jump);
  PatchToHere(context, vm::Op_JumpZero, to_else);
  const Node& otherwise = SubNode(node, 5);
  if (otherwise.Count() > 0) Generate(SubNode(otherwise, 1), context);
  PatchToHere(context, vm::Op_Jump, to_end);
  return 0;
}

// While: 'while '( Expr ') Sentence
int GenerateWhile(const Node& node, TContext& context) {
  const int32_t start = context.Writer->Position();
  MarkKeywordStatement(node, context);
  Generate(SubNode(node, 2), context);
  const int32_t to_end = EmitForwardJump(context, vm::Op_JumpZero);
  Generate(SubNode(node, 4), context);
  EmitJumpBack(context, vm::Op_Jump, start);
  PatchToHere(context, vm::Op_JumpZero, to_end);
  return 0;
}

// Return: 'return [Expr] ';
int GenerateReturn(const Node& node, TContext& context) {
  MarkKeywordStatement(node, context);
  const Node& value = SubNode(node, 1);
  if (value.Count() > 0) {
    Generate(SubNode(value, 0), context);
  } else {
    context.Writer->Emit(vm::Op_PushThis);
  }
  context.Writer->Emit(vm::Op_Ret);
  return 0;
}

// Forin: 'for '( LVal 'in Expr ') Sentence
int GenerateForin(const Node& node, TContext& context) {
  MarkKeywordStatement(node, context);
  const bool outer = context.LValue;
  context.LValue = true;
  Generate(SubNode(node, 2), context);
  context.LValue = false;
  Generate(SubNode(node, 4), context);
  context.LValue = outer;
  context.Writer->Emit(vm::Op_InitForIn);
  const int32_t top = EmitForwardJump(context, vm::Op_DoForIn);
  Generate(SubNode(node, 6), context);
  EmitJumpBack(context, vm::Op_Jump, top);
  PatchToHere(context, vm::Op_DoForIn, top);
  context.Writer->Emit(vm::Op_ClearForIn);
  return 0;
}

}  // namespace pelka::compiler
