// Generated programs of assignments, conditions, bounded loops and mixed integer and real
// arithmetic, compiled and run by the machine and, beside it, worked out by a small model of the
// language's value rules. Both must agree on every global and on whether a runtime error ended
// the run.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "resource/machine_host.h"
#include "resource/resource_kinds.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "vm/value_ops.h"
#include "world_fixture.h"

namespace pelka::resource {
namespace {

// A value of the model: an integer or a single-precision real.
struct Value {
  // real picks which of i or f holds the value; the other stays 0.
  bool real = false;
  int32_t i = 0;
  float f = 0;

  // The value is wrapped to 32 bits through the unsigned cast, so 2147483647 + 1 becomes
  // -2147483648.
  static Value Int(int64_t v) { return {false, static_cast<int32_t>(static_cast<uint32_t>(v)), 0}; }
  static Value Real(double v) { return {true, 0, static_cast<float>(v)}; }
  double Wide() const { return real ? static_cast<double>(f) : static_cast<double>(i); }
  bool True() const { return real ? f != 0 : i != 0; }
  // A real is truncated by the machine's own TruncateReal, so the model and the machine agree on
  // the edge cases.
  int32_t Truncated() const { return real ? vm::TruncateReal(f) : i; }
};

struct DivisionByZero {};

// % truncates both sides and always gives an integer. Two integers are combined in 64 bits and
// then wrapped. Integer division stays an integer only when it is exact: 6 / 3 gives 2, but 7 / 2
// gives the real 3.5. Any real operand makes the result a float. A zero divisor throws, which ends
// the model's run.
Value Arithmetic(char op, Value l, Value r) {
  if (op == '%') {
    const int32_t a = l.Truncated();
    const int32_t b = r.Truncated();
    if (b == 0) throw DivisionByZero{};
    return Value::Int(int64_t{a} % b);
  }
  if (!l.real && !r.real) {
    const int64_t a = l.i;
    const int64_t b = r.i;
    switch (op) {
      case '+':
        return Value::Int(a + b);
      case '-':
        return Value::Int(a - b);
      case '*':
        return Value::Int(a * b);
      default:
        if (b == 0) throw DivisionByZero{};
        if (a % b == 0) return Value::Int(a / b);
        return Value::Real(static_cast<double>(a) / static_cast<double>(b));
    }
  }
  const double a = l.Wide();
  const double b = r.Wide();
  switch (op) {
    case '+':
      return Value::Real(a + b);
    case '-':
      return Value::Real(a - b);
    case '*':
      return Value::Real(a * b);
    default:
      if (b == 0) throw DivisionByZero{};
      return Value::Real(a / b);
  }
}

// Comparisons look at the difference: the wrapping one for two integers, else a real one.
Value Comparison(const std::string& op, Value l, Value r) {
  // The integer difference wraps first. For example, 2147483647 > -1 has a difference of
  // 2147483648, which wraps to -2147483648, so the comparison is false. The result is always the
  // real 1 or 0.
  const float d = (!l.real && !r.real) ? static_cast<float>(Value::Int(int64_t{l.i} - r.i).i)
                                       : static_cast<float>(l.Wide() - r.Wide());
  bool holds = false;
  if (op == ">") holds = d > 0;
  if (op == ">=") holds = d >= 0;
  if (op == "<") holds = d < 0;
  if (op == "<=") holds = d <= 0;
  if (op == "==") holds = d == 0;
  if (op == "!=") holds = d != 0;
  return Value::Real(holds ? 1.0 : 0.0);
}

constexpr int kGlobals = 3;
const char* const kGlobalNames[kGlobals] = {"$a", "$b", "$c"};

// i holds an integer literal, or the global's index for kGlobal. left is the only operand of a
// unary expression.
struct Expr {
  enum Kind { kInt, kReal, kGlobal, kBinary, kNeg, kNot } kind;
  int32_t i = 0;
  std::string text;  // a real literal, or the operator
  std::unique_ptr<Expr> left, right;
};

// expr is the assigned value or the if condition and is left null for loops. A loop's body is kept
// in then_body.
struct Stmt {
  enum Kind { kAssign, kIf, kLoop } kind;
  int target = 0;  // the assigned global
  std::unique_ptr<Expr> expr;
  std::vector<Stmt> then_body, else_body;
  int times = 0;  // rounds of a loop
};

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  // A program has 1 to 6 top-level statements.
  std::vector<Stmt> Program() { return Block(1 + Below(6), 0); }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  std::unique_ptr<Expr> Expression(int depth) {
    auto e = std::make_unique<Expr>();
    // From depth 4 on only leaves (choices 0 to 2) are drawn, which bounds the tree. Above that
    // depth, choice 3 is a unary expression and 4 to 9, six chances in ten, a binary one.
    const int choice = depth >= 4 ? Below(3) : Below(10);
    if (choice == 0) {
      e->kind = Expr::kInt;
      // Small numbers mostly, now and then one near the 32-bit edge.
      e->i = Below(4) == 0 ? static_cast<int32_t>(random_() & 0x7fffffff) : Below(20);
    } else if (choice == 1) {
      e->kind = Expr::kReal;
      // Digits from 0 to 99 on each side of the point, so a fraction of 5 is written "x.5".
      e->text = std::to_string(Below(100)) + "." + std::to_string(Below(100));
    } else if (choice == 2) {
      e->kind = Expr::kGlobal;
      e->i = Below(kGlobals);
    } else if (choice == 3) {
      e->kind = Below(2) ? Expr::kNeg : Expr::kNot;
      e->left = Expression(depth + 1);
    } else {
      static const char* const kOperators[] = {"+",  "-",  "*",  "/",  "%",  "<", ">",
                                               "<=", ">=", "==", "!=", "&&", "||"};
      e->kind = Expr::kBinary;
      e->text = kOperators[Below(13)];
      e->left = Expression(depth + 1);
      e->right = Expression(depth + 1);
    }
    return e;
  }

  std::vector<Stmt> Block(int count, int depth) {
    std::vector<Stmt> block;
    for (int n = 0; n < count; ++n) {
      Stmt s;
      // From depth 2 on only assignments are drawn, so ifs and loops nest at most two deep.
      // Choices 0 to 3 are assignments, 4 is an if and 5 is a loop.
      const int choice = depth >= 2 ? 0 : Below(6);
      s.kind = choice <= 3 ? Stmt::kAssign : (choice == 4 ? Stmt::kIf : Stmt::kLoop);
      s.target = Below(kGlobals);
      if (s.kind != Stmt::kLoop) s.expr = Expression(0);
      if (s.kind == Stmt::kIf) {
        s.then_body = Block(1 + Below(3), depth + 1);
        // The else block may be empty, giving "} else {" with nothing inside.
        s.else_body = Block(Below(3), depth + 1);
      }
      if (s.kind == Stmt::kLoop) {
        // A loop runs 0 to 4 times; with 0 its body never runs.
        s.times = Below(5);
        s.then_body = Block(1 + Below(3), depth + 1);
      }
      block.push_back(std::move(s));
    }
    return block;
  }

  std::mt19937 random_;
};

// Every unary and binary form is fully bracketed, so the machine's operator precedence cannot
// change the meaning the model gives the tree.
std::string Source(const Expr& e) {
  switch (e.kind) {
    case Expr::kInt:
      return std::to_string(e.i);
    case Expr::kReal:
      return e.text;
    case Expr::kGlobal:
      return kGlobalNames[e.i];
    case Expr::kNeg:
      return "-(" + Source(*e.left) + ")";
    case Expr::kNot:
      return "!(" + Source(*e.left) + ")";
    default:
      return "(" + Source(*e.left) + " " + e.text + " " + Source(*e.right) + ")";
  }
}

// Loop counters are globals of their own, one per nesting depth.
std::string Source(const std::vector<Stmt>& block, int depth) {
  std::string text;
  for (const Stmt& s : block) {
    if (s.kind == Stmt::kAssign) {
      text += std::string(kGlobalNames[s.target]) + " = " + Source(*s.expr) + ";\r\n";
    } else if (s.kind == Stmt::kIf) {
      text += "if (" + Source(*s.expr) + ") {\r\n" + Source(s.then_body, depth + 1) +
              "} else {\r\n" + Source(s.else_body, depth + 1) + "}\r\n";
    } else {
      // The counter, "$i" plus the depth, differs from $a, $b and $c, so the model need not track
      // it. Nested loops use different counters and never reset each other's.
      const std::string counter = "$i" + std::to_string(depth);
      text += counter + " = 0;\r\nwhile (" + counter + " < " + std::to_string(s.times) + ") {\r\n" +
              Source(s.then_body, depth + 1) + counter + " = " + counter + " + 1;\r\n}\r\n";
    }
  }
  return text;
}

class Model {
 public:
  // These start values match the "$a = 1; $b = 2; $c = 3;" prefix put in front of every program's
  // source.
  Value globals[kGlobals] = {Value::Int(1), Value::Int(2), Value::Int(3)};

  Value Eval(const Expr& e) {
    switch (e.kind) {
      case Expr::kInt:
        return Value::Int(e.i);
      case Expr::kReal:
        return Value::Real(std::stod(e.text));
      case Expr::kGlobal:
        return globals[e.i];
      case Expr::kNeg: {
        const Value v = Eval(*e.left);
        // A real just flips its sign. An integer is negated in 64 bits and wrapped, so negating
        // -2147483648 gives -2147483648 back.
        return v.real ? Value{true, 0, -v.f} : Value::Int(-int64_t{v.i});
      }
      case Expr::kNot:
        // ! gives the integer 1 or 0 even for a real operand.
        return Value::Int(Eval(*e.left).True() ? 0 : 1);
      default:
        break;
    }
    const Value l = Eval(*e.left);
    // && and || short-circuit and return an operand itself, not a truth value. (0 && x) gives the
    // integer 0 without evaluating x, so a division by zero inside x cannot throw.
    if (e.text == "&&") return l.True() ? Eval(*e.right) : l;
    if (e.text == "||") return l.True() ? l : Eval(*e.right);
    const Value r = Eval(*e.right);
    // The five single-character arithmetic operators go to Arithmetic; every other operator is a
    // comparison.
    if (e.text.size() == 1 && std::string("+-*/%").find(e.text) != std::string::npos) {
      return Arithmetic(e.text[0], l, r);
    }
    return Comparison(e.text, l, r);
  }

  // A thrown DivisionByZero leaves the globals as they were assigned up to that point, which is
  // what the test compares against the machine.
  void Run(const std::vector<Stmt>& block) {
    for (const Stmt& s : block) {
      if (s.kind == Stmt::kAssign) {
        globals[s.target] = Eval(*s.expr);
      } else if (s.kind == Stmt::kIf) {
        Run(Eval(*s.expr).True() ? s.then_body : s.else_body);
      } else {
        for (int n = 0; n < s.times; ++n)
          Run(s.then_body);
      }
    }
  }
};

// Reals are compared by bit pattern, so 0 and -0 differ, while any two NaNs count as equal.
// Integers must carry the integer tag and the same 32-bit payload.
bool SameValue(const vm::TValueRec& record, const Value& expected) {
  if (expected.real) {
    if (record.tag != vm::kTagReal) return false;
    const float got = std::bit_cast<float>(record.payload);
    return (std::isnan(got) && std::isnan(expected.f)) ||
           record.payload == std::bit_cast<uint32_t>(expected.f);
  }
  return record.tag == vm::kTagInt && static_cast<int32_t>(record.payload) == expected.i;
}

std::string Describe(vm::Machine& machine, const vm::TValueRec& record) {
  return (record.tag == vm::kTagReal ? "real " : "tag " + std::to_string(record.tag) + " ") +
         vm::ToText(machine, record);
}

// The float is promoted to double for %.15G, which shows enough digits to tell apart reals whose
// bit patterns differ.
std::string Describe(const Value& value) {
  if (!value.real) return std::to_string(value.i);
  char text[32];
  std::snprintf(text, sizeof text, "real %.15G", value.f);
  return text;
}

class RandomProgramsTest : public ::testing::Test, public testing::MachineWorld {
 protected:
  // The kernel holds just the root class Object, and it is initialised before any program runs.
  RandomProgramsTest() {
    WriteFile("Object.pelka", "// the root\r\n");
    Load(
        "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "<classlist name=\"classes\"><classlist name=\"lang\">"
        "<class name=\"Object\" src=\"Object.pelka\"/></classlist></classlist></resourcelist>");
    world.root()->Init();
  }
  ~RandomProgramsTest() override { world.SetRoot(nullptr); }
};

TEST_F(RandomProgramsTest, MachineAgreesWithTheModelOfTheValueRules) {
  int ended_by_error = 0;
  // 1500 fixed seeds keep each run reproducible, so a failing program can be regenerated.
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    Generator generator(seed);
    const std::vector<Stmt> program = generator.Program();
    const std::string source = "$a = 1; $b = 2; $c = 3;\r\n" + Source(program, 0);

    Model model;
    bool model_error = false;
    try {
      model.Run(program);
    } catch (const DivisionByZero&) {
      model_error = true;
    }

    const size_t alerts = console.Alerts().size();
    // The test takes 1 to mean a compile failure, 2 a runtime error and 0 a normal end. A runtime
    // error must add exactly one alert.
    const int result = host.EvalStatements(source);
    ASSERT_NE(result, 1) << "did not compile:\n" << source;
    EXPECT_EQ(result, model_error ? 2 : 0) << source;
    EXPECT_EQ(console.Alerts().size(), alerts + (model_error ? 1 : 0)) << source;
    ended_by_error += model_error;
    // The globals are checked even after an error, because both sides stop at the same division
    // and keep the values assigned before it.
    for (int g = 0; g < kGlobals; ++g) {
      const vm::TValueRec& got = *host.GlobalRecord(kGlobalNames[g]);
      const Value& want = model.globals[g];
      ASSERT_TRUE(SameValue(got, want)) << kGlobalNames[g] << " is " << Describe(machine, got)
                                        << ", the model says " << Describe(want) << "\n"
                                        << source;
    }
  }
  // The generator reaches both endings.
  EXPECT_GT(ended_by_error, 0);
}

}  // namespace
}  // namespace pelka::resource
