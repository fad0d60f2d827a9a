#pragma once
// The compile context: the state of one compilation as the syntax-tree nodes generate their code.
#include <cstdint>
#include <memory>
#include <string>

#include "compiler/prog_writer.h"
#include "compiler/resolver.h"

namespace pelka::platform {
class Console;
}
namespace pelka::vm {
class TNormalFunction;
class TRTTI;
}  // namespace pelka::vm

namespace pelka::compiler {

// What the previous element of a name chain left.
enum class ChainState { kStart, kValue, kAfterThis, kAfterSuper };

struct TContext {
  TContext(vm::TRTTI& current_class, std::string class_path, const std::string& source_text,
           ResourceLookup& resource_root, platform::Console* console)
      : ResourceRoot(resource_root),
        CurrentClass(current_class),
        ClassPath(std::move(class_path)),
        SourceText(source_text),
        Console(console) {}

  // Raises ECmpError with the class's name.
  [[noreturn]] void Fail(const std::string& text) const;
  // A source position (link kind 47) at the instruction emitted next.
  void RecordPosition();

  std::unique_ptr<TProgWriter> Writer = std::make_unique<TProgWriter>();
  ResourceLookup& ResourceRoot;
  vm::TRTTI& CurrentClass;
  // The class's resource path, the text of its source positions.
  std::string ClassPath;
  // None for the main body.
  vm::TNormalFunction* CurrentFunction = nullptr;
  bool LValue = false;
  ChainState State = ChainState::kStart;
  TResolved Resolved;
  std::string ResolvedName;
  int Pass = 1;
  const std::string& SourceText;
  int32_t StatementPos = 0;
  platform::Console* Console;
  // How many nodes are generating inside each other.
  int Depth = 0;
};

}  // namespace pelka::compiler
