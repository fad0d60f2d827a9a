#pragma once
// Compiling one class source into the class: its functions, members and code blocks.
#include <cstdint>
#include <memory>
#include <string>

#include "compiler/resolver.h"
#include "platform/digest.h"
#include "platform/profiler.h"

namespace pelka::grammar {
class TYup;
}
namespace pelka::platform {
class Console;
}
namespace pelka::vm {
class TRTTI;
}

namespace pelka::compiler {

// What a compilation needs from around it.
class CompileEnvironment {
 public:
  CompileEnvironment();
  virtual ~CompileEnvironment();

  // The language grammar component, built on first use and shared by every compilation in this
  // environment. Building it is slow: a test program may share one among its environments.
  virtual grammar::TYup& Grammar();
  virtual platform::Console& Console() = 0;
  virtual ResourceLookup& ResourceRoot() = 0;
  // The class's resource path from below the root ("classes.lang.Object").
  virtual std::string ClassPath(const vm::TRTTI& type) = 0;
  // A source file's path as the "Compiling " line shows it: relative to the base folder.
  virtual std::string DisplayPath(const std::string& source_file) { return source_file; }

  // Where compiling a source is measured; none by default.
  virtual platform::Profiler* Profiler() { return nullptr; }

  // The class's compiled class file, for a source of this stamp: true when it was loaded and the
  // class is compiled. An invalid file raises an error, after which the source is compiled.
  virtual bool LoadClassFile(vm::TRTTI& type, const platform::Digest& stamp) { return false; }
  virtual void SaveClassFile(vm::TRTTI& type, const platform::Digest& stamp) {}

 private:
  std::unique_ptr<grammar::TYup> grammar_;
};

// Compiles `source` into `type`, which the caller has reset. Syntax errors ("文法エラー:" and the
// source file, at the position where parsing stopped) and generation errors (with the position of
// the last expression statement) set the class's failed flag and, with `report`, are shown on the
// console with an alert. Returns true on error. A class whose parent is not compiled yet is left
// neither compiled nor failed.
bool CompileClass(vm::TRTTI& type, const std::string& source, bool report,
                  CompileEnvironment& environment);

}  // namespace pelka::compiler
