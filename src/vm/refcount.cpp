/*
 * Handles counts that fall to zero or below, and object teardown: ReleaseSlow restores and reports
 * a negative count, or notes a zero-count slot as reusable with its pool. Finalise runs the
 * destructor runner, then FinaliseMembers releases each member and hands the slot to FreeSlot,
 * which marks it free with RefCount -1.
 */
#include "vm/refcount.h"

#include "platform/console.h"
#include "platform/error.h"
#include "vm/instance_pool.h"
#include "vm/messages.h"
#include "vm/rtti.h"
#include "vm/value_ops.h"

namespace pelka::vm {

void detail::ReleaseSlow(Machine& machine, ObjectId id) {
  ObjectHeader& header = machine.HeaderOf(id);
  if (header.RefCount < 0) {
    // Undoing the decrement keeps a count that was 0 at 0 and a freed slot at -1, so the raise
    // changes no count.
    ++header.RefCount;
    throw platform::Error(MsgNegativeRefCount(ToText(machine, ObjectValue(id))));
  }
  TRTTI* type = machine.ClassOf(id);
  if (type && type->pool()) type->pool()->NoteFree(id);
}

void Finalise(Machine& machine, ObjectId id) {
  if (machine.destructor_runner()) machine.destructor_runner()(id);
  FinaliseMembers(machine, id);
}

void FinaliseMembers(Machine& machine, ObjectId id, const std::unordered_set<ObjectId>* ending) {
  TRTTI* type = machine.ClassOf(id);
  InstancePool* pool = type ? type->pool() : nullptr;
  // A reference that outlived its class's pool names no object: nothing to finalise.
  if (!pool || pool->IndexOf(id) < 0) return;
  const int32_t members = pool->members();
  TValueRec* member = machine.MembersOf(id);
  for (int32_t i = 0; i < members; ++i) {
    const TValueRec held = member[i];
    // The member is nulled before its release, so a failing or skipped release still leaves no
    // reference in the slot.
    member[i] = NullValue();
    if (ending && held.tag == kTagObject && ending->contains(held.payload)) continue;
    try {
      Release(machine, held);
    } catch (const platform::Error&) {
      if (machine.console()) {
        const std::string& name = machine.names().NameOf(type->member_names().NameAt(i));
        machine.console()->Write(MsgDecrefFailed(type->name(), name));
      }
      // After a failure the loop stops; FreeSlot then nulls the remaining members without
      // releasing them.
      break;
    }
  }
  FreeSlot(machine, id);
}

void FreeSlot(Machine& machine, ObjectId id) {
  TRTTI* type = machine.ClassOf(id);
  InstancePool* pool = type ? type->pool() : nullptr;
  // A count of -1 marks a slot already freed, so freeing it again returns before touching the
  // live-object counter or the pool.
  if (!pool || pool->IndexOf(id) < 0 || machine.HeaderOf(id).RefCount < 0) return;
  TValueRec* member = machine.MembersOf(id);
  for (int32_t i = 0; i < pool->members(); ++i)
    member[i] = NullValue();
  machine.HeaderOf(id).RefCount = -1;
  --machine.counters().live_objects;
  pool->NoteFree(id);
}

}  // namespace pelka::vm
