#pragma once
// What the compiler's fuzz targets share: a resource tree of classes, found by path or by their
// short name, with global values made on first mention as the player makes them, and a compile
// environment over it whose grammar is built once for the whole run.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "compiler/compile_class.h"
#include "compiler/front_end.h"
#include "grammar/yup.h"
#include "vm/machine.h"
#include "vm/names.h"
#include "vm/owned_record.h"
#include "vm/rtti.h"

namespace pelka::fuzz {

class ClassTree : public compiler::ResourceLookup {
 public:
  explicit ClassTree(vm::Machine& machine) : machine_(machine) {}

  // `type` at `path` ("classes.lang.Object"), also found by its last name ("Object").
  void Add(const std::string& path, vm::TRTTI& type) {
    classes_[vm::FoldName(path)] = {&type, path};
    classes_[vm::FoldName(path.substr(path.rfind('.') + 1))] = {&type, path};
  }

  compiler::TResolved Find(const std::string& path) override {
    const std::string key = vm::FoldName(path);
    compiler::TResolved resolved;
    if (const auto found = classes_.find(key); found != classes_.end()) {
      resolved.found = true;
      resolved.type = found->second.first;
      resolved.class_path = found->second.second;
      resolved.has_cell = true;
      resolved.cell = found->second.first->class_value().offset();
      resolved.kind_name = "TRTTI";
      return resolved;
    }
    if (path.empty() || path.front() != '$' || path.find('.') != std::string::npos) return {};
    auto& global = globals_[key];
    if (!global) global = std::make_unique<vm::OwnedRecord>(machine_);
    resolved.found = true;
    resolved.has_cell = true;
    resolved.cell = global->offset();
    resolved.kind_name = "TGlobalValue";
    return resolved;
  }

 private:
  vm::Machine& machine_;
  std::map<std::string, std::pair<vm::TRTTI*, std::string>> classes_;
  std::map<std::string, std::unique_ptr<vm::OwnedRecord>> globals_;
};

// Compiles against the tree; a class's path is `prefix` + its name.
class ClassTreeEnvironment : public compiler::CompileEnvironment {
 public:
  ClassTreeEnvironment(ClassTree& tree, platform::Console& console, std::string prefix)
      : tree_(tree), console_(console), prefix_(std::move(prefix)) {}
  grammar::TYup& Grammar() override {
    static std::unique_ptr<grammar::TYup> yup = compiler::MakeLanguageGrammar();
    return *yup;
  }
  platform::Console& Console() override { return console_; }
  compiler::ResourceLookup& ResourceRoot() override { return tree_; }
  std::string ClassPath(const vm::TRTTI& type) override { return prefix_ + type.name(); }

 private:
  ClassTree& tree_;
  platform::Console& console_;
  std::string prefix_;
};

}  // namespace pelka::fuzz
