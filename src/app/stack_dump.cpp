/*
 * Walks a process's frames from the current one to the first and appends the text of each stack
 * record. A single pointer climbs the stack, starting at the higher of the stack pointer and the
 * stack's low end, so each record between frames is printed once.
 */
#include "app/stack_dump.h"

#include <algorithm>

#include "vm/machine.h"
#include "vm/process.h"
#include "vm/value_ops.h"

namespace pelka::app {

void DumpStack(vm::TProcess& process, std::vector<std::string>& lines) {
  if (process.released) return;
  vm::Machine& machine = process.machine();
  if (process.frame && process.sp) {
    vm::TValueRec* at = std::max(process.sp, process.stack_low());
    for (vm::TFrame* frame = process.frame; frame >= process.frames(); --frame) {
      lines.push_back("stacks");
      // Local 0 lies where the frame's first temporary would go: the frame's own records end
      // there, below its arguments.
      for (; at <= frame->locals; ++at)
        lines.push_back(vm::ToText(machine, *at));
      lines.push_back("args/this " + std::to_string(frame->argc));
      for (vm::TValueRec* record = frame->receiver - frame->argc; record <= frame->receiver;
           ++record) {
        lines.push_back(vm::ToText(machine, *record));
      }
      // The next outer frame's records begin just above this frame's receiver.
      at = frame->receiver + 1;
    }
  }
  lines.push_back("-----------");
  lines.push_back(vm::ToText(machine, *process.stack_high()));
}

}  // namespace pelka::app
