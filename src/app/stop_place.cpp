/*
 * Builds a StopPlace from a process's current frame. It first fills in the owning class and
 * function name, then the source position recorded for the next instruction, which is resolved
 * through the class finder and the SourceLocator into a file, byte position and printable place.
 * Each step that finds nothing returns what has been filled in so far rather than failing.
 */
#include "app/stop_place.h"

#include <cstdlib>

#include "app/source_locator.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/process.h"
#include "vm/rtti.h"

namespace pelka::app {

StopPlace PlaceOf(vm::TProcess& process, SourceLocator& locator) {
  StopPlace at;
  const vm::TFrame* frame = process.frame;
  if (!frame || !process.ip) return at;
  vm::Machine& machine = process.machine();
  const vm::TRTTI* type =
      frame->function ? frame->function->owner() : machine.hosts().Get<vm::TRTTI>(frame->owner);
  if (type) at.class_name = type->name();
  if (frame->function) at.function_name = frame->function->NameText();

  const vm::CodeBlock& code = frame->code->code;
  if (process.ip < code.data() || process.ip >= code.data() + code.size()) return at;
  // Instructions are 4-byte words and code positions are counted in bytes, so the word offset is
  // multiplied by 4.
  const auto address = static_cast<uint32_t>((process.ip - code.data()) * 4);
  // The statement that holds the next instruction: its position entry may stand at that very
  // address, which a search strictly below the address would pass over.
  const std::string position = vm::SourcePositionAt(*frame->code, address + 1);
  // The text before the last comma names the class, and the digits after it are the byte position.
  const size_t comma = position.rfind(',');
  if (comma == std::string::npos || !machine.class_finder()) return at;
  const vm::TRTTI* source_class = machine.class_finder()->FindClass(position.substr(0, comma));
  if (!source_class || source_class->src().empty()) return at;
  at.file = source_class->src();
  at.position = std::atoi(position.c_str() + comma + 1);
  const platform::SourcePosition source{at.file, at.position};
  at.place = locator.Describe(source);
  at.line_column = locator.Locate(source);
  return at;
}

std::string CodeName(const StopPlace& at) {
  return at.function_name.empty() ? at.class_name : at.class_name + "." + at.function_name;
}

}  // namespace pelka::app
