#pragma once
// Host references that scripts hold to one generator, custom resource or markup element for
// exactly as long as it exists. The owner enters the reference when it first hands it out and
// removes it as it goes, so a reference that a script keeps afterwards designates nothing; the
// host table checks the kind, so a reference of another kind is never taken for one of these.
#include <cstdint>

#include "vm/host_table.h"
#include "vm/value.h"

namespace pelka::vm {
class Machine;
}

namespace pelka::resource {

class TResource;
class TSGML;

// What a live reference designates: a resource, or an element that the resource keeps.
class LiveTarget : public vm::HostObject {
 public:
  LiveTarget(const char* class_name, TResource& resource, TSGML* element)
      : class_name_(class_name), resource_(resource), element_(element) {}
  const char* HostClassName() const override { return class_name_; }
  TResource& resource() const { return resource_; }
  TSGML* element() const { return element_; }

 private:
  const char* class_name_;
  TResource& resource_;
  TSGML* element_;
};

// One entered reference, removed with it.
class LiveHandle {
 public:
  LiveHandle(vm::Machine& machine, vm::HostKind kind, const char* class_name, TResource& resource,
             TSGML* element = nullptr);
  ~LiveHandle();
  LiveHandle(const LiveHandle&) = delete;
  LiveHandle& operator=(const LiveHandle&) = delete;

  uint32_t handle() const { return handle_; }

 private:
  vm::Machine& machine_;
  uint32_t handle_;
};

// The target of `value` when it is a live reference of `kind`; none for anything else.
const LiveTarget* FindLiveTarget(const vm::Machine& machine, const vm::TValueRec& value,
                                 vm::HostKind kind);

}  // namespace pelka::resource
