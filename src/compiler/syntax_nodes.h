#pragma once

#include <memory>

#include "compiler/generate.h"
#include "grammar/result_list.h"

namespace pelka::compiler {

// Base of the syntax-tree node classes. Each class stands for one rule of the syntax grammar;
// G_Err stands for groups and literal lines.
class TResList : public grammar::TResultList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<TResList>();
  }
  const char* ClassName() const override { return "TResList"; }
  // Emits the node's code through the generation of its family (generate.h); returns the
  // argument count for G_ArgList, 0 otherwise. A comment node emits nothing.
  virtual int Generate(TContext& context) const { return 0; }
};

class G_Program : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Program>();
  }
  const char* ClassName() const override { return "G_Program"; }
  int Generate(TContext& context) const override { return GenerateProgram(*this, context); }
};

class G_Extends : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Extends>();
  }
  const char* ClassName() const override { return "G_Extends"; }
  int Generate(TContext& context) const override { return GenerateExtends(*this, context); }
};

class G_Sentence : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Sentence>();
  }
  const char* ClassName() const override { return "G_Sentence"; }
  int Generate(TContext& context) const override { return GenerateFirst(*this, context); }
};

class G_ExprS : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_ExprS>();
  }
  const char* ClassName() const override { return "G_ExprS"; }
  int Generate(TContext& context) const override { return GenerateExprS(*this, context); }
};

class G_Expr : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Expr>();
  }
  const char* ClassName() const override { return "G_Expr"; }
  int Generate(TContext& context) const override { return GenerateExpr(*this, context); }
};

class G_RVal : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_RVal>();
  }
  const char* ClassName() const override { return "G_RVal"; }
  int Generate(TContext& context) const override { return GenerateOrChain(*this, context); }
};

class G_OrEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_OrEx>();
  }
  const char* ClassName() const override { return "G_OrEx"; }
  int Generate(TContext& context) const override { return GenerateAndChain(*this, context); }
};

class G_AndEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_AndEx>();
  }
  const char* ClassName() const override { return "G_AndEx"; }
  int Generate(TContext& context) const override { return GenerateBinary(*this, context); }
};

class G_CompEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_CompEx>();
  }
  const char* ClassName() const override { return "G_CompEx"; }
  int Generate(TContext& context) const override { return GenerateBinary(*this, context); }
};

class G_IsEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_IsEx>();
  }
  const char* ClassName() const override { return "G_IsEx"; }
  int Generate(TContext& context) const override { return GenerateIsEx(*this, context); }
};

class G_ASEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_ASEx>();
  }
  const char* ClassName() const override { return "G_ASEx"; }
  int Generate(TContext& context) const override { return GenerateBinary(*this, context); }
};

class G_MDEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_MDEx>();
  }
  const char* ClassName() const override { return "G_MDEx"; }
  int Generate(TContext& context) const override { return GenerateMDEx(*this, context); }
};

class G_Una : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Una>();
  }
  const char* ClassName() const override { return "G_Una"; }
  int Generate(TContext& context) const override { return GenerateFirst(*this, context); }
};

class G_Par : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Par>();
  }
  const char* ClassName() const override { return "G_Par"; }
  int Generate(TContext& context) const override { return GeneratePar(*this, context); }
};

class G_Const : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Const>();
  }
  const char* ClassName() const override { return "G_Const"; }
  int Generate(TContext& context) const override { return GenerateConst(*this, context); }
};

class G_This : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_This>();
  }
  const char* ClassName() const override { return "G_This"; }
  // Never instantiated: the grammar has no rule "This".
  int Generate(TContext&) const override { return 0; }
};

class G_NewObj : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_NewObj>();
  }
  const char* ClassName() const override { return "G_NewObj"; }
  int Generate(TContext& context) const override { return GenerateNewObj(*this, context); }
};

class G_ResourceVal : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_ResourceVal>();
  }
  const char* ClassName() const override { return "G_ResourceVal"; }
  int Generate(TContext& context) const override { return GenerateResourceVal(*this, context); }
};

class G_LVal : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_LVal>();
  }
  const char* ClassName() const override { return "G_LVal"; }
  int Generate(TContext& context) const override { return GenerateLVal(*this, context); }
};

class G_LValE : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_LValE>();
  }
  const char* ClassName() const override { return "G_LValE"; }
  int Generate(TContext& context) const override { return GenerateLValAlone(*this, context); }
};

class G_ArgList : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_ArgList>();
  }
  const char* ClassName() const override { return "G_ArgList"; }
  int Generate(TContext& context) const override { return GenerateArgList(*this, context); }
};

class G_Block : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Block>();
  }
  const char* ClassName() const override { return "G_Block"; }
  int Generate(TContext& context) const override { return GenerateBlock(*this, context); }
};

class G_While : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_While>();
  }
  const char* ClassName() const override { return "G_While"; }
  int Generate(TContext& context) const override { return GenerateWhile(*this, context); }
};

class G_Forin : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Forin>();
  }
  const char* ClassName() const override { return "G_Forin"; }
  int Generate(TContext& context) const override { return GenerateForin(*this, context); }
};

class G_If : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_If>();
  }
  const char* ClassName() const override { return "G_If"; }
  int Generate(TContext& context) const override { return GenerateIf(*this, context); }
};

class G_Return : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Return>();
  }
  const char* ClassName() const override { return "G_Return"; }
  int Generate(TContext& context) const override { return GenerateReturn(*this, context); }
};

class G_FuncDecl : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_FuncDecl>();
  }
  const char* ClassName() const override { return "G_FuncDecl"; }
  int Generate(TContext& context) const override { return GenerateFuncDecl(*this, context); }
};

class G_NativeDecl : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_NativeDecl>();
  }
  const char* ClassName() const override { return "G_NativeDecl"; }
  int Generate(TContext& context) const override { return GenerateNativeDecl(*this, context); }
};

class G_VArgList : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_VArgList>();
  }
  const char* ClassName() const override { return "G_VArgList"; }
  int Generate(TContext& context) const override { return GenerateVArgList(*this, context); }
};

class G_VarBlock : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_VarBlock>();
  }
  const char* ClassName() const override { return "G_VarBlock"; }
  int Generate(TContext& context) const override { return GenerateVarBlock(*this, context); }
};

class G_VarDecl : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_VarDecl>();
  }
  const char* ClassName() const override { return "G_VarDecl"; }
  int Generate(TContext& context) const override { return GenerateVarDecl(*this, context); }
};

class G_Err : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Err>();
  }
  const char* ClassName() const override { return "G_Err"; }
  int Generate(TContext& context) const override { return GenerateErr(*this, context); }
};

// The OnCreateList handler of the language grammar: "G_" and the rule name for each rule that has
// a class, TResList for "Comment", G_Err for every other name.
void CreateSyntaxNode(grammar::TResListGetter& p);

}  // namespace pelka::compiler
