#pragma once
// The natives of classes.lang.Object that need only the machine: the console, the current
// process, global values, classes by name, object identifiers and counts, marking, and the
// debugger's break. getkey (key hold counters) and the natives of resources and generators are
// bound from elsewhere.
#include "vm/native_table.h"

namespace pelka::vm {

class Machine;

// print, pset, suspend, currentProcess, getGlobal, setGlobal, _getClassName, _newInstance,
// _n_clearAllValues, TObject, native_is, native_gc_mark, _n_refcount, _n_objhandle, breakExec,
// currentFunc, setMapPat, in the boot's order.
NativeTable ObjectNatives(Machine& machine);
// _inspect and _dynamicInspect, which the boot binds after the resource natives.
NativeTable InspectNatives(Machine& machine);

}  // namespace pelka::vm
