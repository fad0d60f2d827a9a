// Class sources parsed into syntax trees of the language's node classes.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "compiler/compiler_fixture.h"
#include "compiler/syntax_nodes.h"

namespace pelka::compiler {
namespace {

using testing::Language;
using testing::Shape;

// Expected shapes, built the way the grammar nests them.
std::string Name(const std::string& name) {
  // A bare name as the grammar nests it: an LVal around one LValE, each with an empty suffix list.
  return "LVal(LValE(" + name + " []) [])";
}
std::string Plain(const std::string& md_ex) {
  // Wraps an MDEx in the whole precedence chain, RVal, OrEx, AndEx, IsEx, CompEx and ASEx, each
  // with an empty operator tail.
  return "RVal(OrEx(AndEx(IsEx(CompEx(ASEx(" + md_ex + " []) []) []) []) []) [])";
}
std::string Value(const std::string& operand) {
  // An MDEx with no unary prefix around one operand.
  return Plain("MDEx([] " + operand + ")");
}
std::string Statement(const std::string& target, const std::string& value) {
  // The target is the optional left side with its operator; an empty one gives "[]" for an
  // expression used as a statement.
  return "ExprS(Expr([" + target + "] " + value + ") ;)";
}
std::string Body(const std::string& statements) {
  // A program with no extends clause and no declarations, holding only the given statements.
  return "Program(Extends() [] [" + statements + "])";
}

struct ShapeCase {
  const char* source;
  std::string shape;
};

TEST(SyntaxTree, Shapes) {
  // A unary minus goes into the MDEx prefix list rather than its own node. A call's arguments and
  // a member access become suffixes of an LValE. new wraps a ResourceVal. 2 * 3 nests inside the
  // right operand of +. Comments leave no trace in the tree.
  const ShapeCase cases[] = {
      {"", Body("")},
      {"x;", Body(Statement("", Value(Name("x"))))},
      {"x = -y;", Body(Statement(Name("x") + " =", Plain("MDEx([-] " + Name("y") + ")")))},
      {"x += 1;", Body(Statement(Name("x") + " +=", Value("Const(1)")))},
      {"(a = b);",
       Body(Statement("", Value("Par(( Expr([" + Name("a") + " =] " + Value(Name("b")) + ") ))")))},
      {"a.f(1, \"s\").b;",
       Body(Statement("",
                      Value("LVal(LValE(a []) [. LValE(f [( ArgList(Expr([] " + Value("Const(1)") +
                            ") [, Expr([] " + Value("Const(\"s\")") + ")]) )]) . LValE(b [])])")))},
      {"constructor();", Body(Statement("", Value("LVal(LValE(constructor [( ArgList() )]) [])")))},
      {"x = new a.B();",
       Body(Statement(Name("x") + " =", Value("NewObj(new ResourceVal(a [. B]) ( ArgList() ))")))},
      {"x = a is b.C;",
       Body(Statement(Name("x") + " =", "RVal(OrEx(AndEx(IsEx(CompEx(ASEx(MDEx([] " + Name("a") +
                                            ") []) []) [is ResourceVal(b [. C])]) []) []) [])"))},
      {"x = 1 + 2 * 3;", Body(Statement(Name("x") + " =",
                                        "RVal(OrEx(AndEx(IsEx(CompEx(ASEx(MDEx([] Const(1)) []) "
                                        "[+ ASEx(MDEx([] Const(2)) [* MDEx([] Const(3))])]) []) "
                                        "[]) []) [])"))},
      {"return; return null;",
       Body("Return(return [] ;) Return(return [Expr([] " + Value("Const(null)") + ")] ;)")},
      {"{ }", Body("Block({ [] })")},
      {"while (a) ;", ""},  // an empty statement does not exist
      {"for (x in a) b;", Body("Forin(for ( " + Name("x") + " in Expr([] " + Value(Name("a")) +
                               ") ) " + Statement("", Value(Name("b"))) + ")")},
      {"extends a.b; native f; function g(p, q) { var v; v = p; }",
       "Program(Extends(extends ResourceVal(a [. b]) ;) [NativeDecl(native f ;) FuncDecl(function "
       "g ( VArgList(p [, q]) ) VarBlock({ [VarDecl(var VArgList(v []) ;)] [" +
           Statement(Name("v") + " =", Value(Name("p"))) + "] }))] [])"},
      {"destructor d() {}",
       "Program(Extends() [FuncDecl(destructor d ( VArgList() ) VarBlock({ [] "
       "[] }))] [])"},
      {"x; // note\n/* more */", Body(Statement("", Value(Name("x"))))},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.source);
    ParsedClass parsed = ParseClassSource(Language(), c.source);
    // An empty expected shape means the source must be rejected.
    if (c.shape.empty()) {
      EXPECT_EQ(parsed.tree, nullptr);
      continue;
    }
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(Shape(*parsed.tree), c.shape);
  }
}

struct AcceptCase {
  const char* source;
  bool parses;
};

TEST(SyntaxTree, WhatTheLanguageAcceptsAndRejects) {
  // An expression statement holds one assignment, except inside parentheses. Only one unary
  // operator is allowed, and only = and += assign. is does not chain, but < does. A call may be
  // the target, and declarations must come before statements.
  const AcceptCase cases[] = {
      {"a = b = c;", false},
      {"(a = b);", true},
      {"x = -y;", true},
      {"x = - -y;", false},
      {"x = !!y;", false},
      {"x = !y;", true},
      {"a ++;", false},
      {"a--;", false},
      {"a *= 2;", false},
      {"a | b;", false},
      {"fork;", false},
      {"x = a is b is c;", false},
      {"x = a < b < c;", true},
      {"x = (a) = b;", false},
      {"a.b = c;", true},
      {"f() = 1;", true},
      {"function f() { x; var y; }", false},  // declarations after statements
      {"x; function f() {}", false},
      {"function f() {} native g; x;", true},
      {"var x;", false},
      {"{ var x; }", false},
      {"extends a; extends b;", false},
      {"x; extends a;", false},
      {"if (a) b; else c;", true},
      {"if (a) else c;", false},
      {"for (a.b in c) d;", true},
      {"for (1 in c) d;", false},
      {"x = new a();", true},
      {"x = new a;", false},
      {"f(,);", false},
      {"f(a,);", false},
      {"function f(a,) {}", false},
      {"x = 1.5 + \"s\" + null;", true},
      {"return x", false},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.source);
    // Only acceptance is checked here, not the tree's shape.
    EXPECT_EQ(ParseClassSource(Language(), c.source).tree != nullptr, c.parses);
  }
}

TEST(SyntaxTree, ElseBelongsToTheNearestIf) {
  ParsedClass parsed = ParseClassSource(Language(), "if (a) if (b) s; else t;");
  ASSERT_NE(parsed.tree, nullptr);
  // List(2) of the program is its statement list, and its first entry is the outer if.
  const grammar::TResultList& outer = *parsed.tree->List(2)->List(0);
  ASSERT_STREQ(outer.ClassName(), "G_If");
  // In an If node child 4 is the controlled statement and child 5 the else part; the outer if's
  // else part is empty.
  EXPECT_EQ(outer.List(5)->Count(), 0u);
  const grammar::TResultList& inner = *outer.List(4);
  ASSERT_STREQ(inner.ClassName(), "G_If");
  // The else part holds two entries, the else token and its statement.
  ASSERT_EQ(inner.List(5)->Count(), 2u);
  EXPECT_EQ(inner.List(5)->TokenText(0), "else");
  EXPECT_EQ(Shape(*inner.List(5)->List(1)), Statement("", Value(Name("t"))));
}

struct LastPosCase {
  const char* source;
  long last_pos;  // -1: nothing accepted
};

TEST(SyntaxTree, SyntaxErrorPositionIsTheLastAcceptedToken) {
  // The positions are character offsets into the source: in "x = ;" offset 2 is the "=", and in "a
  // = b = c;" offset 4 is the b.
  const LastPosCase cases[] = {
      {"x = ;", 2},
      {"a = b = c;", 4},  // "b" was accepted last, as a name and as the start
                          // of a call
      {"a ++;", 0},
      {"f(a, b;", 5},  // inside the call that never closes
      {"x; if (a b;", 7},
      {")", -1},
      {"function f() { x; var y; }", 16},  // the ";" after "x"
  };
  for (const LastPosCase& c : cases) {
    SCOPED_TRACE(c.source);
    ParsedClass parsed = ParseClassSource(Language(), c.source);
    EXPECT_EQ(parsed.tree, nullptr);
    // A null LastPos means no token was accepted at all, as for a lone ")".
    EXPECT_EQ(parsed.tokens->LastPos ? long(*parsed.tokens->LastPos) : -1L, c.last_pos);
  }
}

TEST(SyntaxTree, HandlerGivesEachRuleItsClass) {
  // Each rule name of the language; CreateSyntaxNode must give each its G_ class.
  const char* names[] = {
      "Program", "Extends",     "Sentence", "ExprS",      "Expr",     "RVal",     "OrEx",   "AndEx",
      "CompEx",  "IsEx",        "ASEx",     "MDEx",       "Una",      "Par",      "Const",  "This",
      "NewObj",  "ResourceVal", "LVal",     "LValE",      "ArgList",  "Block",    "While",  "Forin",
      "If",      "Return",      "FuncDecl", "NativeDecl", "VArgList", "VarBlock", "VarDecl"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    grammar::TResListGetter p;
    p.Name = name;
    CreateSyntaxNode(p);
    ASSERT_NE(p.Instance, nullptr);
    EXPECT_EQ(std::string(p.Instance->ClassName()), std::string("G_") + name);
    // NewInstance must make a node of the same dynamic type, with the same class name.
    auto again = p.Instance->NewInstance();
    const grammar::TResultList& made = *p.Instance;
    const grammar::TResultList& remade = *again;
    EXPECT_EQ(typeid(remade), typeid(made));
    EXPECT_STREQ(again->ClassName(), p.Instance->ClassName());
    EXPECT_NE(dynamic_cast<TResList*>(p.Instance.get()), nullptr);
  }
  // Unknown names and wrong letter case, such as "program", all fall back to G_Err.
  for (const char* other : {"", "Grammar", "comment", "program", "Err", "'SYMBOL"}) {
    grammar::TResListGetter p;
    p.Name = other;
    CreateSyntaxNode(p);
    const grammar::TResultList& made = *p.Instance;
    EXPECT_EQ(typeid(made), typeid(G_Err)) << other;
  }
  // Comment is the one known rule with no class of its own: it gets a plain TResList.
  grammar::TResListGetter comment;
  comment.Name = "Comment";
  CreateSyntaxNode(comment);
  const grammar::TResultList& made = *comment.Instance;
  EXPECT_EQ(typeid(made), typeid(TResList));
}

// The node list and the syntax grammar stay in step: every rule but Comment has its listed class,
// and every listed rule but This is a rule of the grammar.
TEST(SyntaxTree, NodeListMatchesTheGrammarRules) {
  // The grammar tree is read only after a lex call.
  Language().Lex("");
  const grammar::TRuleNode* grammar = Language().GramTree();
  ASSERT_NE(grammar, nullptr);
  std::set<std::string> rules;
  for (const auto& rule : grammar->Children) {
    rules.insert(rule->Name);
    // Comment is left out because its prototype is the plain TResList.
    if (rule->Name == "Comment") continue;
    EXPECT_EQ(std::string(rule->Prototype->ClassName()), "G_" + rule->Name);
  }
  struct Listed {
    const char* node_class;
    const char* rule;
  };
  // Expands one entry per SYNTAX_NODE line of the list; the third argument is dropped here, and
  // the #undef keeps the macro from reaching later code.
  const Listed listed[] = {
#define SYNTAX_NODE(node_class, rule, generation) {#node_class, rule},
#include "compiler/syntax_node_list.h"
#undef SYNTAX_NODE
  };
  for (const Listed& node : listed) {
    SCOPED_TRACE(node.node_class);
    EXPECT_EQ(std::string(node.node_class), std::string("G_") + node.rule);
    // This is the only listed node without a grammar rule; every other rule must appear exactly
    // once.
    EXPECT_EQ(rules.count(node.rule), std::string(node.rule) == "This" ? 0u : 1u);
  }
}

TEST(SyntaxTree, CommentNodeHoldsItsToken) {
  // Comments normally go before parsing; kept, they parse as Comment nodes of class TResList.
  auto tokens = Language().Lex("// one\nx; /* two */");
  auto tree = Language().Parse(*tokens);
  ASSERT_NE(tree, nullptr);
  // The leading comment lands in the declaration list, and the trailing one follows the statement
  // in the statement list.
  EXPECT_EQ(Shape(*tree), "Program(Extends() [TResList(// one)] [" +
                              Statement("", Value(Name("x"))) + " TResList(/* two */)])");
}

}  // namespace
}  // namespace pelka::compiler
