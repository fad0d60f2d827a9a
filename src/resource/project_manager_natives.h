#pragma once
// The natives of the kernel classes Page and ProjectManager: a script asks for another page, which
// opens at the end of the current frame-loop call, and reads the name of the page shown.
#include "vm/native_table.h"

namespace pelka::resource {

class TPrjManager;

// Page._n_open(pageFile) and ProjectManager._n_currentPageName(), in the boot's order.
vm::NativeTable ProjectManagerNatives(TPrjManager& manager);

}  // namespace pelka::resource
