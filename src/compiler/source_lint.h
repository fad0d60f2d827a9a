#pragma once
// Likely mistakes in a class source that the language accepts, for `pelka --check`. The lint reads
// the parsed tree of one source and reports, each at a byte position of the source text:
//  - a statement that is only a name ("update;"): it reads the name and does nothing with it;
//  - a name that is read but given a value nowhere: a misspelt member, local or global reads as
//    null;
//  - a method called on a value ("o.foo()") that no class defines: the call fails when it runs
//    (a bare call of an undefined method is already a compile error);
//  - a string that a call takes as a file name, when that file is not there.
// What lies beyond the source (other classes, the resources, the runtime) comes from a LintWorld.
// The tree is walked without recursion and names go through hash sets, so the work grows with the
// size of the source however deep its nesting or many its names.
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "grammar/result_list.h"

namespace pelka::compiler {

// Names folded as the language compares them (vm::FoldName).
using NameSet = std::unordered_set<std::string>;

// What a class source says about names, as the lint of other classes needs it.
struct ClassNames {
  std::string parent;  // the dotted name after "extends"; empty without one
  NameSet methods;     // the functions, constructors, destructors and natives it declares
  // Its own members that it gives a value: "x = 1", "this.x += 1", "for (x in list)".
  NameSet members_assigned;
  // Members it gives a value in another object: "o.x = 1".
  NameSet assigned_after_value;
  // Globals it gives a value ("$g = 1"), and every "$g" written as a string: setGlobal and
  // evaluated texts name globals so.
  NameSet globals_assigned;
};

ClassNames CollectClassNames(const grammar::TResultList& tree);

// What the lint asks about the world around a source. Names come folded.
class LintWorld {
 public:
  virtual ~LintWorld() = default;
  // A bare name without "$" that the resource tree binds to a class ("Sprite").
  virtual bool IsClassName(const std::string& name) = 0;
  // A member of the linted class that gets a value outside its source: in a class it descends
  // from or one that descends from it, in another object ("o.x = 1"), from a resource (a
  // generator's field) or from the runtime.
  virtual bool MemberAssignedElsewhere(const std::string& name) = 0;
  // Some class, resource or the runtime gives a member of this name a value in some object.
  virtual bool MemberAssignedAnywhere(const std::string& name) = 0;
  // Some class, resource or the runtime gives the global a value.
  virtual bool GlobalAssigned(const std::string& name) = 0;
  // Some class defines a method of this name.
  virtual bool MethodDefined(const std::string& name) = 0;
  // A call of the method `callee` (or, after "new", of the class's constructor) whose first
  // argument is the string `file` names a file that is not there.
  virtual bool NamesMissingFile(const std::string& callee, const std::string& file) = 0;
  // A call of `callee` whose first argument is the string `file` names a song's text where the
  // call plays its compiled music file.
  virtual bool NamesSongText(const std::string& callee, const std::string& file) = 0;
};

enum class LintKind {
  kNameStatement,
  kUnassignedMember,
  kUnassignedLocal,
  kUnassignedGlobal,
  kUndefinedMethod,
  kMissingFile,
  kSongText,
};

struct LintFinding {
  LintKind kind;
  size_t position = 0;  // byte offset in the source text
  std::string name;     // as written; the file's text for kMissingFile
  std::string message;  // CP932
};

// The findings of a class source, in source order. A name read but never given a value is
// reported at its first reading only (a local once in each function), and so is a method that no
// class defines.
std::vector<LintFinding> LintClassSource(const grammar::TResultList& tree, LintWorld& world);

}  // namespace pelka::compiler
