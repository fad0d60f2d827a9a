#include "compiler/source_lint.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "compiler/constants.h"
#include "compiler/context.h"
#include "compiler/messages.h"
#include "compiler/syntax_items.h"
#include "compiler/syntax_nodes.h"
#include "vm/names.h"

namespace pelka::compiler {
namespace {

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

// "$" followed by letters, digits, "_" and double-byte characters, as a global's name is.
bool IsGlobalName(const std::string& text) {
  if (text.size() < 2 || text[0] != '$') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) {
    const auto byte = static_cast<uint8_t>(c);
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') ||
           (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
  });
}

// The levels of an expression between Expr and MDEx: each holds its first operand at item 0 and
// what follows it (operators and operands, or "is" and a class) in the group at item 1.
bool IsOperatorLevel(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::G_RVal:
    case SyntaxKind::G_OrEx:
    case SyntaxKind::G_AndEx:
    case SyntaxKind::G_IsEx:
    case SyntaxKind::G_CompEx:
    case SyntaxKind::G_ASEx:
      return true;
    default:
      return false;
  }
}

// The one operand of an expression without operators ("x", "f()", "\"a\""), or none.
// Expr: [LVal ('= | '+= | '-=)] RVal, down the operator levels to MDEx: ['- | '!] Una
const Node* SoleOperand(const Node& expression) {
  if (KindOf(expression) != SyntaxKind::G_Expr || SubNode(expression, 0).Count() > 0)
    return nullptr;
  const Node* level = &SubNode(expression, 1);
  while (IsOperatorLevel(KindOf(*level))) {
    if (SubNode(*level, 1).Count() > 0) return nullptr;
    level = &SubNode(*level, 0);
  }
  if (KindOf(*level) != SyntaxKind::G_MDEx || SubNode(*level, 0).Count() > 0) return nullptr;
  return &SubNode(*level, 1);
}

// The string constant that the argument list begins with, if it does.
// ArgList: [Expr {', Expr}], Const: 'null | 'NUM | 'STRING
const Node* FirstStringArgument(const Node& arguments) {
  if (arguments.Count() == 0) return nullptr;
  const Node* operand = SoleOperand(SubNode(arguments, 0));
  if (!operand || KindOf(*operand) != SyntaxKind::G_Const) return nullptr;
  return TokenAt(*operand, 0).starts_with('"') ? operand : nullptr;
}

// A call's or a "new"'s first argument, when it is a string constant.
void SetFile(NameUse& use, const Node* string) {
  if (!string) return;
  use.has_file = true;
  use.file = DecodeStringToken(TokenAt(*string, 0));
  use.file_position = static_cast<size_t>(TokenPos(*string, 0));
}

// How a name chain is met: read, given a value, or standing alone as a statement.
enum class ChainRole { kRead, kTarget, kStatement };

// Reads the names of one source. The nodes that read or give names have a function each, named
// after the rule with the production above it, as the code generator's are; every other node is
// read item by item. Statements go through a stack instead of recursion.
class Walker {
 public:
  explicit Walker(SourceWalk& walk) : walk_(walk) {}

  // Program: Extends {FuncDecl | NativeDecl | Comment} {Sentence}
  void Program(const Node& node) {
    // Extends: ['extends ResourceVal ';]
    const Node& extends = SubNode(node, 0);
    if (extends.Count() > 0) walk_.parent = DottedName(SubNode(extends, 1));
    const Node& declarations = SubNode(node, 1);
    for (size_t i = 0; i < declarations.Count(); ++i) {
      const Node& declaration = SubNode(declarations, i);
      switch (KindOf(declaration)) {
        case SyntaxKind::G_FuncDecl:
          FuncDecl(declaration, static_cast<int>(i));
          break;
        case SyntaxKind::G_NativeDecl:
          NativeDecl(declaration);
          break;
        default:  // a comment
          break;
      }
    }
    scope_ = nullptr;
    Statements(SubNode(node, 2));
  }

 private:
  // FuncDecl: ('function | 'constructor | 'destructor) 'SYMBOL '( VArgList ') VarBlock
  void FuncDecl(const Node& node, int index) {
    walk_.methods.push_back(TokenAt(node, 1));
    Scope scope;
    scope.function = index;
    for (const std::string& name : DeclaredNames(SubNode(node, 3)))
      scope.arguments.insert(vm::FoldName(name));
    // VarBlock: '{ {VarDecl} {Sentence} '}
    const Node& body = SubNode(node, 5);
    const Node& variables = SubNode(body, 1);
    for (size_t i = 0; i < variables.Count(); ++i) {
      // VarDecl: 'var VArgList ';
      for (const std::string& name : DeclaredNames(SubNode(SubNode(variables, i), 1)))
        scope.locals.insert(vm::FoldName(name));
    }
    scope_ = &scope;
    Statements(SubNode(body, 2));
    scope_ = nullptr;
  }

  // NativeDecl: 'native 'SYMBOL ';
  void NativeDecl(const Node& node) { walk_.methods.push_back(TokenAt(node, 1)); }

  void Statements(const Node& group) {
    Push(group, ChainRole::kRead);
    while (!stack_.empty()) {
      const auto [node, role] = stack_.back();
      stack_.pop_back();
      Visit(*node, role);
    }
  }

  void Push(const Node& node, ChainRole role) { stack_.emplace_back(&node, role); }
  // Items last to first, so that they are visited in source order; tokens hold no names.
  void PushItems(const Node& node) {
    for (size_t i = node.Count(); i-- > 0;) {
      if (const Node* item = node.List(i)) Push(*item, ChainRole::kRead);
    }
  }

  void Visit(const Node& node, ChainRole role) {
    switch (KindOf(node)) {
      case SyntaxKind::G_ExprS:
        ExprS(node);
        break;
      case SyntaxKind::G_Expr:
        Expr(node);
        break;
      case SyntaxKind::G_Forin:
        Forin(node);
        break;
      case SyntaxKind::G_IsEx:
        IsEx(node);
        break;
      case SyntaxKind::G_NewObj:
        NewObj(node);
        break;
      case SyntaxKind::G_Const:
        Const(node);
        break;
      case SyntaxKind::G_LVal:
        LVal(node, role);
        break;
      case SyntaxKind::G_ResourceVal:
        // A class's dotted name: no name the lint follows.
        break;
      // Every other node holds its names in its items.
      case SyntaxKind::G_Program:
      case SyntaxKind::G_Extends:
      case SyntaxKind::G_Sentence:
      case SyntaxKind::G_RVal:
      case SyntaxKind::G_OrEx:
      case SyntaxKind::G_AndEx:
      case SyntaxKind::G_CompEx:
      case SyntaxKind::G_ASEx:
      case SyntaxKind::G_MDEx:
      case SyntaxKind::G_Una:
      case SyntaxKind::G_Par:
      case SyntaxKind::G_This:
      case SyntaxKind::G_LValE:
      case SyntaxKind::G_ArgList:
      case SyntaxKind::G_Block:
      case SyntaxKind::G_While:
      case SyntaxKind::G_If:
      case SyntaxKind::G_Return:
      case SyntaxKind::G_FuncDecl:
      case SyntaxKind::G_NativeDecl:
      case SyntaxKind::G_VArgList:
      case SyntaxKind::G_VarBlock:
      case SyntaxKind::G_VarDecl:
      case SyntaxKind::G_Err:
      case SyntaxKind::Comment:
        PushItems(node);
        break;
    }
  }

  // ExprS: Expr ';
  // A statement that is only a name chain not ending in a call is reported as such.
  void ExprS(const Node& node) {
    const Node& expression = SubNode(node, 0);
    const Node* operand = SoleOperand(expression);
    if (operand && KindOf(*operand) == SyntaxKind::G_LVal && !EndsInCall(*operand)) {
      Push(*operand, ChainRole::kStatement);
    } else {
      Push(expression, ChainRole::kRead);
    }
  }

  // Expr: [LVal ('= | '+= | '-=)] RVal
  void Expr(const Node& node) {
    Push(SubNode(node, 1), ChainRole::kRead);
    const Node& assignment = SubNode(node, 0);
    if (assignment.Count() > 0) Push(SubNode(assignment, 0), ChainRole::kTarget);
  }

  // Forin: 'for '( LVal 'in Expr ') Sentence
  void Forin(const Node& node) {
    const Node& target = SubNode(node, 2);
    const Node& list = SubNode(node, 4);
    const Node& body = SubNode(node, 6);
    Push(body, ChainRole::kRead);
    Push(list, ChainRole::kRead);
    Push(target, ChainRole::kTarget);
  }

  // IsEx: CompEx ['is ResourceVal]
  // What follows "is" is a class's dotted name.
  void IsEx(const Node& node) { Push(SubNode(node, 0), ChainRole::kRead); }

  // NewObj: 'new ResourceVal '( ArgList ')
  void NewObj(const Node& node) {
    const Node& class_name = SubNode(node, 1);
    const Node& arguments = SubNode(node, 3);
    NameUse use(UseKind::kNew, false, DottedName(class_name),
                static_cast<size_t>(TokenPos(class_name, 0)));
    SetFile(use, FirstStringArgument(arguments));
    Record(std::move(use));
    Push(arguments, ChainRole::kRead);
  }

  // Const: 'null | 'NUM | 'STRING
  // A string that is a global's name names the global, as setGlobal and evaluated texts take it.
  void Const(const Node& node) {
    const std::string token = TokenAt(node, 0);
    if (!token.starts_with('"')) return;
    std::string text = DecodeStringToken(token);
    if (IsGlobalName(text)) {
      Record(NameUse(UseKind::kGlobalString, false, std::move(text),
                     static_cast<size_t>(TokenPos(node, 0))));
    }
  }

  // LVal: LValE {'. LValE}
  static bool EndsInCall(const Node& chain) {
    const Node& rest = SubNode(chain, 1);
    const Node& last = rest.Count() == 0 ? SubNode(chain, 0) : SubNode(rest, rest.Count() - 1);
    return SubNode(last, 1).Count() > 0;
  }

  // LVal: LValE {'. LValE}
  // A chain "a.b(1).c" element by element, each acting by what the one before it left.
  void LVal(const Node& node, ChainRole role) {
    std::vector<const Node*> elements{&SubNode(node, 0)};
    const Node& rest = SubNode(node, 1);
    for (size_t i = 1; i < rest.Count(); i += 2)
      elements.push_back(&SubNode(rest, i));
    // The arguments go on the stack after the whole chain is read, so they come out first in
    // source order.
    std::vector<const Node*> arguments;
    ChainState state = ChainState::kStart;
    for (size_t k = 0; k < elements.size(); ++k) {
      // LValE: ('SYMBOL | 'constructor) ['( ArgList ')]
      const Node& element = *elements[k];
      const std::string name = TokenAt(element, 0);
      const auto position = static_cast<size_t>(TokenPos(element, 0));
      const Node& call = SubNode(element, 1);
      if (call.Count() > 0) {
        const Node& call_arguments = SubNode(call, 1);
        if (state != ChainState::kAfterSuper && name != "super") {
          NameUse use(state == ChainState::kValue ? UseKind::kCallOfValue : UseKind::kCall, false,
                      name, position);
          SetFile(use, FirstStringArgument(call_arguments));
          Record(std::move(use));
        }
        arguments.push_back(&call_arguments);
        state = ChainState::kValue;
        continue;
      }
      const bool last = k + 1 == elements.size();
      const bool assigned = last && role == ChainRole::kTarget;
      if (last && role == ChainRole::kStatement) {
        Record(NameUse(UseKind::kNameStatement, false, name, position));
        break;
      }
      state = Name(state, name, assigned, position);
    }
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
      Push(**it, ChainRole::kRead);
  }

  // A name without arguments in the state `state`; the state it leaves.
  ChainState Name(ChainState state, const std::string& name, bool assigned, size_t position) {
    switch (state) {
      case ChainState::kStart: {
        if (name == "super") return ChainState::kAfterSuper;
        const std::string folded = vm::FoldName(name);
        if (scope_ && scope_->locals.count(folded)) {
          NameUse use(UseKind::kLocal, assigned, name, position);
          use.function = scope_->function;
          Record(std::move(use));
          return ChainState::kValue;
        }
        // An argument always has a value, null when the caller left it out.
        if (scope_ && scope_->arguments.count(folded)) return ChainState::kValue;
        if (name == "this") return ChainState::kAfterThis;
        Record(NameUse(name.starts_with('$') ? UseKind::kGlobal : UseKind::kMember, assigned, name,
                       position));
        return ChainState::kValue;
      }
      case ChainState::kAfterThis:
        Record(NameUse(UseKind::kMember, assigned, name, position));
        return ChainState::kValue;
      case ChainState::kAfterSuper:
        return ChainState::kValue;
      case ChainState::kValue:
        Record(NameUse(UseKind::kMemberOfValue, assigned, name, position));
        return ChainState::kValue;
    }
    return ChainState::kValue;
  }

  void Record(NameUse use) { walk_.uses.push_back(std::move(use)); }

  SourceWalk& walk_;
  const Scope* scope_ = nullptr;
  std::vector<std::pair<const Node*, ChainRole>> stack_;
};

SourceWalk WalkSource(const Node& tree) {
  SourceWalk walk;
  if (KindOf(tree) == SyntaxKind::G_Program) Walker(walk).Program(tree);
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
            MsgNameStatement(use.name, IsMethod(folded)));
        break;
      case UseKind::kMember:
        if (use.assigned || names_.members_assigned.count(folded) || world_.IsClassName(folded) ||
            world_.MemberAssignedElsewhere(folded) || !reported_members_.insert(folded).second) {
          break;
        }
        Add(LintKind::kUnassignedMember, use.position, use.name,
            MsgUnassignedMember(use.name, IsMethod(folded)));
        break;
      case UseKind::kMemberOfValue:
        if (use.assigned || names_.members_assigned.count(folded) ||
            names_.assigned_after_value.count(folded) || world_.MemberAssignedAnywhere(folded) ||
            !reported_members_.insert(folded).second) {
          break;
        }
        Add(LintKind::kUnassignedMember, use.position, use.name,
            MsgUnassignedMemberOfValue(use.name));
        break;
      case UseKind::kLocal:
        if (use.assigned || assigned_locals_.count({use.function, folded}) ||
            !reported_locals_.emplace(use.function, folded).second) {
          break;
        }
        Add(LintKind::kUnassignedLocal, use.position, use.name, MsgUnassignedLocal(use.name));
        break;
      case UseKind::kGlobal:
        if (use.assigned || names_.globals_assigned.count(folded) ||
            world_.GlobalAssigned(folded) || !reported_globals_.insert(folded).second) {
          break;
        }
        Add(LintKind::kUnassignedGlobal, use.position, use.name, MsgUnassignedGlobal(use.name));
        break;
      case UseKind::kCallOfValue:
        if (IsMethod(folded) || !reported_methods_.insert(folded).second) break;
        Add(LintKind::kUndefinedMethod, use.position, use.name, MsgUndefinedMethod(use.name));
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
    if (use.file.empty()) return;
    const std::string folded = vm::FoldName(callee);
    if (world_.NamesSongText(folded, use.file)) {
      Add(LintKind::kSongText, use.file_position, use.file, MsgSongText(callee, use.file));
    } else if (world_.NamesMissingFile(folded, use.file)) {
      Add(LintKind::kMissingFile, use.file_position, use.file, MsgMissingFile(callee, use.file));
    }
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
