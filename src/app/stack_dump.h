#pragma once
// The debugger's stack view (DumpStack): the records of a process's stack as text, frame by frame
// from the current one outward.
#include <string>
#include <vector>

namespace pelka::vm {
class TProcess;
}

namespace pelka::app {

// Appends, for each frame from the current one outward, the line "stacks", the frame's
// temporaries and locals from the top down, the line "args/this " + its argument count, its
// arguments from the last to the first and its receiver; then "-----------" and the process's
// receiver record (the last record of the stack block). Each record is shown as its text form.
// Nothing for a released process.
void DumpStack(vm::TProcess& process, std::vector<std::string>& lines);

}  // namespace pelka::app
