#include "compiler/generate.h"

#include "compiler/messages.h"
#include "compiler/syntax_nodes.h"
#include "grammar/lex_list.h"
#include "platform/console.h"
#include "platform/error.h"

namespace pelka::compiler {
namespace {

// Deeper nesting ends the compilation with an error instead of exhausting the native stack.
constexpr int kMaxDepth = 3000;

constexpr char kMsgMalformedTree[] = "malformed syntax tree";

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
  const auto* own = dynamic_cast<const TResList*>(&node);
  if (!own) throw platform::Error(kMsgMalformedTree);
  DepthGuard guard(context);
  return own->Generate(context);
}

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

int GenerateNothing(const Node&, TContext&) {
  return 0;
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
