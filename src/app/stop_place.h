#pragma once
// Where a process stands: the class and the function whose code it runs and the place in the
// class's source of the instruction it runs next, for the debugger's stop.
#include <optional>
#include <string>

#include "platform/source_text.h"

namespace pelka::vm {
class TProcess;
}

namespace pelka::app {

class SourceLocator;

struct StopPlace {
  std::string class_name;
  // Empty for a class's top-level code.
  std::string function_name;
  // The source file and the byte position of the statement that holds the next instruction;
  // the file is empty when the code records no position there.
  std::string file;
  int position = 0;
  // "file:line:column" ("file@position" when the source cannot be read), "" without a file.
  std::string place;
  std::optional<platform::LineColumn> line_column;
};

// Nothing is known of a process whose first frame has returned.
StopPlace PlaceOf(vm::TProcess& process, SourceLocator& locator);

// "Class.function", or "Class" for top-level code.
std::string CodeName(const StopPlace& at);

}  // namespace pelka::app
