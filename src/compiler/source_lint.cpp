#include "compiler/source_lint.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "compiler/constants.h"
#include "compiler/syntax_nodes.h"
#include "grammar/lex_list.h"
#include "vm/names.h"

namespace pelka::compiler {
namespace {

using Node = grammar::TResultList;

// How a name of the source is used, as the walk finds it.
enum class UseKind {
  kLocal,          // a local variable of the function
  kGlobal,         // "$g"
  kMember,         // a bare name that is no local, argument or global: a member, or a class
  kMemberOfValue,  // "o.x"
  kCall,           // "f()", "this.f()"
  kCallOfValue,    // "o.f()"
  kNew,            // "new C()", with the dotted class name
  kNameStatement,  // the last name of a statement that is only a name chain
  kGlobalString,   // a string constant that is a global's name
};

struct NameUse {
  NameUse(UseKind kind, bool assigned, std::string name, size_t position)
      : kind(kind), assigned(assigned), name(std::move(name)), position(position) {}

  UseKind kind;
  bool assigned = false;  // the use gives the name a value
  std::string name;
  size_t position = 0;
  int function = -1;  // the declaration index of the function a local belongs to
  // Calls and "new": the first argument when it is a string constant, and where it is.
  bool has_file = false;
  std::string file;
  size_t file_position = 0;
};

// A function's own names: its arguments and its locals.
struct Scope {
  int function = -1;
  NameSet arguments;
  NameSet locals;
};

struct SourceWalk {
  std::string parent;
  std::vector<std::string> methods;
  std::vector<NameUse> uses;
};

// Items of a node as the parser built them; a tree of another shape yields nothing.
const Node* Sub(const Node* node, size_t i) {
  return node && i < node->Count() ? node->List(i) : nullptr;
}
const grammar::TLexElem* TokenOf(const Node* node, size_t i) {
  return node && i < node->Count() ? node->Token(i) : nullptr;
}
std::string TextOf(const Node* node, size_t i) {
  const grammar::TLexElem* token = TokenOf(node, i);
  return token ? std::string(token->Text()) : std::string();
}
bool Empty(const Node* group) {
  return !group || group->Count() == 0;
}

template <typename T>
bool Is(const Node* node) {
  return dynamic_cast<const T*>(node) != nullptr;
}

// The names of a G_VArgList: the first name token, then every name of its group.
std::vector<std::string> DeclaredNames(const Node* list) {
  std::vector<std::string> names;
  if (Empty(list)) return names;
  names.push_back(TextOf(list, 0));
  const Node* more = Sub(list, 1);
  for (size_t i = 1; more && i < more->Count(); i += 2)
    names.push_back(TextOf(more, i));
  return names;
}

// The one operand of an expression without operators ("x", "f()", "\"a\""), or none.
const Node* SoleOperand(const Node* expression) {
  if (!Is<G_Expr>(expression) || !Empty(Sub(expression, 0))) return nullptr;
  const Node* node = Sub(expression, 1);
  while (Is<G_RVal>(node) || Is<G_OrEx>(node) || Is<G_AndEx>(node) || Is<G_IsEx>(node) ||
         Is<G_CompEx>(node) || Is<G_ASEx>(node)) {
    if (!Empty(Sub(node, 1))) return nullptr;
    node = Sub(node, 0);
  }
  if (!Is<G_MDEx>(node) || !Empty(Sub(node, 0))) return nullptr;
  return Sub(node, 1);
}

// The string constant that the argument list begins with, if it does.
const grammar::TLexElem* FirstStringArgument(const Node* arguments) {
  const Node* operand = SoleOperand(Sub(arguments, 0));
  if (!Is<G_Const>(operand)) return nullptr;
  const grammar::TLexElem* token = TokenOf(operand, 0);
  return token && token->Text().starts_with('"') ? token : nullptr;
}

void SetFile(NameUse& use, const grammar::TLexElem* string) {
  if (!string) return;
  use.has_file = true;
  use.file = DecodeStringToken(std::string(string->Text()));
  use.file_position = string->StartPos;
}

// "$" followed by letters, digits, "_" and double-byte characters, as a global's name is.
bool IsGlobalName(const std::string& text) {
  if (text.size() < 2 || text[0] != '$') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) {
    const auto byte = static_cast<uint8_t>(c);
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') ||
           (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
  });
}

// How a name chain is met: read, given a value, or standing alone as a statement.
enum class ChainRole { kRead, kTarget, kStatement };

class Walker {
 public:
  explicit Walker(SourceWalk& walk) : walk_(walk) {}

  void Program(const Node& program) {
    const Node* extends = Sub(&program, 0);
    if (!Empty(extends)) {
      const Node* dotted = Sub(extends, 1);
      std::string parent = TextOf(dotted, 0);
      const Node* rest = Sub(dotted, 1);
      for (size_t i = 0; rest && i < rest->Count(); ++i)
        parent += TextOf(rest, i);
      walk_.parent = std::move(parent);
    }
    const Node* declarations = Sub(&program, 1);
    for (size_t i = 0; declarations && i < declarations->Count(); ++i) {
      const Node* declaration = Sub(declarations, i);
      if (Is<G_FuncDecl>(declaration)) {
        walk_.methods.push_back(TextOf(declaration, 1));
        Function(*declaration, static_cast<int>(i));
      } else if (Is<G_NativeDecl>(declaration)) {
        walk_.methods.push_back(TextOf(declaration, 1));
      }
    }
    scope_ = nullptr;
    Statements(Sub(&program, 2));
  }

 private:
  void Function(const Node& declaration, int index) {
    Scope scope;
    scope.function = index;
    for (const std::string& name : DeclaredNames(Sub(&declaration, 3)))
      scope.arguments.insert(vm::FoldName(name));
    const Node* body = Sub(&declaration, 5);
    const Node* variables = Sub(body, 1);
    for (size_t i = 0; variables && i < variables->Count(); ++i) {
      for (const std::string& name : DeclaredNames(Sub(Sub(variables, i), 1)))
        scope.locals.insert(vm::FoldName(name));
    }
    scope_ = &scope;
    Statements(Sub(body, 2));
    scope_ = nullptr;
  }

  void Statements(const Node* group) {
    if (!group) return;
    Push(group, ChainRole::kRead);
    while (!stack_.empty()) {
      const auto [node, role] = stack_.back();
      stack_.pop_back();
      Visit(*node, role);
    }
  }

  void Push(const Node* node, ChainRole role) {
    if (node) stack_.emplace_back(node, role);
  }
  // Children last to first, so that they are visited in source order.
  void PushChildren(const Node& node) {
    for (size_t i = node.Count(); i-- > 0;)
      Push(node.List(i), ChainRole::kRead);
  }

  void Visit(const Node& node, ChainRole role) {
    if (Is<G_LVal>(&node)) {
      Chain(node, role);
    } else if (Is<G_ExprS>(&node)) {
      const Node* expression = Sub(&node, 0);
      const Node* operand = SoleOperand(expression);
      if (Is<G_LVal>(operand) && !EndsInCall(*operand)) {
        Push(operand, ChainRole::kStatement);
      } else {
        Push(expression, ChainRole::kRead);
      }
    } else if (Is<G_Expr>(&node)) {
      Push(Sub(&node, 1), ChainRole::kRead);
      const Node* assignment = Sub(&node, 0);
      if (!Empty(assignment)) Push(Sub(assignment, 0), ChainRole::kTarget);
    } else if (Is<G_Forin>(&node)) {
      Push(Sub(&node, 6), ChainRole::kRead);
      Push(Sub(&node, 4), ChainRole::kRead);
      Push(Sub(&node, 2), ChainRole::kTarget);
    } else if (Is<G_NewObj>(&node)) {
      NewObject(node);
    } else if (Is<G_IsEx>(&node)) {
      // What follows "is" is a class's dotted name.
      Push(Sub(&node, 0), ChainRole::kRead);
    } else if (Is<G_Const>(&node)) {
      const grammar::TLexElem* token = TokenOf(&node, 0);
      if (token && token->Text().starts_with('"')) {
        std::string text = DecodeStringToken(std::string(token->Text()));
        if (IsGlobalName(text))
          Record(NameUse(UseKind::kGlobalString, false, text, token->StartPos));
      }
    } else if (!Is<G_ResourceVal>(&node)) {
      PushChildren(node);
    }
  }

  static bool EndsInCall(const Node& chain) {
    const Node* rest = Sub(&chain, 1);
    const Node* last = Empty(rest) ? Sub(&chain, 0) : Sub(rest, rest->Count() - 1);
    return !Empty(Sub(last, 1));
  }

  void NewObject(const Node& node) {
    const Node* dotted = Sub(&node, 1);
    std::string name = TextOf(dotted, 0);
    const Node* rest = Sub(dotted, 1);
    for (size_t i = 0; rest && i < rest->Count(); ++i)
      name += TextOf(rest, i);
    const Node* arguments = Sub(&node, 3);
    const grammar::TLexElem* first = TokenOf(dotted, 0);
    NameUse use(UseKind::kNew, false, name, first ? first->StartPos : 0);
    SetFile(use, FirstStringArgument(arguments));
    Record(std::move(use));
    Push(arguments, ChainRole::kRead);
  }

  enum class State { kStart, kValue, kAfterThis, kAfterSuper };

  // A chain "a.b(1).c" element by element, each acting by what the one before it left.
  void Chain(const Node& chain, ChainRole role) {
    std::vector<const Node*> elements{Sub(&chain, 0)};
    const Node* rest = Sub(&chain, 1);
    for (size_t i = 1; rest && i < rest->Count(); i += 2)
      elements.push_back(Sub(rest, i));
    // The arguments go on the stack after the whole chain is read, so they come out first in
    // source order.
    std::vector<const Node*> arguments;
    State state = State::kStart;
    for (size_t k = 0; k < elements.size(); ++k) {
      const Node* element = elements[k];
      const grammar::TLexElem* token = TokenOf(element, 0);
      if (!token) return;
      const std::string name(token->Text());
      const Node* call = Sub(element, 1);
      if (!Empty(call)) {
        if (state != State::kAfterSuper && name != "super") {
          NameUse use(state == State::kValue ? UseKind::kCallOfValue : UseKind::kCall, false, name,
                      token->StartPos);
          SetFile(use, FirstStringArgument(Sub(call, 1)));
          Record(std::move(use));
        }
        arguments.push_back(Sub(call, 1));
        state = State::kValue;
        continue;
      }
      const bool last = k + 1 == elements.size();
      const bool assigned = last && role == ChainRole::kTarget;
      if (last && role == ChainRole::kStatement) {
        Record(NameUse(UseKind::kNameStatement, false, name, token->StartPos));
        break;
      }
      state = Name(state, name, assigned, token->StartPos);
    }
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
      Push(*it, ChainRole::kRead);
  }

  // A name without arguments in the state `state`; the state it leaves.
  State Name(State state, const std::string& name, bool assigned, size_t position) {
    switch (state) {
      case State::kStart: {
        if (name == "super") return State::kAfterSuper;
        const std::string folded = vm::FoldName(name);
        if (scope_ && scope_->locals.count(folded)) {
          NameUse use(UseKind::kLocal, assigned, name, position);
          use.function = scope_->function;
          Record(std::move(use));
          return State::kValue;
        }
        // An argument always has a value, null when the caller left it out.
        if (scope_ && scope_->arguments.count(folded)) return State::kValue;
        if (name == "this") return State::kAfterThis;
        Record(NameUse(name.starts_with('$') ? UseKind::kGlobal : UseKind::kMember, assigned, name,
                       position));
        return State::kValue;
      }
      case State::kAfterThis:
        Record(NameUse(UseKind::kMember, assigned, name, position));
        return State::kValue;
      case State::kAfterSuper:
        return State::kValue;
      case State::kValue:
        Record(NameUse(UseKind::kMemberOfValue, assigned, name, position));
        return State::kValue;
    }
    return State::kValue;
  }

  void Record(NameUse use) { walk_.uses.push_back(std::move(use)); }

  SourceWalk& walk_;
  const Scope* scope_ = nullptr;
  std::vector<std::pair<const Node*, ChainRole>> stack_;
};

SourceWalk WalkSource(const Node& tree) {
  SourceWalk walk;
  if (Is<G_Program>(&tree)) Walker(walk).Program(tree);
  return walk;
}

ClassNames NamesOf(const SourceWalk& walk) {
  ClassNames names;
  names.parent = walk.parent;
  for (const std::string& method : walk.methods)
    names.methods.insert(vm::FoldName(method));
  for (const NameUse& use : walk.uses) {
    if (use.kind == UseKind::kGlobalString) {
      names.globals_assigned.insert(vm::FoldName(use.name));
      continue;
    }
    if (!use.assigned) continue;
    if (use.kind == UseKind::kMember) names.members_assigned.insert(vm::FoldName(use.name));
    if (use.kind == UseKind::kMemberOfValue) {
      names.assigned_after_value.insert(vm::FoldName(use.name));
    }
    if (use.kind == UseKind::kGlobal) names.globals_assigned.insert(vm::FoldName(use.name));
  }
  return names;
}

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

class Linter {
 public:
  Linter(const SourceWalk& walk, LintWorld& world)
      : walk_(walk), names_(NamesOf(walk)), world_(world) {
    for (const NameUse& use : walk.uses) {
      if (use.kind == UseKind::kLocal && use.assigned)
        assigned_locals_.emplace(use.function, vm::FoldName(use.name));
    }
  }

  std::vector<LintFinding> Run() {
    for (const NameUse& use : walk_.uses) {
      Check(use);
      if (use.has_file) CheckFile(use);
    }
    std::stable_sort(
        findings_.begin(), findings_.end(),
        [](const LintFinding& a, const LintFinding& b) { return a.position < b.position; });
    return std::move(findings_);
  }

 private:
  void Check(const NameUse& use) {
    const std::string folded = vm::FoldName(use.name);
    switch (use.kind) {
      case UseKind::kNameStatement:
        Add(LintKind::kNameStatement, use.position, use.name,
            "a statement that is only the name " + Quoted(use.name) + " does nothing" +
                (IsMethod(folded) ? "; did you mean " + use.name + "()?" : ""));
        break;
      case UseKind::kMember:
        if (use.assigned || names_.members_assigned.count(folded) || world_.IsClassName(folded) ||
            world_.MemberAssignedElsewhere(folded) || !reported_members_.insert(folded).second) {
          break;
        }
        Add(LintKind::kUnassignedMember, use.position, use.name,
            Quoted(use.name) + " is read but never given a value, so it is always null" +
                (IsMethod(folded) ? " (a method is called with parentheses)" : ""));
        break;
      case UseKind::kMemberOfValue:
        if (use.assigned || names_.members_assigned.count(folded) ||
            names_.assigned_after_value.count(folded) || world_.MemberAssignedAnywhere(folded) ||
            !reported_members_.insert(folded).second) {
          break;
        }
        Add(LintKind::kUnassignedMember, use.position, use.name,
            "member " + Quoted(use.name) +
                " is read but no class gives it a value, so it is always null");
        break;
      case UseKind::kLocal:
        if (use.assigned || assigned_locals_.count({use.function, folded}) ||
            !reported_locals_.emplace(use.function, folded).second) {
          break;
        }
        Add(LintKind::kUnassignedLocal, use.position, use.name,
            "local variable " + Quoted(use.name) +
                " is read but never given a value in this function, so it is always null");
        break;
      case UseKind::kGlobal:
        if (use.assigned || names_.globals_assigned.count(folded) ||
            world_.GlobalAssigned(folded) || !reported_globals_.insert(folded).second) {
          break;
        }
        Add(LintKind::kUnassignedGlobal, use.position, use.name,
            "global " + Quoted(use.name) +
                " is read but nothing gives it a value, so it is always null");
        break;
      case UseKind::kCallOfValue:
        if (IsMethod(folded) || !reported_methods_.insert(folded).second) break;
        Add(LintKind::kUndefinedMethod, use.position, use.name,
            "no class defines a method " + Quoted(use.name) + ": the call fails when it runs");
        break;
      case UseKind::kCall:
      case UseKind::kNew:
      case UseKind::kGlobalString:
        break;
    }
  }

  void CheckFile(const NameUse& use) {
    std::string callee = use.name;
    if (use.kind == UseKind::kNew) callee = callee.substr(callee.rfind('.') + 1);
    if (use.file.empty() || !world_.NamesMissingFile(vm::FoldName(callee), use.file)) return;
    Add(LintKind::kMissingFile, use.file_position, use.file,
        callee + " names the file \"" + use.file + "\", which does not exist");
  }

  bool IsMethod(const std::string& folded) {
    return names_.methods.count(folded) || world_.MethodDefined(folded);
  }

  void Add(LintKind kind, size_t position, const std::string& name, std::string message) {
    findings_.push_back({kind, position, name, std::move(message)});
  }

  const SourceWalk& walk_;
  const ClassNames names_;
  LintWorld& world_;
  std::set<std::pair<int, std::string>> assigned_locals_;
  NameSet reported_members_;
  NameSet reported_globals_;
  NameSet reported_methods_;
  std::set<std::pair<int, std::string>> reported_locals_;
  std::vector<LintFinding> findings_;
};

}  // namespace

ClassNames CollectClassNames(const grammar::TResultList& tree) {
  return NamesOf(WalkSource(tree));
}

std::vector<LintFinding> LintClassSource(const grammar::TResultList& tree, LintWorld& world) {
  return Linter(WalkSource(tree), world).Run();
}

}  // namespace pelka::compiler
