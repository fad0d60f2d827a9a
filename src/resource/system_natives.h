#pragma once
// The natives of the kernel class System: ending the player, and opening the editor, which the
// player on this platform does not have.
#include "vm/native_table.h"

namespace pelka::resource {

class PageShell;

// System._n_exit and System._n_openIDE, in the boot's order.
vm::NativeTable SystemNatives(PageShell& shell);

}  // namespace pelka::resource
