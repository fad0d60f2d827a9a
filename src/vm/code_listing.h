#pragma once
// The code listing: one text line per instruction, as the debugger window shows it. A line is the
// instruction's byte offset in its block as 8 upper-case hexadecimal digits, ":", the mnemonic
// and the operands in readable form.
#include <string>
#include <vector>

#include "vm/compiled_info.h"

namespace pelka::vm {

class Machine;

// Appends the lines of `code` up to its Op_Halt, which has no line. Raises
// "異常な命令が入っています" for code 13 or above 48.
void ListCode(Machine& machine, const CodeBlock& code, std::vector<std::string>& lines);

}  // namespace pelka::vm
