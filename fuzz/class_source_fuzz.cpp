// Class sources, which come from game folders: any bytes lex, parse and compile into a class or a
// reported error, never a crash, a hang or a deep native stack; and every code block the compiler
// makes passes the code verifier, as it must before it first runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "class_tree.h"
#include "fuzz_support.h"
#include "vm/code_verifier.h"
#include "vm/function.h"

using namespace pelka;

namespace {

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
    fuzz::ClassTree tree(machine);
    tree.Add("classes.lang.Object", object);
    fuzz::ClassTreeEnvironment environment(tree, console, "usr.");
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
