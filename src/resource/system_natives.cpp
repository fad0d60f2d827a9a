#include "resource/system_natives.h"

#include <utility>

#include "resource/page_shell.h"

namespace pelka::resource {

vm::NativeTable SystemNatives(PageShell& shell) {
  vm::HostFunction exit = [&shell](vm::Machine&, vm::TValueRec*, int32_t, int32_t) {
    shell.CloseMainWindow();
  };
  // There is no editor program to start here, so opening the editor only closes the player.
  vm::HostFunction open_ide = [&shell](vm::Machine&, vm::TValueRec*, int32_t, int32_t) {
    shell.CloseMainWindow();
  };
  return {
      {"System", "_n_exit", std::move(exit)},
      {"System", "_n_openIDE", std::move(open_ide)},
  };
}

}  // namespace pelka::resource
