#include "app/logged_stop.h"

#include <string>
#include <vector>

#include "app/stack_dump.h"
#include "vm/process.h"

namespace pelka::app {

void LoggedStop::Wait(TFormDebug& debugger) {
  const StopPlace& at = debugger.stop_place();
  std::string line = kPrefix + CodeName(at);
  if (!at.place.empty()) line += " at " + at.place;
  console_.Write(line);
  // The stack without the stack pointer's address, which says nothing to a reader of the log.
  if (vm::TProcess* process = debugger.machine().CurrentProcess) {
    std::vector<std::string> stack;
    DumpStack(*process, stack);
    for (const std::string& record : stack)
      console_.Write("  " + record);
  }
  debugger.Run();
}

}  // namespace pelka::app
