#pragma once
// The natives with which scripts reach resources: those of classes.customres.CustomResource
// (name, source file and full name of a resource) and of BuiltInResource, the script-side wrapper
// of any built-in resource. Each takes a host reference to the resource as its first argument;
// for anything else, or a resource that no longer exists, they answer the integer 0.
#include "vm/native_table.h"

namespace pelka::resource {

class ResourceWorld;

// classes.customres.CustomResource: _n_getName, _n_getURL, _n_getFullPath.
vm::NativeTable CustomResourceNatives(ResourceWorld& world);
// BuiltInResource: _n_getSubRes (an Array of host references to a list's children),
// _n_addSubRes, _n_delSubRes, _n_onInit and _n_save (no effect).
vm::NativeTable BuiltInResourceNatives(ResourceWorld& world);

}  // namespace pelka::resource
