#include "compiler/syntax_nodes.h"

#include <string>
#include <unordered_map>

namespace pelka::compiler {
namespace {

using Factory = std::unique_ptr<grammar::TResultList> (*)();

template <class Node>
std::unique_ptr<grammar::TResultList> Make() {
  return std::make_unique<Node>();
}

const std::unordered_map<std::string, Factory>& Factories() {
  static const std::unordered_map<std::string, Factory> factories = {
      {"Program", &Make<G_Program>},
      {"Extends", &Make<G_Extends>},
      {"Sentence", &Make<G_Sentence>},
      {"ExprS", &Make<G_ExprS>},
      {"Expr", &Make<G_Expr>},
      {"RVal", &Make<G_RVal>},
      {"OrEx", &Make<G_OrEx>},
      {"AndEx", &Make<G_AndEx>},
      {"CompEx", &Make<G_CompEx>},
      {"IsEx", &Make<G_IsEx>},
      {"ASEx", &Make<G_ASEx>},
      {"MDEx", &Make<G_MDEx>},
      {"Una", &Make<G_Una>},
      {"Par", &Make<G_Par>},
      {"Const", &Make<G_Const>},
      {"This", &Make<G_This>},
      {"NewObj", &Make<G_NewObj>},
      {"ResourceVal", &Make<G_ResourceVal>},
      {"LVal", &Make<G_LVal>},
      {"LValE", &Make<G_LValE>},
      {"ArgList", &Make<G_ArgList>},
      {"Block", &Make<G_Block>},
      {"While", &Make<G_While>},
      {"Forin", &Make<G_Forin>},
      {"If", &Make<G_If>},
      {"Return", &Make<G_Return>},
      {"FuncDecl", &Make<G_FuncDecl>},
      {"NativeDecl", &Make<G_NativeDecl>},
      {"VArgList", &Make<G_VArgList>},
      {"VarBlock", &Make<G_VarBlock>},
      {"VarDecl", &Make<G_VarDecl>},
      {"Comment", &Make<TResList>},
  };
  return factories;
}

}  // namespace

void CreateSyntaxNode(grammar::TResListGetter& p) {
  const auto& factories = Factories();
  auto found = factories.find(p.Name);
  p.Instance = found != factories.end() ? found->second() : Make<G_Err>();
}

}  // namespace pelka::compiler
