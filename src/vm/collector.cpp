#include "vm/collector.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/console.h"
#include "platform/error.h"
#include "vm/instance_pool.h"
#include "vm/machine.h"
#include "vm/names.h"
#include "vm/process.h"
#include "vm/refcount.h"
#include "vm/rtti.h"

namespace pelka::vm {
namespace {

// Runs `method` of `o` once with the default budget and throws the process away. The process
// is cut off if it suspends or uses up its budget. Faults in creating it go to the console.
void RunOnce(Machine& machine, ObjectId o, const std::string& method) {
  TProcess* process = nullptr;
  try {
    process = CreateProcess(machine, ObjectValue(o), &method);
  } catch (const std::exception& error) {
    if (machine.console()) machine.console()->Write(error.what(), nullptr, true);
    return;
  }
  // A debugger stop inside the collector or a finalisation would stop in the middle of it.
  const int32_t step_budget = machine.StepBudget;
  machine.StepBudget = kDefaultBudget;
  Run(*process, kDefaultBudget);
  machine.StepBudget = step_budget;
  DestroyProcess(*process);
}

}  // namespace

void RunDestructor(Machine& machine, ObjectId o) {
  TRTTI* type = machine.ClassOf(o);
  if (!type || !type->DestructorOf()) return;
  RunOnce(machine, o, "destructor");
}

void MarkValue(Machine& machine, const TValueRec& v) {
  if (v.tag == kTagObject) MarkObject(machine, v.payload);
}

void MarkObject(Machine& machine, ObjectId o) {
  std::vector<ObjectId>& pending = machine.mark_pending;
  const auto reach = [&](ObjectId id) {
    ObjectHeader& header = machine.HeaderOf(id);
    if (header.Mark > 0) {
      ++header.Mark;
      return;
    }
    header.Mark = 1;
    pending.push_back(id);
  };
  reach(o);
  if (machine.Marking) return;
  machine.Marking = true;
  try {
    while (!pending.empty()) {
      const ObjectId id = pending.back();
      pending.pop_back();
      TRTTI* type = machine.ClassOf(id);
      int32_t hint = -1;
      if (type && type->MethodById(kNameGcMark, hint)) {
        RunOnce(machine, id, machine.names().NameOf(kNameGcMark));
        type = machine.ClassOf(id);
      }
      const int32_t members = type ? type->slot_members() : 0;
      for (int32_t i = 0; i < members; ++i) {
        const TValueRec member = machine.MembersOf(id)[i];
        if (member.tag == kTagObject) reach(member.payload);
      }
    }
  } catch (...) {
    pending.clear();
    machine.Marking = false;
    throw;
  }
  machine.Marking = false;
}

void SweepObject(Machine& machine, GcWorld& world, ObjectId o) {
  ObjectHeader& header = machine.HeaderOf(o);
  if (machine.CheckMode) {
    if (header.Mark != header.RefCount + 1) {
      const TRTTI* type = machine.ClassOf(o);
      world.AddObjectLine((type ? type->DisplayName() : std::string()) +
                          ":r=" + std::to_string(header.Mark - 1) +
                          ",f=" + std::to_string(header.RefCount) + "," + std::to_string(o));
    }
  } else if (header.Mark == 0) {
    Finalise(machine, o);
  }
  machine.HeaderOf(o).Mark = 0;
}

namespace {

void MarkAll(Machine& machine, GcWorld& world) {
  ++machine.mark_epoch;
  world.MarkRoots(machine);
  if (machine.CheckMode) {
    for (TRTTI* type : world.Classes()) {
      const InstancePool* pool = type->pool();
      if (!pool) continue;
      for (int32_t i = 0; i < pool->slots_made(); ++i) {
        const ObjectId o = pool->SlotAt(i);
        if (machine.HeaderOf(o).RefCount >= 0) MarkObject(machine, o);
      }
    }
  }
  if (machine.RootProcess) MarkProcess(*machine.RootProcess);
  // The processes being run hold their temporaries on their stacks: besides the root's, a
  // collection may come in the middle of a game object's step, a destructor, an evaluation or a
  // call the runtime makes (onGenerate), whose processes nothing else marks.
  for (TProcess* process = machine.CurrentProcess; process; process = process->caller)
    MarkProcess(*process);
}

// Ends the objects that the collect pass found unmarked, in the order found. Every destructor runs
// first, while every object of them is whole, their counts held up meanwhile so that no object a
// destructor makes takes one of their slots. Then each is freed: a member that refers to another
// of them is dropped without a release, as that one ends here too (released, it would have been
// freed already: a cycle, or an object and its string, would fail its release), and a member that
// refers to a survivor is released.
void FinaliseUnmarked(Machine& machine, const std::vector<ObjectId>& unmarked) {
  const std::unordered_set<ObjectId> ending(unmarked.begin(), unmarked.end());
  for (ObjectId o : unmarked)
    ++machine.HeaderOf(o).RefCount;
  for (ObjectId o : unmarked) {
    if (machine.HeaderOf(o).RefCount >= 0 && machine.destructor_runner()) {
      machine.destructor_runner()(o);
    }
  }
  for (ObjectId o : unmarked) {
    if (machine.HeaderOf(o).RefCount >= 0) FinaliseMembers(machine, o, &ending);
  }
}

void SweepAll(Machine& machine, GcWorld& world) {
  std::vector<ObjectId> unmarked;
  for (TRTTI* type : world.Classes()) {
    if (machine.console() && !machine.stress_collecting()) {
      machine.console()->Write("sweeping " + type->name());
    }
    const InstancePool* pool = type->pool();
    if (!pool) continue;
    for (int32_t i = 0; i < pool->slots_made(); ++i) {
      const ObjectId o = pool->SlotAt(i);
      ObjectHeader& header = machine.HeaderOf(o);
      if (header.RefCount < 0) continue;
      if (!machine.CheckMode && header.Mark == 0) {
        unmarked.push_back(o);
      } else {
        SweepObject(machine, world, o);
      }
    }
  }
  FinaliseUnmarked(machine, unmarked);
}

}  // namespace

namespace {

std::vector<ObjectId> LiveObjects(Machine& machine, GcWorld& world) {
  std::vector<ObjectId> live;
  for (TRTTI* type : world.Classes()) {
    const InstancePool* pool = type->pool();
    if (!pool) continue;
    for (int32_t i = 0; i < pool->slots_made(); ++i) {
      const ObjectId o = pool->SlotAt(i);
      if (machine.HeaderOf(o).RefCount >= 0) live.push_back(o);
    }
  }
  return live;
}

int32_t MemberCount(Machine& machine, ObjectId o) {
  const TRTTI* type = machine.ClassOf(o);
  return type && type->pool() ? type->pool()->members() : 0;
}

// The live objects whose destructors have not run, holders before what their members refer to:
// first the objects no member of another refers to, each followed by what it reaches; then what
// only cycles hold.
std::vector<ObjectId> DestructionOrder(Machine& machine, GcWorld& world,
                                       const std::unordered_set<ObjectId>& ended) {
  std::vector<ObjectId> pending;
  for (ObjectId o : LiveObjects(machine, world)) {
    if (!ended.contains(o)) pending.push_back(o);
  }
  std::unordered_map<ObjectId, int32_t> referred;
  for (ObjectId o : pending) {
    const TValueRec* members = machine.MembersOf(o);
    for (int32_t i = 0; i < MemberCount(machine, o); ++i) {
      if (members[i].tag == kTagObject) ++referred[members[i].payload];
    }
  }
  std::vector<ObjectId> order;
  std::unordered_set<ObjectId> placed;
  // Breadth first from `start` along members, so that whatever an object refers to comes after it.
  const auto place_from = [&](ObjectId start) {
    if (!placed.insert(start).second) return;
    order.push_back(start);
    for (size_t next = order.size() - 1; next < order.size(); ++next) {
      const ObjectId o = order[next];
      const TValueRec* members = machine.MembersOf(o);
      for (int32_t i = 0; i < MemberCount(machine, o); ++i) {
        const TValueRec member = members[i];
        if (member.tag != kTagObject || ended.contains(member.payload)) continue;
        if (machine.HeaderOf(member.payload).RefCount < 0) continue;
        if (placed.insert(member.payload).second) order.push_back(member.payload);
      }
    }
  };
  for (ObjectId o : pending) {
    if (referred[o] == 0) place_from(o);
  }
  for (ObjectId o : pending)
    place_from(o);
  return order;
}

}  // namespace

void FinaliseAll(Machine& machine, GcWorld& world) {
  // Destructors made objects whose destructors made more: after this many rounds the rest end
  // without theirs.
  constexpr int kMaxRounds = 1000;
  std::unordered_set<ObjectId> ended;
  for (int round = 0; round < kMaxRounds; ++round) {
    const std::vector<ObjectId> order = DestructionOrder(machine, world, ended);
    if (order.empty()) break;
    // Each destructor finds every object it reaches whole: nothing of the world ends before all
    // destructors have run, however counts fall (references held by arrays' cells, processes'
    // stacks and forgotten globals are not counted in members).
    for (ObjectId o : order) {
      ++machine.HeaderOf(o).RefCount;
      ended.insert(o);
    }
    for (ObjectId o : order) {
      if (machine.HeaderOf(o).RefCount >= 0 && machine.destructor_runner()) {
        machine.destructor_runner()(o);
      }
    }
  }
  // No object outlives the world: members are let go without counting.
  for (ObjectId o : LiveObjects(machine, world))
    FreeSlot(machine, o);
}

void Collect(Machine& machine, GcWorld& world) {
  if (!machine.RootProcess) return;
  world.ClearObjectList();
  machine.CheckMode = true;
  MarkAll(machine, world);
  SweepAll(machine, world);
  machine.CheckMode = false;
  MarkAll(machine, world);
  SweepAll(machine, world);
}

}  // namespace pelka::vm
