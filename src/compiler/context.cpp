/*
 * Raises generation errors and writes source-position link elements whose text is the class path,
 * a comma and StatementPos.
 */
#include "compiler/context.h"

#include "compiler/compile_error.h"
#include "vm/rtti.h"

namespace pelka::compiler {

void TContext::Fail(const std::string& text) const {
  throw ECmpError(CurrentClass.name(), text);
}

void TContext::RecordPosition() {
  Writer->AddLinkInfo(vm::Op_Point, ClassPath + "," + std::to_string(StatementPos));
}

}  // namespace pelka::compiler
