#pragma once
// What the whole program says about names, for the lint of each class of a game: the names of
// every class of the kernel and of the game (what each assigns and declares, and which classes it
// descends from), what the game's resources give values to (generators' objects and fields,
// global values, character patterns) and what the player itself gives values to.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/source_lint.h"

namespace pelka::platform {
class FileSystem;
}

namespace pelka::app {

class ProgramNames {
 public:
  // A class of the source file `source` (an inside path), whose parents have the sources
  // `ancestors`, nearest first. A source added again keeps its first names.
  void AddClass(const std::string& source, const std::vector<std::string>& ancestors,
                compiler::ClassNames names);
  // A short name that the resource tree binds to a class.
  void AddClassName(const std::string& name) { class_names_.insert(Fold(name)); }
  // A field that a generator sets in its object.
  void AddField(const std::string& name) { fields_.insert(Fold(name)); }
  // A global that a resource gives a value: a generator's object, a global value, the first
  // number of a character pattern.
  void AddGlobal(const std::string& name) { globals_.insert(Fold(name)); }

  // The lint's view of the world for the class of `source`; a string that the kernel's calls take
  // as a file name is looked for in `folder` (the folder of its page, where the player takes it).
  std::unique_ptr<compiler::LintWorld> WorldOf(const std::string& source, std::string folder,
                                               const platform::FileSystem& files) const;

 private:
  class ClassWorld;
  struct ClassInfo {
    std::unordered_set<std::string> ancestors;  // keys of the parents' sources
  };

  static std::string Fold(const std::string& name);
  static std::string KeyOf(const std::string& source);
  // Whether the class `key` or one related to it by descent (either way) assigns the member.
  bool AssignedInLine(const std::string& key, const std::string& member) const;

  std::unordered_map<std::string, ClassInfo> classes_;
  // Each member name with the keys of the classes that give it a value as their own.
  std::unordered_map<std::string, std::vector<std::string>> assigners_;
  compiler::NameSet assigned_after_value_;
  compiler::NameSet methods_;
  compiler::NameSet class_names_;
  compiler::NameSet fields_;
  compiler::NameSet globals_;
};

}  // namespace pelka::app
