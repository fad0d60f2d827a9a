#pragma once
// Code generation over the syntax tree. Each node generates its own code by its class; the
// functions below are the node classes' generation, grouped by family.
#include <string>
#include <vector>

#include "compiler/context.h"
#include "compiler/syntax_items.h"
#include "grammar/result_list.h"

namespace pelka::compiler {

// Generates `node` through its own Generate; returns the argument count for G_ArgList, 0
// otherwise. Nesting deeper than the generator follows is a compile error.
int Generate(const Node& node, TContext& context);

// G_Sentence and G_Una stand for alternations: the chosen node is item 0.
int GenerateFirst(const Node& node, TContext& context);
// G_Err (groups and literal lines) shows "Error!? Usrsub.pas" and emits nothing; no node of a
// tree the parser built generates a group through the group itself.
int GenerateErr(const Node& node, TContext& context);
// An element of a name chain generated on its own, which no tree the parser built does.
int GenerateLValAlone(const Node& node, TContext& context);
// G_This emits nothing: the grammar has no rule "This", so no tree the parser built holds one.
int GenerateNothing(const Node& node, TContext& context);

// Declarations and the class as a whole (generate_program.cpp).
int GenerateProgram(const Node& node, TContext& context);
int GenerateExtends(const Node& node, TContext& context);
int GenerateResourceVal(const Node& node, TContext& context);
int GenerateFuncDecl(const Node& node, TContext& context);
int GenerateNativeDecl(const Node& node, TContext& context);
int GenerateVArgList(const Node& node, TContext& context);
int GenerateVarBlock(const Node& node, TContext& context);
int GenerateVarDecl(const Node& node, TContext& context);

// Statements (generate_statements.cpp).
int GenerateExprS(const Node& node, TContext& context);
int GenerateBlock(const Node& node, TContext& context);
int GenerateIf(const Node& node, TContext& context);
int GenerateWhile(const Node& node, TContext& context);
int GenerateReturn(const Node& node, TContext& context);
int GenerateForin(const Node& node, TContext& context);

// Operators (generate_operators.cpp).
int GenerateExpr(const Node& node, TContext& context);
int GenerateOrChain(const Node& node, TContext& context);
int GenerateAndChain(const Node& node, TContext& context);
int GenerateBinary(const Node& node, TContext& context);
int GenerateIsEx(const Node& node, TContext& context);
int GenerateMDEx(const Node& node, TContext& context);
int GeneratePar(const Node& node, TContext& context);

// Primaries (generate_primaries.cpp).
int GenerateConst(const Node& node, TContext& context);
int GenerateNewObj(const Node& node, TContext& context);
int GenerateArgList(const Node& node, TContext& context);

// Name chains (generate_name_chain.cpp).
int GenerateLVal(const Node& node, TContext& context);
int GenerateLValE(const Node& node, bool is_target, TContext& context);

}  // namespace pelka::compiler
