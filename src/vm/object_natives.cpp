/*
 * Binds natives of classes.lang.Object to handlers that each take the machine, the result record,
 * the argument count and an unused integer. On entry the result record holds the receiver, and
 * whatever a handler leaves there becomes the result. Arguments are read with NativeArg(result, n)
 * for n from 1, so each handler checks the count before it reads one. Handlers reach the running
 * process through the machine's CurrentProcess, which is none outside a run, so each handler that
 * needs a process tests for it first.
 */
#include "vm/object_natives.h"

#include <string>

#include "platform/console.h"
#include "vm/array_cells.h"
#include "vm/collector.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/native_call.h"
#include "vm/process.h"
#include "vm/refcount.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::vm {
namespace {

constexpr const char* kObjectClass = "classes.lang.Object";

// The class of the receiver held in the result record, or none when it holds no object. Natives
// that rely on this leave the result untouched on a non-object receiver.
TRTTI* ReceiverClass(Machine& m, const TValueRec* result) {
  return result->tag == kTagObject ? m.ClassOf(result->payload) : nullptr;
}

// Handler for names bound with no effect: the result record keeps the receiver.
void DoNothing(Machine&, TValueRec*, int32_t, int32_t) {}

void Print(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1 || !m.console()) return;
  // Only the first argument is printed. The trace gives the console each frame's script position,
  // and it stays empty outside a process.
  const std::string text = ToText(m, NativeArg(result, 1));
  TTraceList trace;
  if (m.CurrentProcess) trace = TraceOf(*m.CurrentProcess);
  // Written without the alert flag that error reports in Run set.
  m.console()->Write(text, &trace, false);
}

void SuspendCurrent(Machine& m, TValueRec*, int32_t, int32_t) {
  // Run's loop sees suspended after Execute returns and ends the run.
  if (m.CurrentProcess) Suspend(*m.CurrentProcess);
}

void CurrentProcess(Machine& m, TValueRec* result, int32_t, int32_t) {
  // The result becomes a host value of the process's handle. Outside a run the receiver stays in
  // the result.
  if (m.CurrentProcess) SetHost(m, *result, m.CurrentProcess->handle());
}

void GetGlobal(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  // The first argument, turned to text, names the global. A name with no global gives integer 0.
  const TValueRec* global = GlobalValueRef(m, ToText(m, NativeArg(result, 1)));
  if (global) {
    const TValueRec value = *global;
    Assign(m, *result, value);
  } else {
    SetInt(m, *result, 0);
  }
}

void SetGlobal(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 2) return;
  // A missing global is not created, and the call changes nothing.
  if (TValueRec* global = GlobalValueRef(m, ToText(m, NativeArg(result, 1)))) {
    Assign(m, *global, NativeArg(result, 2));
  }
}

void GetClassName(Machine& m, TValueRec* result, int32_t, int32_t) {
  if (const TRTTI* type = ReceiverClass(m, result)) SetNewString(m, *result, type->name());
}

void NewInstanceByName(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  // An empty name, a "$" name, a machine without a class finder or an unknown class all give
  // integer 0.
  const std::string name = ToText(m, NativeArg(result, 1));
  // A "$" name would create a global value on the way instead of naming a class.
  TRTTI* type = !name.empty() && name[0] != '$' && m.class_finder()
                    ? m.class_finder()->FindClass(name)
                    : nullptr;
  if (!type) {
    SetInt(m, *result, 0);
    return;
  }
  const ObjectId o = type->NewInstance();
  // When CallerReleased reports true after NewInstance, the result record is left unwritten.
  if (CallerReleased(m)) return;
  SetObject(m, *result, o);
}

void ClearAllValues(Machine& m, TValueRec* result, int32_t, int32_t) {
  const TRTTI* type = ReceiverClass(m, result);
  if (!type) return;
  const ObjectId o = result->payload;
  // Each slot member from index 0 to slot_members - 1 becomes integer 0. A non-object receiver
  // changes nothing.
  for (int32_t i = 0; i < type->slot_members(); ++i)
    SetInt(m, m.MembersOf(o)[i], 0);
}

// Any integer becomes a host value with that payload. Host references are checked by kind and
// generation wherever they are used, so one made from a wrong number refers to nothing.
void TObject(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  // The integer is reinterpreted as unsigned, so -1 becomes the handle 4294967295.
  SetHost(m, *result, static_cast<uint32_t>(ToInt(NativeArg(result, 1))));
}

void Is(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  const TValueRec& of = NativeArg(result, 1);
  // Gives 1 only when the receiver is an object whose class descends from the class named by the
  // host handle in the first argument. A non-host argument or a handle that names no class gives
  // 0.
  const TRTTI* ancestor = of.tag == kTagHost ? m.hosts().Get<TRTTI>(of.payload) : nullptr;
  const TRTTI* type = ReceiverClass(m, result);
  SetInt(m, *result, type && ancestor && type->DescendsFrom(ancestor) ? 1 : 0);
}

// An array's cell list marks every cell, so that the kernel's Array marks any number of cells
// in one call rather than in a script loop that the mark budget would cut short.
void GcMark(Machine& m, TValueRec* result, int32_t count, int32_t) {
  // Outside a marking pass the call does nothing.
  if (count < 1 || !m.Marking) return;
  const TValueRec value = NativeArg(result, 1);
  if (value.tag == kTagHost) {
    // A host value that names no cell list is not marked at all.
    if (const TArrayCells* cells = m.hosts().Get<TArrayCells>(value.payload)) {
      for (const TValueRec& cell : cells->cells)
        MarkValue(m, cell);
    }
    return;
  }
  MarkValue(m, value);
}

void RefCount(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  // The first argument is an object identifier; one that names no live object counts 0.
  const ObjectId o = m.ObjectFromId(ToInt(NativeArg(result, 1)));
  SetInt(m, *result, o ? m.HeaderOf(o).RefCount : 0);
}

void ObjHandle(Machine& m, TValueRec* result, int32_t count, int32_t) {
  if (count < 1) return;
  const TValueRec& value = NativeArg(result, 1);
  // The object's payload as a signed integer; any value that is not an object gives 0.
  SetInt(m, *result, value.tag == kTagObject ? static_cast<int32_t>(value.payload) : 0);
}

// The debugger stops once this instruction is done: the slice ends here, and the run charges it
// against a StepBudget of 0.
void BreakExec(Machine& m, TValueRec*, int32_t, int32_t) {
  m.StepBudget = 0;
  if (TProcess* process = m.CurrentProcess) {
    // Subtracting the unused remaining count leaves slice as the instructions executed so far,
    // e.g. slice 100 with 40 remaining becomes 60, which Run then charges.
    process->slice -= process->remaining;
    process->remaining = 0;
  }
}

void CurrentFunc(Machine& m, TValueRec* result, int32_t, int32_t) {
  const TProcess* process = m.CurrentProcess;
  // Outside a run, or in a class's top-level code with no function, the result keeps the receiver.
  if (!process || !process->frame || !process->frame->function) return;
  SetNewString(m, *result, process->frame->function->NameText());
}

}  // namespace

NativeTable ObjectNatives(Machine&) {
  // Every entry binds to classes.lang.Object; pset and setMapPat map to DoNothing.
  return {
      {kObjectClass, "print", Print},
      {kObjectClass, "pset", DoNothing},
      {kObjectClass, "suspend", SuspendCurrent},
      {kObjectClass, "currentProcess", CurrentProcess},
      {kObjectClass, "getGlobal", GetGlobal},
      {kObjectClass, "setGlobal", SetGlobal},
      {kObjectClass, "_getClassName", GetClassName},
      {kObjectClass, "_newInstance", NewInstanceByName},
      {kObjectClass, "_n_clearAllValues", ClearAllValues},
      {kObjectClass, "TObject", TObject},
      {kObjectClass, "native_is", Is},
      {kObjectClass, "native_gc_mark", GcMark},
      {kObjectClass, "_n_refcount", RefCount},
      {kObjectClass, "_n_objhandle", ObjHandle},
      {kObjectClass, "breakExec", BreakExec},
      {kObjectClass, "currentFunc", CurrentFunc},
      {kObjectClass, "setMapPat", DoNothing},
  };
}

// Both inspect natives map to DoNothing.
NativeTable InspectNatives(Machine&) {
  return {
      {kObjectClass, "_inspect", DoNothing},
      {kObjectClass, "_dynamicInspect", DoNothing},
  };
}

}  // namespace pelka::vm
