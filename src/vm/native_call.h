#pragma once
// What a native sees of its call: the result record, which holds the receiver on entry, and
// argument i (from 1) i records below it.
#include <cstdint>

#include "vm/machine.h"
#include "vm/process.h"
#include "vm/value.h"

namespace pelka::vm {

inline const TValueRec& NativeArg(const TValueRec* result, int32_t i) {
  return result[-i];
}

// Natives that may run other scripts before they answer (an instantiation can run a destructor)
// leave the result alone when those scripts killed the calling process: its stack has been
// released and must not take a new reference.
inline bool CallerReleased(const Machine& machine) {
  return machine.CurrentProcess && machine.CurrentProcess->released;
}

}  // namespace pelka::vm
