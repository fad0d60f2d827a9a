#pragma once
// Processes: one thread of script execution each, a method (or a class's top-level code) running
// on an object with its own 1024-byte stack of 128 value records. Processes are cooperative: a
// run executes at most its budget of instructions, a suspension ends it early, and the next run
// resumes after the last instruction executed.
//
// The value stack grows toward lower addresses; `sp` addresses the topmost record. A call finds
// the receiver and then its arguments on the stack (the last argument on top); argument n lives
// 8 × (n + 1) bytes below the receiver and local n 8 × n bytes below the last argument. The
// frame records (function, return address, argument count, receiver, caller position) are kept
// beside the stack, not in it, so no value written through a stale pointer can reach a return
// address, and a call costs the stack only its receiver, arguments, locals and temporaries.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "vm/compiled_info.h"
#include "vm/host_table.h"
#include "vm/value.h"

namespace pelka::vm {

class Machine;
class TNormalFunction;

inline constexpr uint32_t kStackBytes = 1024;
inline constexpr int32_t kStackRecords = kStackBytes / 8;
// Every frame keeps at least its receiver on the stack, so this many can never be in use.
inline constexpr int32_t kMaxFrames = kStackRecords + 1;

// The current source position: the three operands of Op_Point. It has no default values: a
// process's frame array is written only as calls reach it, so the pages of the frames a process
// never uses are not touched.
struct SourcePoint {
  uint32_t class_handle;
  uint32_t position;
  uint32_t word;
};

struct TFrame {
  TNormalFunction* function;  // none for a class's top-level code
  TCompiledInfo* code;        // the code the frame runs
  // Host handle of the function, or of the class whose top-level code runs: a process can
  // outlive the class it runs (an evaluation's temporary class, a page's classes), and its code
  // is gone once this names nothing.
  uint32_t owner;
  uint32_t* ret;             // the instruction after the call; none in the first frame
  TValueRec* receiver;       // the receiver record; the result replaces it
  TValueRec* locals;         // local 0; local n is locals[-n]
  int32_t argc;              // arguments the caller passed
  int32_t this_members;      // members in the receiver's slot; 0 when it is no object
  SourcePoint caller_point;  // the caller's source position
};

// Source positions of a process's frames, innermost first.
using TTraceList = std::vector<platform::SourcePosition>;

class TProcess : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kProcess;

  TProcess(Machine& machine);
  // Gives the stack back; Kill first to release what it holds.
  ~TProcess() override;
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  const char* HostClassName() const override { return "TProcess"; }
  Machine& machine() const { return machine_; }
  uint32_t handle() const { return handle_; }

  int32_t remaining = 0;  // instructions left in the current slice
  int32_t slice = 0;      // size of the current slice, less what a suspension gave back
  bool suspended = false;
  bool halted = false;
  bool released = false;
  int32_t result_code = 0;  // 0, or 2 after a runtime error

  // Registers. `frame` is none once the first frame has returned.
  TFrame* frame = nullptr;
  TValueRec* sp = nullptr;
  TValueRec* thisSlot = nullptr;
  uint32_t* ip = nullptr;
  // The record holding what the first frame returned, once it has.
  TValueRec* final_result = nullptr;
  SourcePoint point{};

  // The lowest and the highest record of the stack block.
  TValueRec* stack_low() const { return low_; }
  TValueRec* stack_high() const { return low_ + (kStackRecords - 1); }
  TFrame* frames() { return frames_.data(); }
  TFrame* frames_end() { return frames_.data() + frames_.size(); }

  // Inside a run; a process being run is not run again and not freed until its run ends.
  bool running = false;
  bool destroy_pending = false;
  // While running: the process whose run this one's nests in (the machine's CurrentProcess when
  // the run began), none for the outermost.
  TProcess* caller = nullptr;
  // The machine's mark_epoch when the collector last marked the stack: marked once a pass.
  uint64_t mark_epoch = 0;

 private:
  friend TProcess* CreateProcess(Machine&, const TValueRec&, const std::string*,
                                 const std::vector<TValueRec>&);

  Machine& machine_;
  uint32_t handle_ = 0;
  uint32_t stack_ = 0;
  TValueRec* low_ = nullptr;
  // Each frame is written when a call enters it.
  std::array<TFrame, kMaxFrames> frames_;
};

// A new process running `method` (none: the top-level code of the object's class) on `object`
// with copies of `args`. "constructor" and "destructor" name the class's constructor and
// destructor. Raises "関数" + name + "は未定義です" for a method the class lacks. The host table
// owns the process until DestroyProcess.
TProcess* CreateProcess(Machine& machine, const TValueRec& object, const std::string* method,
                        const std::vector<TValueRec>& args = {});

// Executes up to `budget` instructions in slices of at most StepBudget. A runtime error is
// reported on the console with the trace and an alert, gives result code 2 and kills the process;
// it never reaches the caller. A process whose code is gone is killed the same way, unrun.
void Run(TProcess& process, int32_t budget);
// Ends the current slice after the current instruction; the next run resumes after it.
void Suspend(TProcess& process);
// Ends the current slice; the process never runs again.
void Halt(TProcess& process);
// Halts and releases every reference its stack holds, once.
void Kill(TProcess& process);
// Marks every value its stack holds for the collector, once in a marking pass.
void MarkProcess(TProcess& process);
// Kills and frees the process; a process inside a run is freed when its run ends.
void DestroyProcess(TProcess& process);
// Source file and position of each frame, innermost first; positions come from the code's link
// elements of kind 47 ("class,offset"), files from the machine's class finder.
TTraceList TraceOf(TProcess& process);

// The Info of the last kind-47 element strictly below `address` (a byte offset), or "none".
std::string SourcePositionAt(const TCompiledInfo& info, uint32_t address);

// The interpreter: runs the process's current slice (internal to Run).
void Execute(Machine& machine, TProcess& process);

}  // namespace pelka::vm
