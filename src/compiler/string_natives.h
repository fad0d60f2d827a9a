#pragma once
// The natives of classes.lang.String: a string object's member "_body" holds a host string body
// with the bytes (CP932). The natives that make text return new string objects without running
// a constructor.
#include "vm/native_table.h"

namespace pelka::vm {
class Machine;
}

namespace pelka::compiler {

vm::NativeTable StringNatives(vm::Machine& machine);

}  // namespace pelka::compiler
