#pragma once
// The natives of generators: the creation of a page's objects, bound on classes.lang.Boot, and
// the changing of a generator's field values by its object.
#include "vm/native_table.h"

namespace pelka::resource {

class ResourceWorld;

// classes.lang.Boot: generate (GenerateAll).
vm::NativeTable GenerateNatives(ResourceWorld& world);
// classes.lang.Object: _n_setGenAttr(generator, field, value) stores the value as script source;
// classes.game.Char: _changeAttr(generator, field, text) stores the text itself and raises
// "invalid generator at chattr" when the first argument is no generator.
vm::NativeTable GeneratorAttrNatives();

}  // namespace pelka::resource
