#include "vm/collector.h"

#include <exception>
#include <unordered_map>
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
}

void SweepAll(Machine& machine, GcWorld& world) {
  for (TRTTI* type : world.Classes()) {
    if (machine.console()) machine.console()->Write("sweeping " + type->name());
    const InstancePool* pool = type->pool();
    if (!pool) continue;
    for (int32_t i = 0; i < pool->slots_made(); ++i) {
      const ObjectId o = pool->SlotAt(i);
      if (machine.HeaderOf(o).RefCount >= 0) SweepObject(machine, world, o);
    }
  }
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

bool Alive(Machine& machine, ObjectId o) {
  return machine.HeaderOf(o).RefCount >= 0;
}

}  // namespace

void FinaliseAll(Machine& machine, GcWorld& world) {
  constexpr int kMaxRounds = 1000;
  for (int round = 0; round < kMaxRounds; ++round) {
    const std::vector<ObjectId> live = LiveObjects(machine, world);
    if (live.empty()) return;
    // How many of each object's references come from the members of live objects.
    std::unordered_map<ObjectId, int32_t> from_members;
    for (ObjectId o : live) {
      const TValueRec* members = machine.MembersOf(o);
      for (int32_t i = 0; i < MemberCount(machine, o); ++i) {
        if (members[i].tag == kTagObject) ++from_members[members[i].payload];
      }
    }
    std::vector<ObjectId> held_outside;
    for (ObjectId o : live) {
      if (machine.HeaderOf(o).RefCount > from_members[o]) held_outside.push_back(o);
    }
    if (!held_outside.empty()) {
      for (ObjectId o : held_outside) {
        if (Alive(machine, o)) Finalise(machine, o);
      }
      continue;
    }
    for (ObjectId o : live) {
      if (!Alive(machine, o)) continue;
      TValueRec* members = machine.MembersOf(o);
      for (int32_t i = 0; i < MemberCount(machine, o); ++i) {
        const TValueRec held = members[i];
        members[i] = NullValue();
        try {
          Release(machine, held);
        } catch (const platform::Error&) {
          // A count already wrong: the member is let go without it.
        }
      }
    }
    for (ObjectId o : live) {
      if (Alive(machine, o)) Finalise(machine, o);
    }
  }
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
