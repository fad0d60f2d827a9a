#pragma once
// The machine: the process-wide state of the script machine in one object (value arena, host
// objects, interned names, counters, the scratch null record, the string class and the seams to
// the resource tree and the interpreter). A test creates a fresh one; classes and everything that
// holds arena offsets must be destroyed before it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vm/host_table.h"
#include "vm/memory_budget.h"
#include "vm/names.h"
#include "vm/value.h"
#include "vm/value_arena.h"

namespace pelka::platform {
class Console;
}

namespace pelka::vm {

class GcWorld;
class InstancePool;
class TProcess;
class TRTTI;

// Instructions a process runs per request (a frame-loop step, a destructor, an evaluation).
inline constexpr int32_t kDefaultBudget = 123456;

// The head of an object's slot; member i follows at slot start + 12 + 8 × i.
struct ObjectHeader {
  int32_t RefCount;  // -1 free slot, 0 no longer referenced but not finalised, > 0 referenced
  int32_t Mark;      // the collector's mark count, 0 outside a collection
  uint32_t Class;    // host handle of the object's class
};
static_assert(sizeof(ObjectHeader) == 12);
inline constexpr uint32_t kObjectHeaderBytes = sizeof(ObjectHeader);
// Bound on a class's member count; keeps any masked member address inside the arena guard.
inline constexpr int32_t kMaxMembers = 65536;
static_assert(kObjectHeaderBytes + size_t{8} * kMaxMembers <= kArenaGuardBytes);

// Figures for the debugger's status line.
struct Counters {
  int64_t live_objects = 0;
  int64_t live_code_blocks = 0;
  int64_t live_stacks = 0;
  int64_t live_cells = 0;
};

// Global values ("$" names) live in the resource tree; the machine reaches them through this.
class GlobalTable {
 public:
  virtual ~GlobalTable() = default;
  // The value record of the global `name` (it begins with "$"), created on first mention.
  virtual TValueRec* GlobalRecord(const std::string& name) = 0;
  // Adds `name` to the page's global list, or removes it from there.
  virtual void DeclareGlobal(const std::string& name, bool present) = 0;
};

// Classes by name, for traces (a class name to its source file). The resource tree implements it.
class ClassFinder {
 public:
  virtual ~ClassFinder() = default;
  virtual TRTTI* FindClass(const std::string& name) = 0;
};

// The debugger's stop: called inside a run when StepBudget has reached 0. It returns once the
// debugger has set StepBudget again; a budget still at 0 ends the run.
class StopHook {
 public:
  virtual ~StopHook() = default;
  virtual void Stop() = 0;
};

class Machine {
 public:
  // `console` receives the finalisation faults; it may be null.
  explicit Machine(platform::Console* console = nullptr);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  std::byte* base() const { return base_; }
  TValueRec& RecordAt(uint32_t offset) const {
    return *reinterpret_cast<TValueRec*>(base_ + (offset & kArenaMask));
  }
  uint32_t OffsetOf(const TValueRec& record) const {
    return static_cast<uint32_t>(reinterpret_cast<const std::byte*>(&record) - base_);
  }
  ObjectHeader& HeaderOf(ObjectId id) const {
    return *reinterpret_cast<ObjectHeader*>(base_ + (id & kArenaMask));
  }
  TValueRec* MembersOf(ObjectId id) const {
    return reinterpret_cast<TValueRec*>(base_ + (id & kArenaMask) + kObjectHeaderBytes);
  }
  // The class of an object; none when the class word names no class (a reference that outlived
  // its class's pool).
  TRTTI* ClassOf(ObjectId id) const;

  ValueArena& arena() { return arena_; }
  const ValueArena& arena() const { return arena_; }
  HostTable& hosts() { return hosts_; }
  const HostTable& hosts() const { return hosts_; }
  NameTable& names() { return names_; }
  const NameTable& names() const { return names_; }
  Counters& counters() { return counters_; }
  MemoryBudget& budget() { return budget_; }

  // A single null record in the arena, and its return.
  uint32_t NewRecord() { return arena_.Allocate(sizeof(TValueRec)); }
  void FreeRecord(uint32_t offset) { arena_.Free(offset, sizeof(TValueRec)); }
  // True when `offset` designates a record inside what the arena has handed out.
  bool IsArenaRecord(uint32_t offset) const {
    return offset % 4 == 0 && arena_.InUse(offset, sizeof(TValueRec));
  }

  // The record that stands for an argument the caller did not pass; cleared on every request.
  uint32_t ScratchNull() {
    RecordAt(scratch_) = NullValue();
    return scratch_;
  }

  void AddPool(InstancePool& pool);
  void RemovePool(InstancePool& pool);
  // The object whose identifier is `id`: the start of a slot of some pool whose RefCount is not
  // -1. 0 for anything else.
  ObjectId ObjectFromId(int64_t id) const;

  // classes.lang.String: its exact instances are strings.
  void set_string_class(const TRTTI* string_class);
  TRTTI* string_class() const;
  bool IsString(ObjectId id) const {
    return string_class_ != 0 && HeaderOf(id).Class == string_class_;
  }
  // Position hint for the string class's "_body" member.
  int32_t& string_body_hint() { return string_body_hint_; }

  GlobalTable* globals() const { return globals_; }
  void set_globals(GlobalTable* globals) { globals_ = globals; }
  platform::Console* console() const { return console_; }

  // classes.lang.Array and the index of its member "_x", the host list of an array's cells.
  void set_array_class(const TRTTI* array_class, int32_t cells_member);
  TRTTI* array_class() const;
  int32_t array_cells_member() const { return array_cells_member_; }

  ClassFinder* class_finder() const { return class_finder_; }
  void set_class_finder(ClassFinder* finder) { class_finder_ = finder; }
  StopHook* stop_hook() const { return stop_hook_; }
  void set_stop_hook(StopHook* hook) { stop_hook_ = hook; }

  // Scheduling. Runs nest: CurrentProcess is the innermost process being run, none between runs.
  TProcess* CurrentProcess = nullptr;
  TProcess* RootProcess = nullptr;
  // The debugger's global cap; below kDefaultBudget every slice is charged against it.
  int32_t StepBudget = kDefaultBudget;
  // Set when a run ends because its budget ran out.
  bool Preempted = false;
  // Set during the collector's check pass.
  bool CheckMode = false;
  // Set while the collector marks through objects, the only time gc_mark methods run. A mark
  // made at any other time would survive into the next collection and keep it from marking
  // through the object, so the marking natives do nothing outside it.
  bool Marking = false;
  // Counts the collector's marking passes, so that a process's stack is marked once in each
  // (a process starts at 0, never marked).
  uint64_t mark_epoch = 1;
  // Objects reached but not yet marked through. Nested marks (a gc_mark method marking through
  // a native) only add to it, so that the outermost mark runs the gc_mark processes one after
  // the other instead of nesting them as deep as the structure goes.
  std::vector<ObjectId> mark_pending;

  // The collector stress mode (the build option PELKA_GC_STRESS, scripts/test). While a stress
  // world is set, every new script object (TRTTI::NewInstance: objects, strings and arrays alike)
  // is preceded by a whole collection of that world, as the debugger's GC runs it, so that a
  // reference the collector cannot see shows as an object finalised too early. The resource
  // tree's host sets its world when StressRequested(). A build without the option never
  // collects so.
  static bool StressBuilt();
  // Built in and asked for by PELKA_GC_STRESS=1 in the environment, read once.
  static bool StressRequested();
  GcWorld* stress_world() const { return stress_world_; }
  void set_stress_world(GcWorld* world) { stress_world_ = world; }
  // The collection before a new object: none while a collection or a mark runs, or without a
  // root process (Collect does nothing then).
  void StressCollect();
  // True during StressCollect's collection, which writes nothing on the console.
  bool stress_collecting() const { return stress_collecting_; }
  // Collections StressCollect has run.
  int64_t stress_collections() const { return stress_collections_; }

  // Runs an object's destructor before finalisation releases its members; set by the
  // interpreter. Without it finalisation runs no destructor.
  using DestructorRunner = std::function<void(ObjectId)>;
  const DestructorRunner& destructor_runner() const { return destructor_runner_; }
  void set_destructor_runner(DestructorRunner runner) { destructor_runner_ = std::move(runner); }

 private:
  ValueArena arena_;
  std::byte* base_;
  // Before the host table: string bodies give their bytes back to the budget as they die.
  Counters counters_;
  MemoryBudget budget_{counters_.live_cells};
  HostTable hosts_;
  NameTable names_;
  uint32_t scratch_;
  std::map<uint32_t, InstancePool*> pools_;
  uint32_t string_class_ = 0;
  int32_t string_body_hint_ = -1;
  GlobalTable* globals_ = nullptr;
  uint32_t array_class_ = 0;
  int32_t array_cells_member_ = -1;
  ClassFinder* class_finder_ = nullptr;
  StopHook* stop_hook_ = nullptr;
  platform::Console* console_;
  DestructorRunner destructor_runner_;
  GcWorld* stress_world_ = nullptr;
  bool stress_collecting_ = false;
  int64_t stress_collections_ = 0;
};

}  // namespace pelka::vm
