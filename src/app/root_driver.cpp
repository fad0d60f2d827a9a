/*
 * Steps the machine's root process within an instruction budget. A missing or halted root counts
 * as no root at all.
 */
#include "app/root_driver.h"

#include "vm/process.h"
#include "vm/value_ops.h"

namespace pelka::app {

bool RootDriver::HasRootProcess() const {
  return machine_.RootProcess && !machine_.RootProcess->halted;
}

void RootDriver::SetDoDraw(bool draw) {
  if (vm::TValueRec* flag = vm::GlobalValueRef(machine_, "$_doDraw")) {
    vm::SetInt(machine_, *flag, draw ? 1 : 0);
  }
}

bool RootDriver::RunRootProcess(int32_t budget) {
  vm::TProcess* root = machine_.RootProcess;
  if (!root || root->halted) return false;
  // Cleared first, so the result reflects only this run using up its budget.
  machine_.Preempted = false;
  vm::Run(*root, budget);
  return machine_.Preempted;
}

}  // namespace pelka::app
