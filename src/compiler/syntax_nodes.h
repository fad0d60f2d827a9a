#pragma once

#include <memory>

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
};

class G_Program : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Program>();
  }
  const char* ClassName() const override { return "G_Program"; }
};

class G_Extends : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Extends>();
  }
  const char* ClassName() const override { return "G_Extends"; }
};

class G_Sentence : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Sentence>();
  }
  const char* ClassName() const override { return "G_Sentence"; }
};

class G_ExprS : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_ExprS>();
  }
  const char* ClassName() const override { return "G_ExprS"; }
};

class G_Expr : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Expr>();
  }
  const char* ClassName() const override { return "G_Expr"; }
};

class G_RVal : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_RVal>();
  }
  const char* ClassName() const override { return "G_RVal"; }
};

class G_OrEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_OrEx>();
  }
  const char* ClassName() const override { return "G_OrEx"; }
};

class G_AndEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_AndEx>();
  }
  const char* ClassName() const override { return "G_AndEx"; }
};

class G_CompEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_CompEx>();
  }
  const char* ClassName() const override { return "G_CompEx"; }
};

class G_IsEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_IsEx>();
  }
  const char* ClassName() const override { return "G_IsEx"; }
};

class G_ASEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_ASEx>();
  }
  const char* ClassName() const override { return "G_ASEx"; }
};

class G_MDEx : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_MDEx>();
  }
  const char* ClassName() const override { return "G_MDEx"; }
};

class G_Una : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Una>();
  }
  const char* ClassName() const override { return "G_Una"; }
};

class G_Par : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Par>();
  }
  const char* ClassName() const override { return "G_Par"; }
};

class G_Const : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Const>();
  }
  const char* ClassName() const override { return "G_Const"; }
};

class G_This : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_This>();
  }
  const char* ClassName() const override { return "G_This"; }
};

class G_NewObj : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_NewObj>();
  }
  const char* ClassName() const override { return "G_NewObj"; }
};

class G_ResourceVal : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_ResourceVal>();
  }
  const char* ClassName() const override { return "G_ResourceVal"; }
};

class G_LVal : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_LVal>();
  }
  const char* ClassName() const override { return "G_LVal"; }
};

class G_LValE : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_LValE>();
  }
  const char* ClassName() const override { return "G_LValE"; }
};

class G_ArgList : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_ArgList>();
  }
  const char* ClassName() const override { return "G_ArgList"; }
};

class G_Block : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Block>();
  }
  const char* ClassName() const override { return "G_Block"; }
};

class G_While : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_While>();
  }
  const char* ClassName() const override { return "G_While"; }
};

class G_Forin : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Forin>();
  }
  const char* ClassName() const override { return "G_Forin"; }
};

class G_If : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_If>();
  }
  const char* ClassName() const override { return "G_If"; }
};

class G_Return : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Return>();
  }
  const char* ClassName() const override { return "G_Return"; }
};

class G_FuncDecl : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_FuncDecl>();
  }
  const char* ClassName() const override { return "G_FuncDecl"; }
};

class G_NativeDecl : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_NativeDecl>();
  }
  const char* ClassName() const override { return "G_NativeDecl"; }
};

class G_VArgList : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_VArgList>();
  }
  const char* ClassName() const override { return "G_VArgList"; }
};

class G_VarBlock : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_VarBlock>();
  }
  const char* ClassName() const override { return "G_VarBlock"; }
};

class G_VarDecl : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_VarDecl>();
  }
  const char* ClassName() const override { return "G_VarDecl"; }
};

class G_Err : public TResList {
 public:
  std::unique_ptr<grammar::TResultList> NewInstance() const override {
    return std::make_unique<G_Err>();
  }
  const char* ClassName() const override { return "G_Err"; }
};

// The OnCreateList handler of the language grammar: "G_" and the rule name for each rule that has
// a class, TResList for "Comment", G_Err for every other name.
void CreateSyntaxNode(grammar::TResListGetter& p);

}  // namespace pelka::compiler
