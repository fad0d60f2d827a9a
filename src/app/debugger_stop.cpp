#include "app/debugger_stop.h"

namespace pelka::app {

void DebuggerStop::Stop() {
  // One stop at a time: a run nested in a stop's wait (a command that runs a process) that stops
  // too ends, its StepBudget still at 0.
  if (debugger_.stopped()) return;
  debugger_.BeginStop();
  wait_->Wait(debugger_);
  debugger_.EndStop();
}

}  // namespace pelka::app
