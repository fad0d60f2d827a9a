// Class sources, which come from game folders: any bytes lex, parse and compile into a class or a
// reported error, never a crash, a hang or a deep native stack; and every code block the compiler
// makes passes the code verifier, as it must before it first runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "compiler/compile_class.h"
#include "compiler/front_end.h"
#include "fuzz_support.h"
#include "grammar/yup.h"
#include "vm/code_verifier.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/names.h"
#include "vm/owned_record.h"
#include "vm/rtti.h"

using namespace pelka;

namespace {

// The grammar component is slow to build: one for the whole run.
grammar::TYup& Language() {
  static std::unique_ptr<grammar::TYup> yup = compiler::MakeLanguageGrammar();
  return *yup;
}

// A tree holding classes.lang.Object and global values made on first mention, as the player's.
class Tree : public compiler::ResourceLookup {
 public:
  Tree(vm::Machine& machine, vm::TRTTI& object) : machine_(machine), object_(object) {}
  compiler::TResolved Find(const std::string& path) override {
    const std::string key = vm::FoldName(path);
    compiler::TResolved resolved;
    if (key == vm::FoldName("classes.lang.Object") || key == vm::FoldName("Object")) {
      resolved.found = true;
      resolved.type = &object_;
      resolved.class_path = "classes.lang.Object";
      resolved.has_cell = true;
      resolved.cell = object_.class_value().offset();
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
  vm::TRTTI& object_;
  std::map<std::string, std::unique_ptr<vm::OwnedRecord>> globals_;
};

class Environment : public compiler::CompileEnvironment {
 public:
  Environment(Tree& tree, platform::Console& console) : tree_(tree), console_(console) {}
  grammar::TYup& Grammar() override { return Language(); }
  platform::Console& Console() override { return console_; }
  compiler::ResourceLookup& ResourceRoot() override { return tree_; }
  std::string ClassPath(const vm::TRTTI& type) override { return "usr." + type.name(); }

 private:
  Tree& tree_;
  platform::Console& console_;
};

// The check the code meets before it runs: a class's main body with no locals, a function with
// its own (a function with more locals than a frame holds is refused before the check).
void Verify(const vm::Machine& machine, const vm::TCompiledInfo* info, size_t locals) {
  if (!info || locals > static_cast<size_t>(vm::kMaxLocals)) return;
  vm::TCompiledInfo copy = *info;
  try {
    vm::VerifyCode(machine, copy, static_cast<int32_t>(locals));
  } catch (const platform::Error& error) {
    std::fprintf(stderr, "compiled code refused: %s\n", error.message().c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  fuzz::NullConsole console;
  vm::Machine machine(&console);
  {
    vm::TRTTI object(machine, "Object", "");
    object.set_compiled(true);
    Tree tree(machine, object);
    Environment environment(tree, console);
    vm::TRTTI type(machine, "Fuzzed", "fuzzed.c");
    type.set_superclass(&object);
    type.InheritMethods();
    type.InheritMembers();
    bool failed = true;
    try {
      failed =
          compiler::CompileClass(type, std::string(fuzz::Bytes(data, size)), true, environment);
    } catch (const platform::Error&) {
    }
    if (!failed && type.compiled()) {
      Verify(machine, type.class_code(), 0);
      for (const vm::TFunction* function : type.methods()) {
        if (!function || function->is_native()) continue;
        const auto* normal = static_cast<const vm::TNormalFunction*>(function);
        Verify(machine, normal->code(), normal->local_names.size());
      }
    }
  }
  return 0;
}
