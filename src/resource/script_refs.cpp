/*
 * Links resources to the script machine. MachineOf finds the MachineHost behind a world,
 * ResourceFromValue and ResourceHandle convert between host references and resources, and the
 * temp-global helpers read and write named global records through the host.
 */
#include "resource/script_refs.h"

#include "resource/custom_resource.h"
#include "resource/generator.h"
#include "resource/live_handle.h"
#include "resource/machine_host.h"
#include "resource/resource_world.h"
#include "vm/value_ops.h"

namespace pelka::resource {

MachineHost* MachineOf(ResourceWorld& world) {
  // Yields null when the world's host is of another kind or absent.
  return dynamic_cast<MachineHost*>(world.host());
}

TResource* ResourceFromValue(MachineHost& host, const vm::TValueRec& value) {
  // Only host-tagged values can designate a resource.
  if (value.tag != vm::kTagHost) return nullptr;
  // Generator and resource live targets are tried before the host's own handle lookup.
  for (vm::HostKind kind : {vm::HostKind::kResource, vm::HostKind::kGenerator}) {
    if (const LiveTarget* target = FindLiveTarget(host.machine(), value, kind)) {
      return &target->resource();
    }
  }
  return host.ResourceFromHandle(value.payload);
}

uint32_t ResourceHandle(MachineHost& host, TResource& resource) {
  if (auto* generator = dynamic_cast<TGenerator*>(&resource)) return generator->Handle();
  if (auto* custom = dynamic_cast<TCustomResource*>(&resource)) return custom->Handle();
  // A temporary machine value receives the reference, and only its payload is returned.
  MachineValue value(host.machine());
  host.SetResourceRef(value, resource);
  return value.record().payload;
}

bool SetTempGlobal(MachineHost& host, const std::string& name, const vm::TValueRec& value) {
  vm::TValueRec* global = host.GlobalRecord(name);
  if (!global) return false;
  vm::Assign(host.machine(), *global, value);
  return true;
}

vm::TValueRec TempGlobal(MachineHost& host, const std::string& name) {
  const vm::TValueRec* global = host.GlobalRecord(name);
  // A missing global reads as the null value; otherwise the record is returned by copy.
  return global ? *global : vm::NullValue();
}

}  // namespace pelka::resource
