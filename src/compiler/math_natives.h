#pragma once
// The math natives bound on classes.lang.Object, so that every object has them: rnd, sin, cos,
// angle, dist, trunc, floor and valueOf.
#include "compiler/random.h"
#include "vm/native_table.h"

namespace pelka::vm {
class Machine;
}

namespace pelka::compiler {

// rnd draws from `random` (the system's generator unless a test passes its own), which must
// outlive the table.
vm::NativeTable MathNatives(vm::Machine& machine, RandomGenerator& random = ScriptRandom());

}  // namespace pelka::compiler
