// Compiled class files, which the player reads from its cache folder: any bytes are refused as a
// damaged file, left as stale, or load a class whose every code block has linked operands and
// passes the code verifier; never a crash. The stamp is taken from the input itself, so that the
// fuzzer reaches past the stamp check. The tree holds a compiled parent class to link against.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "compiler/class_file.h"
#include "compiler/compile_class.h"
#include "compiler/front_end.h"
#include "fuzz_support.h"
#include "grammar/yup.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/names.h"
#include "vm/owned_record.h"
#include "vm/rtti.h"

using namespace pelka;

namespace {

// The parent the seeds extend: natives, members, functions and a constructor to link to.
constexpr const char* kParent =
    "native n; native m;\n"
    "constructor P() { a = 1; }\n"
    "function f(x) { return x + a; }\n"
    "a = 0; b = 0;\n";

// Classes by path and global values made on first mention.
class Tree : public compiler::ResourceLookup {
 public:
  explicit Tree(vm::Machine& machine) : machine_(machine) {}
  void Add(const std::string& path, vm::TRTTI& type) {
    classes_[vm::FoldName(path)] = {&type, path};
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

class Environment : public compiler::CompileEnvironment {
 public:
  Environment(Tree& tree, platform::Console& console) : tree_(tree), console_(console) {}
  grammar::TYup& Grammar() override {
    static std::unique_ptr<grammar::TYup> yup = compiler::MakeLanguageGrammar();
    return *yup;
  }
  platform::Console& Console() override { return console_; }
  compiler::ResourceLookup& ResourceRoot() override { return tree_; }
  std::string ClassPath(const vm::TRTTI& type) override { return "t." + type.name(); }

 private:
  Tree& tree_;
  platform::Console& console_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string_view bytes = fuzz::Bytes(data, size);
  fuzz::NullConsole console;
  vm::Machine machine(&console);
  {
    Tree tree(machine);
    Environment environment(tree, console);
    vm::TRTTI parent(machine, "P", "");
    tree.Add("t.P", parent);
    if (compiler::CompileClass(parent, kParent, true, environment)) std::abort();
    vm::TRTTI type(machine, "C", "\\g\\C.pelka");
    tree.Add("t.C", type);
    uint32_t stamp = 0;
    for (size_t i = 0; i < 4 && 4 + i < size; ++i)
      stamp |= uint32_t{data[4 + i]} << (8 * i);
    bool loaded = false;
    try {
      loaded = compiler::ReadClassFile(bytes, type, stamp, tree);
    } catch (const platform::Error&) {
    }
    if (loaded) {
      for (vm::TFunction* function : type.methods()) {
        if (function->is_native() || function->owner() != &type) continue;
        try {
          static_cast<vm::TNormalFunction*>(function)->Prepare();
        } catch (const platform::Error& error) {
          std::fprintf(stderr, "loaded code refused: %s\n", error.message().c_str());
          std::abort();
        }
      }
    }
    type.Reset();
  }
  return 0;
}
