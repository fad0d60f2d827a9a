// Every compile error: its text (the class's name, ":" and the message), and where it is reported.
#include <gtest/gtest.h>

#include <string>

#include "codegen_fixture.h"
#include "compiler/messages.h"
#include "vm/code_verifier.h"
#include "vm/function.h"

namespace pelka::compiler {
namespace {

using testing::Cp;

// Every case sees the same setup. t.Parent has a native n and a function g. t.Bare declares no
// constructor. "lst" is a tree entry of kind TResourceList and is not a class.
class CompileErrors : public testing::CodegenTest {
 protected:
  void SetUp() override {
    Compile("t.Parent", "native n; function g() {}");
    Compile("t.Bare", "");
    tree.AddOther("lst", "TResourceList");
  }
};

TEST_F(CompileErrors, Texts) {
  const struct {
    const char* source;
    std::string text;
    // With with_class left true, the expected report is the class's short name, then ":", then the
    // text.
    bool with_class = true;
  } cases[] = {
      {"extends no.such;", Cp("no.suchは未定義です")},
      {"x = a is no.such;", Cp("isの後ろがクラスでありません")},
      {"x = a is lst;", Cp("isの後ろがクラスでありません")},
      {"x = new no.such();", Cp("no.suchは定義されていません")},
      {"x = new lst();", Cp("lst(TResourceList)はクラスではありません")},
      {"x = new $v();", Cp("$v(TGlobalValue)はクラスではありません")},
      {"f() = 1;", Cp("代入式の左辺が関数呼び出しです")},
      {"a.f() = 1;", Cp("代入式の左辺が関数呼び出しです")},
      {"a.f() += 1;", Cp("代入式の左辺が関数呼び出しです")},
      {"for (a.f() in b) x;", Cp("代入式の左辺が関数呼び出しです")},
      {"g(1);", Cp("関数gは未定義です")},
      {"this.g(1);", Cp("関数gは未定義です")},
      {"extends t.Parent; super.nope();", Cp("関数super.nopeは未定義です")},
      {"super.g();", Cp("関数super.gは未定義です")},
      {"extends t.Parent; super.n();", Cp("関数super.nはNativeのため、呼び出せません")},
      {"extends t.Parent; super.x = 1;",
       Cp("super.x : super.の後ろには関数呼び出ししか記述できません")},
      {"extends t.Parent; x = super.x;",
       Cp("super.x : super.の後ろには関数呼び出ししか記述できません")},
      // Conversion errors keep their own message, without the class's name.
      {"x = 3000000000;", "'3000000000' is not a valid integer value", false},
      {"x = 2147483648;", "'2147483648' is not a valid integer value", false},
      // Outcomes left open by the language, made errors of their own.
      {"x = a.this;", MsgThisAfterValue()},
      {"x = super;", MsgSuperAtEnd()},
      {"extends t.Parent; super = 1;", MsgSuperAtEnd()},
      {"super();", MsgSuperWithoutParent()},
      {"extends t.Bare; super();", MsgSuperNoConstructor()},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string name = "E" + std::to_string(n++);
    // Case k compiles as t.Ek, so the first case must read "E0:" followed by its message.
    // 2147483648 is one past the largest 32-bit int.
    EXPECT_EQ(CompileError(c.source, "t." + name), (c.with_class ? name + ":" : "") + c.text);
  }
}

TEST_F(CompileErrors, ReportedAtTheStatementThatHoldsTheFault) {
  vm::TRTTI& type = MakeClass("t.T", "\\k\\T.pelka");
  const std::string source = "x = 1;\ny = 2;\nif (g()) x;";
  // The fault is the call g() in the third statement, but the reported position is where that
  // statement starts, at "if". A failed class is not saved.
  EXPECT_TRUE(CompileClass(type, source, true, environment));
  ASSERT_FALSE(console.lines.empty());
  const auto& report = console.lines.back();
  EXPECT_TRUE(report.alert);
  EXPECT_EQ(report.text, "T:" + Cp("関数gは未定義です"));
  EXPECT_EQ(report.file, "\\k\\T.pelka");
  EXPECT_EQ(report.position, static_cast<int>(source.find("if")));
  EXPECT_TRUE(type.failed());
  EXPECT_FALSE(type.compiled());
  EXPECT_TRUE(environment.saved.empty());
}

TEST_F(CompileErrors, PositionIsZeroBeforeTheFirstStatement) {
  vm::TRTTI& type = MakeClass("t.T", "");
  // The fault lies in the extends clause, before any statement has started, so the reported
  // position is 0.
  EXPECT_TRUE(CompileClass(type, "extends no.such;", true, environment));
  EXPECT_EQ(console.lines.back().position, 0);
}

TEST_F(CompileErrors, SyntaxErrorsNameTheFileTheTokenThatCouldNotBeReadAndWhatWasExpected) {
  struct Case {
    std::string source;
    size_t position;
    std::string expected;  // the message's second line
  };
  // The search starts at index 6 to skip the first ';' at index 5 and land on the one after "y =
  // ".
  const std::string missing_value = "x = 1;\ny = ;";
  const std::string missing_semicolon = "x = 1 y = 2;";
  const std::string function_after_statement = "x = 1;\nfunction f() { return 1; }";
  const std::string deep_in_a_loop = "while (1) {\n  if (x) {\n    y = y + ;\n  }\n}";
  const std::string unclosed_block = "if (x) {\n  y = 2;";
  const std::string unclosed_condition = "if (x y = 1;";
  const std::string unclosed_call = "f(1, 2;";
  const std::string stray_closer = "}";
  // A long token is cut short; a name of double-byte letters between letters, never inside one.
  const std::string long_name = "abcdefghijklmnopqrstuvwxyz0123 1;";
  const std::string kanji_name = Cp("あいうえおかきくけこさしすせそ") + " 1;";
  const Case cases[] = {
      {missing_value, missing_value.find(";", 6), "expected an expression after '='"},
      {missing_semicolon, missing_semicolon.find("y"), "expected ';' or an operator after '1'"},
      {function_after_statement, function_after_statement.find("function"),
       "expected a statement after ';'"},
      // The search gives back the whole loop; the error is still where reading stopped.
      {deep_in_a_loop, deep_in_a_loop.find(";"), "expected an expression after '+'"},
      // The text ends early: the place is the end of the last token.
      {unclosed_block, unclosed_block.size(), "expected '}' or a statement after ';'"},
      {unclosed_condition, unclosed_condition.find("y"), "expected ')' or an operator after 'x'"},
      {unclosed_call, unclosed_call.find(";"), "expected ')', ',' or an operator after '2'"},
      // Before any statement, a declaration could come too.
      {stray_closer, 0,
       "expected 'extends', 'function', a statement, 'destructor' or 'native' at the start"},
      {long_name, long_name.rfind("1"),
       "expected ';' or an operator after 'abcdefghijklmnopqrstuvwx...'"},
      {kanji_name, kanji_name.find("1"),
       "expected ';' or an operator after '" + Cp("あいうえおかきくけこさし") + "...'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    vm::TRTTI& type = MakeClass("t.T", "\\k\\T.pelka");
    EXPECT_TRUE(CompileClass(type, c.source, true, environment));
    const auto& report = console.lines.back();
    EXPECT_TRUE(report.alert);
    // A syntax report reads: a prefix, then the file path, a newline, and the line saying what was
    // expected.
    EXPECT_EQ(report.text, Cp("文法エラー:") + "\\k\\T.pelka\n" + c.expected);
    EXPECT_EQ(report.file, "\\k\\T.pelka");
    EXPECT_EQ(report.position, static_cast<int>(c.position));
    EXPECT_TRUE(type.failed());
  }
}

TEST_F(CompileErrors, NothingShownWithoutReporting) {
  vm::TRTTI& type = MakeClass("t.T", "");
  const size_t before = console.lines.size();
  // With reporting off, neither a syntax error nor an undefined-call error adds a console line,
  // yet the class still fails.
  EXPECT_TRUE(CompileClass(type, "x = ;", false, environment));
  EXPECT_TRUE(CompileClass(type, "g();", false, environment));
  EXPECT_EQ(console.lines.size(), before);
  EXPECT_TRUE(type.failed());
}

TEST_F(CompileErrors, DeepNestingIsAnErrorNotACrash) {
  const int depth = 3000;
  // 3000 nested parentheses and 3100 nested ifs must both fail with the nesting error instead of
  // exhausting the stack. 100 levels must still compile.
  const std::string deep = "x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";";
  EXPECT_EQ(CompileError(deep, "t.Deep"), "Deep:" + MsgNestedTooDeeply());
  std::string blocks = "x = 1;";
  for (int i = 0; i < 3100; ++i)
    blocks = "if (x) " + blocks;
  EXPECT_EQ(CompileError(blocks, "t.Blocks"), "Blocks:" + MsgNestedTooDeeply());
  const std::string fine = "x = " + std::string(100, '(') + "1" + std::string(100, ')') + ";";
  Compile("t.Fine", fine);
}

// "1, 2, ..., n".
std::string Numbers(int n) {
  // Numbers(3) gives "1, 2, 3" and Numbers(0) gives an empty list.
  std::string list;
  for (int i = 1; i <= n; ++i)
    list += (i > 1 ? ", " : "") + std::to_string(i);
  return list;
}

// Calls and functions past what a process's stack can take are compile errors; up to there they
// compile to code the machine accepts and runs.
TEST_F(CompileErrors, TheCompilerRefusesWhatTheMachineCannotRun) {
  const int most = vm::kMaxArgs;
  // One argument over vm::kMaxArgs. Each kind of call, including one nested in another call's
  // arguments, must be refused with the same message.
  const std::string too_many = Numbers(most + 1);
  const std::string function = "function g() {}\n";
  const struct {
    const char* name;
    std::string source;
  } refused[] = {
      {"a method call", "x = a.f(" + too_many + ");"},
      {"a call of the class's own", function + "g(" + too_many + ");"},
      {"a constructor", "x = new t.Bare(" + too_many + ");"},
      {"a super call", "extends t.Parent; super.g(" + too_many + ");"},
      {"a call inside arguments", "x = a.f(1, b.f(" + too_many + "));"},
      {"a call in a function", function + "function h() { a.f(" + too_many + "); }"},
  };
  int n = 0;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // Each refused case compiles as its own class, t.Args0, t.Args1 and so on, so the expected
    // prefix follows the loop count.
    const std::string name = "Args" + std::to_string(n++);
    EXPECT_EQ(CompileError(c.source, "t." + name), name + ":" + MsgTooManyArguments());
  }

  std::string names;
  for (int i = 0; i < vm::kMaxLocals; ++i)
    names += (i ? ", v" : "v") + std::to_string(i);
  const std::string full = "function f(p) { var " + names + "; return v0; }";
  EXPECT_EQ(CompileError("function f(p) { var " + names + "; var w; }", "t.Locals"),
            "Locals:" + MsgTooManyLocals("f"));
  EXPECT_EQ(CompileError("function f(p) { var " + names + ", w; }", "t.OneDecl"),
            "OneDecl:" + MsgTooManyLocals("f"));

  // At the bounds the code passes the machine's check.
  vm::TRTTI& type = Compile("t.Most", full + "\nx = a.f(" + Numbers(most) + ");");
  ASSERT_NE(type.mutable_class_code(), nullptr);
  EXPECT_NO_THROW(vm::VerifyCode(machine, *type.mutable_class_code(), 0));
  auto* f = static_cast<vm::TNormalFunction*>(type.FindMethod("f"));
  ASSERT_NE(f, nullptr);
  EXPECT_NO_THROW(f->Prepare());
  // The count equals kMaxLocals, so the argument p is not counted among the entry locals.
  EXPECT_EQ(f->entry_locals(), vm::kMaxLocals);
}

}  // namespace
}  // namespace pelka::compiler
