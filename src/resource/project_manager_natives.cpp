/*
 * Builds the host functions of Page._n_open and ProjectManager._n_currentPageName; both capture
 * the manager by reference, so the manager must outlive the table.
 */
#include "resource/project_manager_natives.h"

#include <string>
#include <utility>

#include "resource/project_manager.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::resource {

vm::NativeTable ProjectManagerNatives(TPrjManager& manager) {
  // The page opens for design or is run, as the page shown now was.
  vm::HostFunction open = [&manager](vm::Machine& m, vm::TValueRec* result, int32_t count,
                                     int32_t) {
    // A call without arguments requests nothing.
    if (count < 1) return;
    // Without an opener the request is dropped; the design flag is read at the time of the call.
    if (PageOpener* pages = manager.opener())
      pages->RequestOpen(vm::ToText(m, vm::NativeArg(result, 1)), manager.design_mode());
  };
  vm::HostFunction current_page_name = [&manager](vm::Machine& m, vm::TValueRec* result, int32_t,
                                                  int32_t) {
    vm::SetNewString(m, *result, manager.current_page_name());
  };
  return {
      {"Page", "_n_open", std::move(open)},
      {"ProjectManager", "_n_currentPageName", std::move(current_page_name)},
  };
}

}  // namespace pelka::resource
