#pragma once

// A small grammar of its own for the engine's tests: statements such as "x = f(a) + (b + 1);".

#include <memory>
#include <string>

#include "grammar/result_list.h"
#include "grammar/yup.h"

namespace pelka::grammar::testing {

inline constexpr char kTinyLexical[] =
    "Tiny\n"
    " 'let\n"
    " '=\n"
    " '+\n"
    " '+=\n"
    " '(\n"
    " ')\n"
    " ';\n"
    " ID\n"
    "  -\n"
    "   'a\n"
    "   'z\n"
    "  {}\n"
    "   |\n"
    "    -\n"
    "     'a\n"
    "     'z\n"
    "    Dig\n"
    " NUM\n"
    "  [}\n"
    "   Dig\n"
    " *Stop\n"
    " -Dig\n"
    "  '0\n"
    "  '9\n"
    "@\n";

// An assignment target is tried before the expression, as in most script languages, so nested
// calls "f(g(h(x)))" are matched again at every level by a plain backtracking parser.
inline constexpr char kTinySyntax[] =
    "Top\n"
    " Prog\n"
    "  {}\n"
    "   Stmt\n"
    " Stmt\n"
    "  Expr\n"
    "  ';\n"
    " Expr\n"
    "  []\n"
    "   Atom\n"
    "   '=\n"
    "  Sum\n"
    " Sum\n"
    "  Atom\n"
    "  {}\n"
    "   '+\n"
    "   Atom\n"
    " |Atom\n"
    "  Call\n"
    "  'ID\n"
    "  'NUM\n"
    "  Paren\n"
    " Call\n"
    "  'ID\n"
    "  '(\n"
    "  Expr\n"
    "  ')\n"
    " Paren\n"
    "  '(\n"
    "  Expr\n"
    "  ')\n"
    "@\n";

// Stands for one node class per rule name: every instance carries the name it was made for.
class NamedList : public TResultList {
 public:
  explicit NamedList(std::string name) : name_(std::move(name)) {}
  std::unique_ptr<TResultList> NewInstance() const override {
    return std::make_unique<NamedList>(name_);
  }
  const char* ClassName() const override { return name_.c_str(); }

 private:
  std::string name_;
};

inline void CreateNamed(TResListGetter& p) {
  p.Instance = std::make_unique<NamedList>(p.Name.empty() ? "_" : p.Name);
}

inline std::unique_ptr<TYup> MakeYup(const char* lexical, const char* syntax) {
  auto yup = std::make_unique<TYup>();
  yup->SetLexNode(SplitLines(lexical));
  yup->SetGramNode(SplitLines(syntax));
  yup->SetOnCreateList(CreateNamed);
  return yup;
}

// "Class(item item ...)"; a token is written as its text, or as #index when with_index is set.
inline std::string Dump(const TResultList& list, const TLexList* tokens = nullptr) {
  std::string out = list.ClassName();
  out += '(';
  for (size_t i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ' ';
    if (const TResultList* nested = list.List(i)) {
      out += Dump(*nested, tokens);
    } else if (tokens) {
      out += '#' + std::to_string(list.Token(i) - &(*tokens)[0]);
    } else {
      out += list.TokenText(i);
    }
  }
  out += ')';
  return out;
}

}  // namespace pelka::grammar::testing
