#pragma once
// The frame loop's hold on the script machine: it runs the root process one step at a time and
// tells the scripts whether the step draws.
#include <cstdint>

#include "vm/machine.h"

namespace pelka::app {

class RootDriver {
 public:
  explicit RootDriver(vm::Machine& machine) : machine_(machine) {}

  // A root process that has not halted.
  bool HasRootProcess() const;
  // "$_doDraw": 1 on the drawing step, else 0.
  void SetDoDraw(bool draw);
  // Runs the root process with `budget` instructions; true when the budget ran out before the
  // process suspended or halted.
  bool RunRootProcess(int32_t budget);

 private:
  vm::Machine& machine_;
};

}  // namespace pelka::app
