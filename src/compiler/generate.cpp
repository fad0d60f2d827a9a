#include "compiler/generate.h"

#include <string_view>
#include <unordered_map>

#include "compiler/messages.h"
#include "grammar/lex_list.h"
#include "platform/console.h"
#include "platform/error.h"

namespace pelka::compiler {
namespace {

// Deeper nesting ends the compilation with an error instead of exhausting the native stack.
constexpr int kMaxDepth = 3000;

constexpr char kMsgMalformedTree[] = "malformed syntax tree";

int GenerateNothing(const Node&, TContext&) {
  return 0;
}

// G_Sentence and G_Una stand for alternations; the chosen node is item 0.
int GenerateFirst(const Node& node, TContext& context) {
  return node.Count() > 0 && node.List(0) ? Generate(*node.List(0), context) : 0;
}

int GenerateErr(const Node&, TContext& context) {
  if (context.Console) context.Console->Write(kMsgNodeError, nullptr, true);
  return 0;
}

int GenerateLValAlone(const Node& node, TContext& context) {
  return GenerateLValE(node, false, context);
}

using Generator = int (*)(const Node&, TContext&);

const std::unordered_map<std::string_view, Generator>& Generators() {
  static const std::unordered_map<std::string_view, Generator> generators = {
      {"G_Program", &GenerateProgram},
      {"G_Extends", &GenerateExtends},
      {"G_Sentence", &GenerateFirst},
      {"G_ExprS", &GenerateExprS},
      {"G_Expr", &GenerateExpr},
      {"G_RVal", &GenerateOrChain},
      {"G_OrEx", &GenerateAndChain},
      {"G_AndEx", &GenerateBinary},
      {"G_CompEx", &GenerateBinary},
      {"G_IsEx", &GenerateIsEx},
      {"G_ASEx", &GenerateBinary},
      {"G_MDEx", &GenerateMDEx},
      {"G_Una", &GenerateFirst},
      {"G_Par", &GeneratePar},
      {"G_Const", &GenerateConst},
      {"G_This", &GenerateNothing},
      {"G_NewObj", &GenerateNewObj},
      {"G_ResourceVal", &GenerateResourceVal},
      {"G_LVal", &GenerateLVal},
      {"G_LValE", &GenerateLValAlone},
      {"G_ArgList", &GenerateArgList},
      {"G_Block", &GenerateBlock},
      {"G_While", &GenerateWhile},
      {"G_Forin", &GenerateForin},
      {"G_If", &GenerateIf},
      {"G_Return", &GenerateReturn},
      {"G_FuncDecl", &GenerateFuncDecl},
      {"G_NativeDecl", &GenerateNativeDecl},
      {"G_VArgList", &GenerateVArgList},
      {"G_VarBlock", &GenerateVarBlock},
      {"G_VarDecl", &GenerateVarDecl},
      {"G_Err", &GenerateErr},
      // Comments.
      {"TResList", &GenerateNothing},
  };
  return generators;
}

struct DepthGuard {
  explicit DepthGuard(TContext& context) : context(context) {
    if (++context.Depth > kMaxDepth) {
      --context.Depth;
      context.Fail(MsgNestedTooDeeply());
    }
  }
  ~DepthGuard() { --context.Depth; }
  TContext& context;
};

}  // namespace

int Generate(const Node& node, TContext& context) {
  const auto& generators = Generators();
  const auto found = generators.find(node.ClassName());
  if (found == generators.end()) throw platform::Error(kMsgMalformedTree);
  DepthGuard guard(context);
  return found->second(node, context);
}

const Node& SubNode(const Node& node, size_t i) {
  if (i >= node.Count() || !node.List(i)) throw platform::Error(kMsgMalformedTree);
  return *node.List(i);
}

std::string TokenAt(const Node& node, size_t i) {
  if (i >= node.Count() || !node.Token(i)) throw platform::Error(kMsgMalformedTree);
  return node.TokenText(i);
}

int32_t TokenPos(const Node& node, size_t i) {
  if (i >= node.Count() || !node.Token(i)) throw platform::Error(kMsgMalformedTree);
  return static_cast<int32_t>(node.Token(i)->StartPos);
}

std::vector<std::string> DeclaredNames(const Node& node) {
  std::vector<std::string> names;
  if (node.Count() == 0) return names;
  names.push_back(TokenAt(node, 0));
  const Node& more = SubNode(node, 1);
  for (size_t i = 1; i < more.Count(); i += 2)
    names.push_back(TokenAt(more, i));
  return names;
}

}  // namespace pelka::compiler
