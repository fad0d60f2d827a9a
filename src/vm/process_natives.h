#pragma once
// The natives of classes.lang.Process, over which the kernel builds its scheduler: creating a
// process on an object, running it one request at a time, suspending, killing and freeing it,
// and marking its stack for the collector.
#include "vm/native_table.h"

namespace pelka::vm {

class Machine;

NativeTable ProcessNatives(Machine& machine);

}  // namespace pelka::vm
