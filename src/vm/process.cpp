/*
 * Creates, runs, stops and tears down script processes. CreateProcess lays the receiver, its
 * arguments and the cleared locals at the top of a fresh stack block and fills frame 0. Run then
 * calls Execute in slices bounded by the machine's StepBudget and turns any thrown error into a
 * console report and a kill. Suspend and Halt end a slice by subtracting the unused remaining
 * count from slice, and Run charges that against both the budget and StepBudget. Kill releases the
 * stack's records once, and DestroyProcess delays freeing a running process until its Run ends.
 */
#include "vm/process.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/error.h"
#include "vm/code_verifier.h"
#include "vm/collector.h"
#include "vm/function.h"
#include "vm/machine.h"
#include "vm/messages.h"
#include "vm/refcount.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::vm {
namespace {

void ReportError(TProcess& process, const std::string& message) {
  Machine& machine = process.machine();
  TTraceList trace;
  // The trace is taken before the kill clears the stack. If building it throws, the report still
  // goes out with an empty trace.
  try {
    trace = TraceOf(process);
  } catch (const std::exception&) {
    trace.clear();
  }
  if (machine.console()) machine.console()->Write(message, &trace, true);
  process.result_code = 2;
  Kill(process);
}

// Every frame's function (or class, for top-level code) still exists with the code the frame
// runs.
bool CodeAlive(TProcess& process) {
  const HostTable& hosts = process.machine().hosts();
  // Walks from the first frame to the current one. An owner handle that now names another object,
  // or nothing, means that frame's code was freed.
  for (TFrame* frame = process.frames(); frame <= process.frame; ++frame) {
    if (frame->function) {
      if (hosts.Get<TFunction>(frame->owner) != frame->function) return false;
    } else {
      TRTTI* type = hosts.Get<TRTTI>(frame->owner);
      if (!type || type->mutable_class_code() != frame->code) return false;
    }
  }
  return true;
}

}  // namespace

TProcess::TProcess(Machine& machine) : machine_(machine) {
  // The stack is a kStackBytes block from the arena, and low_ is its first record.
  stack_ = machine_.arena().Allocate(kStackBytes);
  low_ = &machine_.RecordAt(stack_);
  ++machine_.counters().live_stacks;
}

TProcess::~TProcess() {
  machine_.arena().Free(stack_, kStackBytes);
  --machine_.counters().live_stacks;
  // Clears the machine's RootProcess if it pointed here, so that it never dangles.
  if (machine_.RootProcess == this) machine_.RootProcess = nullptr;
}

TProcess* CreateProcess(Machine& machine, const TValueRec& object, const std::string* method,
                        const std::vector<TValueRec>& args) {
  TRTTI* type = object.tag == kTagObject ? machine.ClassOf(object.payload) : nullptr;
  TNormalFunction* function = nullptr;
  TCompiledInfo* code = nullptr;
  int32_t locals = 0;
  if (!method) {
    // With no method, the class's top-level code runs and is verified here. A missing class or
    // missing code throws.
    code = type ? type->mutable_class_code() : nullptr;
    if (!code) throw platform::Error(kMsgNoCode + ToText(machine, object));
    VerifyCode(machine, *code, 0);
  } else {
    TFunction* found = nullptr;
    if (type) {
      if (*method == "constructor") {
        found = type->ConstructorOf();
      } else if (*method == "destructor") {
        found = type->DestructorOf();
      } else {
        found = type->FindMethod(*method);
      }
    }
    if (!found) throw platform::Error(MsgMethodUndefined(*method));
    // A native has no bytecode, so it cannot start a process.
    if (found->is_native()) throw platform::Error(MsgNativeNotCallable(*method));
    function = static_cast<TNormalFunction*>(found);
    code = &function->Prepare();
    locals = function->entry_locals();
  }
  const auto argc = static_cast<int32_t>(args.size());
  // The receiver, the arguments and the entry locals must fit in 128 records: 10 arguments with
  // 117 locals use exactly 128 and pass, while 118 locals throw.
  if (argc > kMaxArgs || 1 + argc + locals > kStackRecords) {
    throw platform::Error(kMsgStackOverflow);
  }

  auto owned = std::make_unique<TProcess>(machine);
  TProcess* process = owned.get();
  // From here the host table owns the process.
  process->handle_ = machine.hosts().Adopt(std::move(owned), HostKind::kProcess);

  TValueRec* receiver = process->stack_high();
  *receiver = object;
  // The receiver and each argument are retained, which Kill's release of the stack later balances.
  Retain(machine, *receiver);
  for (int32_t i = 0; i < argc; ++i) {
    receiver[-(i + 1)] = args[static_cast<size_t>(i)];
    Retain(machine, receiver[-(i + 1)]);
  }
  // top is the last argument, or the receiver when there are none. Local 0 sits just below it at
  // top[-1].
  TValueRec* top = receiver - argc;
  TFrame& frame = process->frames_[0];
  frame.function = function;
  frame.code = code;
  // Top-level code has no function, so the class handle is the owner that CodeAlive checks on each
  // Run.
  frame.owner = function ? function->handle() : type->handle();
  frame.ret = nullptr;
  frame.receiver = receiver;
  frame.locals = top - 1;
  frame.argc = argc;
  frame.this_members = type ? type->slot_members() : 0;
  frame.caller_point = SourcePoint{};
  for (int32_t i = 1; i <= locals; ++i)
    top[-i] = NullValue();
  process->frame = &frame;
  // sp addresses the lowest local, or top when there are no locals.
  process->sp = top - locals;
  process->thisSlot = receiver;
  process->ip = code->code.data();
  return process;
}

void Run(TProcess& process, int32_t budget) {
  // A process with no frame left, a halted one, or one already inside a run is not entered, so a
  // nested run cannot re-enter it.
  if (!process.frame || process.halted || process.running) return;
  Machine& machine = process.machine();
  if (!CodeAlive(process)) {
    if (machine.console()) machine.console()->Write(kMsgProcessCodeGone, nullptr, true);
    process.result_code = 2;
    Kill(process);
    return;
  }
  // The outer CurrentProcess is saved and restored, so a run nested inside another hands the
  // machine back to the outer process.
  TProcess* previous = machine.CurrentProcess;
  machine.CurrentProcess = &process;
  process.caller = previous;
  process.suspended = false;
  process.running = true;
  try {
    while (budget > 0 && !process.suspended && !process.halted) {
      // Each slice is the smaller of the budget left and StepBudget, never below 0.
      process.remaining = std::max(0, std::min(budget, machine.StepBudget));
      process.slice = process.remaining;
      Execute(machine, process);
      // StepBudget is charged only while it is below kDefaultBudget, that is while steps are being
      // counted. For example, StepBudget 5 with a full slice of 5 reaches 0 and triggers the stop.
      if (machine.StepBudget < kDefaultBudget) machine.StepBudget -= process.slice;
      budget -= process.slice;
      if (machine.StepBudget <= 0) {
        // Without a debugger there is nobody to resume a stop: the run goes on.
        if (machine.stop_hook()) {
          machine.stop_hook()->Stop();
        } else {
          machine.StepBudget = kDefaultBudget;
        }
        // After the stop hook returns, a StepBudget still at or below 0 ends this run. A smaller
        // positive value caps the budget at the steps now allowed.
        if (machine.StepBudget <= 0) {
          budget = 0;
        } else if (machine.StepBudget < kDefaultBudget) {
          budget = machine.StepBudget;
        }
      }
    }
    // Set whenever the budget ran out, including when a stop set it to 0.
    if (budget <= 0) machine.Preempted = true;
  } catch (const platform::Error& error) {
    ReportError(process, error.message());
  } catch (const std::exception& error) {
    ReportError(process, error.what());
  }
  // These run even after an error, and a destroy requested during the run happens now.
  process.running = false;
  process.caller = nullptr;
  machine.CurrentProcess = previous;
  if (process.destroy_pending) machine.hosts().Remove(process.handle());
}

void Suspend(TProcess& process) {
  process.suspended = true;
  process.slice -= process.remaining;
  process.remaining = 0;
}

void Halt(TProcess& process) {
  process.halted = true;
  process.slice -= process.remaining;
  process.remaining = 0;
}

void Kill(TProcess& process) {
  // released makes Kill act once; later calls and MarkProcess skip the stack.
  if (process.released) return;
  Halt(process);
  Machine& machine = process.machine();
  // Receivers, arguments, locals and temporaries of every frame lie together from sp to the
  // top of the block; after the first frame returned, only its result is left there.
  if (process.sp) {
    TValueRec* high = process.stack_high();
    // Clamping sp to stack_low keeps the walk inside the block.
    for (TValueRec* record = std::max(process.sp, process.stack_low()); record <= high; ++record) {
      ReleaseQuietly(machine, *record);
      *record = NullValue();
    }
  }
  process.released = true;
}

void MarkProcess(TProcess& process) {
  // A killed process holds nothing, and one with no sp has nothing on its stack.
  if (process.released || !process.sp) return;
  Machine& machine = process.machine();
  // Each counted reference is reached once a pass, or the check pass would count it twice.
  if (process.mark_epoch == machine.mark_epoch) return;
  process.mark_epoch = machine.mark_epoch;
  TValueRec* high = process.stack_high();
  for (TValueRec* record = std::max(process.sp, process.stack_low()); record <= high; ++record)
    MarkValue(machine, *record);
}

void DestroyProcess(TProcess& process) {
  // Kill runs first in both cases, so a process freed later already holds no references.
  Kill(process);
  if (process.running) {
    process.destroy_pending = true;
    return;
  }
  process.machine().hosts().Remove(process.handle());
}

std::string SourcePositionAt(const TCompiledInfo& info, uint32_t address) {
  const std::string* found = nullptr;
  for (const TCInfoElem& element : info.elements) {
    // Kind 47 is the code of Op_Point. The last such element in list order with an address
    // strictly below the offset wins.
    if (element.Kind == 47 && static_cast<uint32_t>(element.Addr) < address) {
      found = &element.Info;
    }
  }
  return found ? *found : std::string("none");
}

TTraceList TraceOf(TProcess& process) {
  TTraceList trace;
  if (!process.frame) return trace;
  Machine& machine = process.machine();
  for (TFrame* frame = process.frame; frame >= process.frames(); --frame) {
    // The current frame's position is ip. An outer frame's position is the return address kept in
    // the frame it called.
    const uint32_t* at = frame == process.frame ? process.ip : (frame + 1)->ret;
    const CodeBlock& code = frame->code->code;
    // at may equal the end of the code; an address outside the code leaves that frame out.
    if (!at || at < code.data() || at > code.data() + code.size()) continue;
    // A word distance times 4 gives the byte offset that the elements use, so an ip 3 words in is
    // address 12.
    const auto address = static_cast<uint32_t>((at - code.data()) * 4);
    const std::string position = SourcePositionAt(*frame->code, address);
    // Info reads "class,offset". The text before the last comma is looked up as a class for its
    // source file, and the number after it becomes the position. A frame without a comma, or with
    // an unknown class, is left out.
    const size_t comma = position.rfind(',');
    if (comma == std::string::npos || !machine.class_finder()) continue;
    const TRTTI* type = machine.class_finder()->FindClass(position.substr(0, comma));
    if (!type) continue;
    trace.push_back({type->src(), std::atoi(position.c_str() + comma + 1)});
  }
  return trace;
}

}  // namespace pelka::vm
