/*
 * Names an opcode by its table entry, or returns an invalid-code text.
 */
#include "vm/opcodes.h"

namespace pelka::vm {

const char* OpName(uint32_t code) {
  const OpInfo* info = FindOp(code);
  return info ? info->name : "Invalid Code";
}

}  // namespace pelka::vm
