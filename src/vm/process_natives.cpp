#include "vm/process_natives.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "vm/machine.h"
#include "vm/native_call.h"
#include "vm/process.h"
#include "vm/value_ops.h"

namespace pelka::vm {
namespace {

constexpr const char* kProcessClass = "classes.lang.Process";

// The process the first argument refers to. A freed process, a forged handle or a value of
// another kind names none, and the natives then do nothing.
TProcess* ProcessArg(Machine& m, const TValueRec* result, int32_t count) {
  return count < 1 ? nullptr : HostArg<TProcess>(m, result, 1);
}

void Exec(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (TProcess* process = ProcessArg(m, result, count)) Run(*process, kDefaultBudget);
}

void SuspendProcess(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (TProcess* process = ProcessArg(m, result, count)) Suspend(*process);
}

// A process that no longer exists never runs again: it counts as halted.
void Halted(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  const TProcess* process = ProcessArg(m, result, count);
  SetReal(m, *result, !process || process->halted ? 1.0f : 0.0f);
}

void KillProcess(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (TProcess* process = ProcessArg(m, result, count)) Kill(*process);
}

void ProcMark(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (!m.Marking) return;
  if (TProcess* process = ProcessArg(m, result, count)) MarkProcess(*process);
}

}  // namespace

NativeTable ProcessNatives(Machine&) {
  // The processes that scripts made, by handle: only these may a script free. The runtime's own
  // processes (the root, evaluations, destructors, collector marks) are held by the runtime,
  // which frees them itself; a script reaches them through currentProcess.
  auto made = std::make_shared<std::unordered_set<uint32_t>>();
  HostFunction init = [made](Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    TProcess* process;
    if (count >= 2) {
      const std::string method = ToText(m, NativeArg(result, 2));
      process = CreateProcess(m, NativeArg(result, 1), &method);
    } else {
      process = CreateProcess(m, NativeArg(result, 1), nullptr);
    }
    made->insert(process->handle());
    SetHost(m, *result, process->handle());
  };
  HostFunction free = [made](Machine& m, TValueRec* result, int32_t count, int32_t) {
    TProcess* process = ProcessArg(m, result, count);
    if (!process || made->erase(process->handle()) == 0) return;
    DestroyProcess(*process);
  };
  return {
      {kProcessClass, "native_init", std::move(init)},
      {kProcessClass, "native_exec", Exec},
      {kProcessClass, "native_suspend", SuspendProcess},
      {kProcessClass, "native_halted", Halted},
      {kProcessClass, "native_free", std::move(free)},
      {kProcessClass, "native_kill", KillProcess},
      {kProcessClass, "native_proc_mark", ProcMark},
  };
}

}  // namespace pelka::vm
