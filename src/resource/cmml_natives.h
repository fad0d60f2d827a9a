#pragma once
// The natives of classes.lang.CMML, a script view of one markup element kept by a custom
// resource. Each takes the element's host reference as its first argument; a reference that is
// no element, or whose custom resource is gone, makes them answer the integer 0 and change
// nothing.
#include "vm/native_table.h"

namespace pelka::resource {

class ResourceWorld;

// _n_getTagName, _n_getAttr, _n_setAttr, _n_setTagName, _n_addSubItem (a new child read from
// "<" + tag + "/>", answered as a new CMML object) and _n_getSubItems (an Array of new CMML
// objects, one per child).
vm::NativeTable CMMLNatives(ResourceWorld& world);

}  // namespace pelka::resource
