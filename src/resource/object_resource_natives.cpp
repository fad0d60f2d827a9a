/*
 * Builds the two native functions of the base object class, which look up a resource by the name
 * in their first argument and act on it. Both write a result only when at least one argument was
 * passed and the caller has not been released.
 */
#include "resource/object_resource_natives.h"

#include <exception>
#include <string>

#include "resource/machine_host.h"
#include "resource/resource.h"
#include "resource/resource_world.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::resource {
namespace {

constexpr const char* kObjectClass = "classes.lang.Object";

// The name is argument 1 of the call. Without a root, every name finds nothing.
TResource* NamedResource(ResourceWorld& world, vm::Machine& m, const vm::TValueRec* result) {
  TResource* root = world.root();
  return root ? root->Find(vm::ToText(m, vm::NativeArg(result, 1))) : nullptr;
}

}  // namespace

vm::NativeTable ObjectResourceNatives(ResourceWorld& world) {
  // 1 when the resource initialised or the name names nothing; 0 when initialising raised.
  vm::HostFunction init_resource = [&world](vm::Machine& m, vm::TValueRec* result, int32_t count,
                                            int32_t) {
    if (count < 1) return;
    int32_t answer = 1;
    if (TResource* resource = NamedResource(world, m, result)) {
      try {
        resource->Init();
      } catch (const std::exception&) {
        answer = 0;
      }
    }
    if (vm::CallerReleased(m)) return;
    vm::SetInt(m, *result, answer);
  };
  // A copy of the resource's script object, made on the first request; 0 when the name names
  // nothing.
  vm::HostFunction get_resource = [&world](vm::Machine& m, vm::TValueRec* result, int32_t count,
                                           int32_t) {
    if (count < 1) return;
    TResource* resource = NamedResource(world, m, result);
    HostValue* object = resource ? resource->ScriptObject() : nullptr;
    // A script object that is not a machine value answers 0, the same as a missing resource.
    const auto* value = dynamic_cast<MachineValue*>(object);
    if (vm::CallerReleased(m)) return;
    if (value) {
      // The result receives a copy of the stored record.
      const vm::TValueRec copy = value->record();
      vm::Assign(m, *result, copy);
    } else {
      vm::SetInt(m, *result, 0);
    }
  };
  return {
      {kObjectClass, "_n_initResource", std::move(init_resource)},
      {kObjectClass, "_n_getResource", std::move(get_resource)},
  };
}

}  // namespace pelka::resource
