// The code verifier, which stands between code from class files and the interpreter: any block of
// words is accepted or refused with the damaged-code error, never a crash or a read outside the
// block. The first byte of the input chooses the locals of the frame, the rest are the words
// (little-endian), ended by Op_Halt as every block is.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "vm/code_verifier.h"
#include "vm/machine.h"
#include "vm/opcodes.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t locals = data[0] % (vm::kMaxLocals + 2);
  vm::TCompiledInfo info;
  for (size_t at = 1; at + 4 <= size; at += 4) {
    uint32_t word;
    std::memcpy(&word, data + at, 4);
    info.code.push_back(word);
  }
  // The last byte decides whether the block ends with Op_Halt, as compiled blocks do, or is left
  // to run off its end.
  if (size % 2 == 0) info.code.push_back(vm::Op_Halt);
  static fuzz::NullConsole console;
  static vm::Machine machine(&console);
  try {
    vm::VerifyCode(machine, info, locals > vm::kMaxLocals ? 0 : locals);
  } catch (const platform::Error&) {
  }
  return 0;
}
