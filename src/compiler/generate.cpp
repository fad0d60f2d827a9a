/*
 * Routes generation to each node's own Generate, counting nesting so that runaway depth becomes a
 * compile error. Also supplies the trivial generators.
 */
#include "compiler/generate.h"

#include "compiler/messages.h"
#include "compiler/syntax_nodes.h"
#include "platform/console.h"
#include "platform/error.h"

namespace pelka::compiler {
namespace {

// Deeper nesting ends the compilation with an error instead of exhausting the native stack.
constexpr int kMaxDepth = 3000;

struct DepthGuard {
  explicit DepthGuard(TContext& context) : context(context) {
    if (++context.Depth > kMaxDepth) {
      // Fail throws from the constructor, so the destructor never runs. The increment is undone
      // here to keep Depth balanced.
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
  // A node with no items, or with a null item 0, emits nothing and returns 0.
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

}  // namespace pelka::compiler
