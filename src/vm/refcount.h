#pragma once
// Reference counting. Every value record of tag object counts one reference. A count that
// reaches 0 frees nothing: the object stays in its slot until its class needs the slot again,
// a collection sweeps it, or the world is thrown away; only then is it finalised.
#include <unordered_set>

#include "vm/machine.h"
#include "vm/value.h"

namespace pelka::vm {

namespace detail {
// A count that reached 0 (the pool may reuse the slot) or went below it (an error).
void ReleaseSlow(Machine& machine, ObjectId id);
}  // namespace detail

inline void Retain(Machine& machine, const TValueRec& v) {
  if (v.tag == kTagObject) ++machine.HeaderOf(v.payload).RefCount;
}

// Raises ToText(v) + ":参照カウントが負になりました" instead of taking a count below 0; the count
// is left as it was, so the slot is never marked free without being finalised.
inline void Release(Machine& machine, const TValueRec& v) {
  if (v.tag == kTagObject && --machine.HeaderOf(v.payload).RefCount <= 0) {
    detail::ReleaseSlow(machine, v.payload);
  }
}

// Release for the paths that must not raise (killing a process): a count already at 0 is left
// alone. Returns false then.
inline bool ReleaseQuietly(Machine& machine, const TValueRec& v) {
  if (v.tag != kTagObject) return true;
  ObjectHeader& header = machine.HeaderOf(v.payload);
  if (header.RefCount <= 0) return false;
  if (--header.RefCount == 0) detail::ReleaseSlow(machine, v.payload);
  return true;
}

// Runs the destructor (when the machine has a runner), releases and clears every member, and
// frees the slot. A release that fails is reported on the console as "Decref failed at ..." and
// the remaining members are cleared without being released.
void Finalise(Machine& machine, ObjectId id);
// Finalise without the destructor. A member that refers to an object of `ending` (objects that end
// together with this one) is dropped without a release.
void FinaliseMembers(Machine& machine, ObjectId id,
                     const std::unordered_set<ObjectId>* ending = nullptr);

// Clears every member without releasing it and frees the slot, running nothing: for an object
// that ends with every object it could refer to, when the world is thrown away whole.
void FreeSlot(Machine& machine, ObjectId id);

}  // namespace pelka::vm
