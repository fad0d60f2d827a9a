#pragma once
// The natives of classes.lang.Object that reach the resource tree: initialising a resource and
// handing a resource's script object to a script, both by the resource's name.
#include "vm/native_table.h"

namespace pelka::resource {

class ResourceWorld;

// _n_initResource and _n_getResource, in the boot's order.
vm::NativeTable ObjectResourceNatives(ResourceWorld& world);

}  // namespace pelka::resource
