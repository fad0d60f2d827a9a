#pragma once
// The natives of classes.lang.Array: the cells of an array, kept in the host list that the
// array's member "_x" holds and that the kernel passes as the first argument.
#include "vm/native_table.h"

namespace pelka::vm {

class Machine;

NativeTable ArrayNatives(Machine& machine);

}  // namespace pelka::vm
