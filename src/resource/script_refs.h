#pragma once
// How resources and their natives reach the script machine: the machine behind a world, host
// references to resources of every kind, and the temporary globals through which evaluated text
// hands values over ("$_1", "$_tmp_val1", ...).
#include <cstdint>
#include <string>

#include "vm/value.h"

namespace pelka::resource {

class MachineHost;
class ResourceWorld;
class TResource;

// The machine that serves `world`; none when it has another script host or none.
MachineHost* MachineOf(ResourceWorld& world);

// The resource that a host reference designates while it exists: a generator's or custom
// resource's own reference, or one made by MachineHost::SetResourceRef. None for anything else.
TResource* ResourceFromValue(MachineHost& host, const vm::TValueRec& value);
// A host reference to `resource`: generators and custom resources hand out their own.
uint32_t ResourceHandle(MachineHost& host, TResource& resource);

// Stores `value` in the global `name` (created on first use); false when there is no global-value
// list to hold it.
bool SetTempGlobal(MachineHost& host, const std::string& name, const vm::TValueRec& value);
// The global's value, null when it cannot exist.
vm::TValueRec TempGlobal(MachineHost& host, const std::string& name);

}  // namespace pelka::resource
