/*
 * The constructor enters a new LiveTarget into the machine's host table under the given kind and
 * keeps its handle. The destructor removes that handle, so the entry lives exactly as long as the
 * LiveHandle.
 */
#include "resource/live_handle.h"

#include <memory>

#include "vm/machine.h"

namespace pelka::resource {

LiveHandle::LiveHandle(vm::Machine& machine, vm::HostKind kind, const char* class_name,
                       TResource& resource, TSGML* element)
    : machine_(machine),
      handle_(machine.hosts().Adopt(std::make_unique<LiveTarget>(class_name, resource, element),
                                    kind)) {}

LiveHandle::~LiveHandle() {
  machine_.hosts().Remove(handle_);
}

const LiveTarget* FindLiveTarget(const vm::Machine& machine, const vm::TValueRec& value,
                                 vm::HostKind kind) {
  // Only host-tagged values carry a handle in their payload; every other tag is turned away before
  // the table is asked.
  if (value.tag != vm::kTagHost) return nullptr;
  return dynamic_cast<const LiveTarget*>(machine.hosts().Find(value.payload, kind));
}

}  // namespace pelka::resource
