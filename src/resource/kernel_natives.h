#pragma once
// Start-up's "Setting Native Interfaces..": the natives of the kernel's core classes are bound by
// class name and native name, and the machine learns the kernel classes it works with (strings,
// and arrays with the member that holds their cells).
#include <string>

#include "vm/native_table.h"

namespace pelka::vm {
class Machine;
}

namespace pelka::resource {

class ResourceWorld;

// Binds the native `name` of the class at `class_name` (a dotted path or a short class name).
// A class the tree lacks raises the path followed by "が見つかりません"; a native the class does
// not declare is shown in a message box and the binding goes on.
void BindNativeByClassName(ResourceWorld& world, const std::string& class_name,
                           const std::string& name, vm::HostFunction body);
// Binds every entry of `table`, in order.
void BindNativeTable(ResourceWorld& world, const vm::NativeTable& table);

// Binds the natives of classes.lang.Array, Object, String and Process in the boot's order, and
// between the Array and the Object natives gives the machine classes.lang.Array with the index
// of its member "_x" (and classes.lang.String). The kernel must be compiled. getkey,
// _n_setGenAttr and Char's _changeAttr belong to the key and generator natives.
void BindKernelNatives(vm::Machine& machine, ResourceWorld& world);

}  // namespace pelka::resource
