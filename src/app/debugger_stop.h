#pragma once
// The run loop's debugger stop. A run whose StepBudget reached 0 (breakExec, or the end of a
// single step) stops here: the debugger holds the frame loop, refreshes its views and shows
// "停止中", and a StopWait decides how to wait for the command that lets the run go on. The
// window waits for its user; a run without a debugger window logs the stop and runs on.
#include "app/debugger.h"
#include "vm/machine.h"

namespace pelka::app {

// How a stop waits. It returns once a command of the debugger has set StepBudget above 0 (step,
// run, stop), or when the program is to end: a StepBudget still at 0 ends the run.
class StopWait {
 public:
  virtual ~StopWait() = default;
  virtual void Wait(TFormDebug& debugger) = 0;
};

class DebuggerStop : public vm::StopHook {
 public:
  DebuggerStop(TFormDebug& debugger, StopWait& wait) : debugger_(debugger), wait_(&wait) {}

  // The window waits in its own way once it exists.
  void set_wait(StopWait& wait) { wait_ = &wait; }

  void Stop() override;

 private:
  TFormDebug& debugger_;
  StopWait* wait_;
};

}  // namespace pelka::app
