/*
 * Batches script statements into one evaluation on the world's machine. When that evaluation
 * fails, it replays from a resume point one statement at a time. Add stamps each statement with
 * its index as a checkpoint, and RunAll reads that checkpoint back after a run-time failure.
 */
#include "resource/multi_evaluator.h"

#include <algorithm>

#include "resource/machine_host.h"
#include "resource/messages.h"
#include "resource/resource_world.h"
#include "resource/script_refs.h"
#include "vm/value_ops.h"

namespace pelka::resource {

void TMultiEvaluator::Add(const std::string& statement) {
  // The number is the statement's own index, taken before the push, so the first statement records
  // 0.
  statements_.push_back(statement + "\r\n" +
                        "$_exec_checkPoint=" + std::to_string(statements_.size()) + ";");
}

void TMultiEvaluator::RunAll(ResourceWorld& world) const {
  MachineHost* machine_host = MachineOf(world);
  if (!machine_host) return;
  MachineHost& host = *machine_host;
  std::string text = "extends Object; $_exec_checkPoint=-1;\r\n";
  for (const std::string& statement : statements_)
    text += statement + "\r\n";
  const int result = host.EvalStatements(text);
  if (result == 0) return;
  world.console().Write(kMsgEvaluationFailedAt + std::to_string(result), nullptr, false);
  // The checkpoint is a global any script may set; it only ever moves the resume point within
  // the statements.
  int64_t resume = 0;
  // Example: three statements, and the second fails while running. The checkpoint still holds 0,
  // so resume is 2.
  if (result == 2) resume = int64_t{vm::ToInt(TempGlobal(host, "$_exec_checkPoint"))} + 2;
  for (size_t i = static_cast<size_t>(std::max<int64_t>(resume, 0)); i < statements_.size(); ++i)
    host.EvalStatements("extends Object;" + statements_[i]);
}

}  // namespace pelka::resource
