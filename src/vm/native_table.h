#pragma once
// Natives as the boot binds them: each group of natives is a table of (class, name, body) that
// the boot hands, in order, to the class found by name in the resource tree.
#include <string>
#include <vector>

#include "vm/function.h"

namespace pelka::vm {

struct NativeEntry {
  std::string class_name;  // a dotted path or a short class name
  std::string name;        // the native method's name
  HostFunction body;
};

using NativeTable = std::vector<NativeEntry>;

}  // namespace pelka::vm
