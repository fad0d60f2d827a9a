// Compiled class files, which the player reads from its cache folder: any bytes are refused as a
// damaged file, left as stale, or load a class whose every code block has linked operands and
// passes the code verifier; never a crash. The stamp is taken from the input itself, so that the
// fuzzer reaches past the stamp check. The tree holds a compiled parent class to link against.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "class_tree.h"
#include "compiler/class_file.h"
#include "fuzz_support.h"
#include "vm/function.h"

using namespace pelka;

namespace {

// The parent the seeds extend: natives, members, functions and a constructor to link to.
constexpr const char* kParent =
    "native n; native m;\n"
    "constructor P() { a = 1; }\n"
    "function f(x) { return x + a; }\n"
    "a = 0; b = 0;\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string_view bytes = fuzz::Bytes(data, size);
  fuzz::NullConsole console;
  vm::Machine machine(&console);
  {
    fuzz::ClassTree tree(machine);
    fuzz::ClassTreeEnvironment environment(tree, console, "t.");
    vm::TRTTI parent(machine, "P", "");
    tree.Add("t.P", parent);
    if (compiler::CompileClass(parent, kParent, true, environment)) std::abort();
    vm::TRTTI type(machine, "C", "\\g\\C.pelka");
    tree.Add("t.C", type);
    platform::Digest stamp{};
    for (size_t i = 0; i < stamp.size() && 4 + i < size; ++i)
      stamp[i] = data[4 + i];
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
