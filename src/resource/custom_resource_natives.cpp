/*
 * Builds the native tables through which scripts read a resource's name, source and full name, and
 * list a resource list's children. Each native resolves argument 1 to a resource through the
 * machine host, answering 0 when that fails. GetSubResources hands a cell list of child references
 * to the machine's host table, then asks the script side to wrap it in a new Array, and undoes the
 * adoption when that fails.
 */
#include "resource/custom_resource_natives.h"

#include <memory>
#include <string>
#include <utility>

#include "resource/machine_host.h"
#include "resource/resource.h"
#include "resource/resource_list.h"
#include "resource/resource_world.h"
#include "resource/script_refs.h"
#include "vm/array_cells.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::resource {
namespace {

constexpr const char* kCustomResourceClass = "classes.customres.CustomResource";
constexpr const char* kBuiltInResourceClass = "BuiltInResource";

using ResourceText = std::string (*)(const TResource&);

TResource* ResourceArg(ResourceWorld& world, const vm::TValueRec* result) {
  MachineHost* host = MachineOf(world);
  return host ? ResourceFromValue(*host, vm::NativeArg(result, 1)) : nullptr;
}

vm::HostFunction TextOfResource(ResourceWorld& world, ResourceText text_of) {
  return [&world, text_of](vm::Machine& m, vm::TValueRec* result, int32_t count, int32_t) {
    // With no argument, the result is left untouched.
    if (count < 1) return;
    const TResource* resource = ResourceArg(world, result);
    if (!resource) {
      vm::SetInt(m, *result, 0);
      return;
    }
    vm::SetNewString(m, *result, text_of(*resource));
  };
}

// The children's references go into a cell list that a new Array takes as its body.
void GetSubResources(ResourceWorld& world, vm::Machine& m, vm::TValueRec* result, int32_t count) {
  if (count < 1) return;
  MachineHost* host = MachineOf(world);
  // A resource that is no TResourceList answers 0, the same as a missing one.
  auto* list = dynamic_cast<TResourceList*>(ResourceArg(world, result));
  if (!host || !list) {
    vm::SetInt(m, *result, 0);
    return;
  }
  auto cells = std::make_unique<vm::TArrayCells>();
  for (size_t i = 0; i < list->ChildCount(); ++i)
    cells->cells.push_back(vm::HostRef(ResourceHandle(*host, *list->ChildAt(i))));
  const size_t cell_count = cells->cells.size();
  // Ownership of the cells passes to the host table. live_cells rises by the cell count here and
  // must fall by the current count whenever the body is removed.
  const uint32_t body = m.hosts().Adopt(std::move(cells), vm::HostKind::kArrayCells);
  m.counters().live_cells += static_cast<int64_t>(cell_count);
  const bool made = SetTempGlobal(*host, "$_1", vm::HostRef(body)) &&
                    host->EvalStatements("$_2=new Array();$_2._setBody($_1);") == 0;
  if (!made) {
    // No array took the list; an array that did before failing finds its body gone.
    if (const auto* left = m.hosts().Get<vm::TArrayCells>(body)) {
      m.counters().live_cells -= static_cast<int64_t>(left->cells.size());
      m.hosts().Remove(body);
    }
  }
  // The statements ran script code, which may have released the caller; the result must then not
  // be written.
  if (vm::CallerReleased(m)) return;
  if (made) {
    vm::Assign(m, *result, TempGlobal(*host, "$_2"));
  } else {
    vm::SetInt(m, *result, 0);
  }
}

// Leaves the result as it is, so these natives answer nothing.
void DoNothing(vm::Machine&, vm::TValueRec*, int32_t, int32_t) {}

}  // namespace

vm::NativeTable CustomResourceNatives(ResourceWorld& world) {
  return {
      {kCustomResourceClass, "_n_getName",
       TextOfResource(world, [](const TResource& r) { return r.name(); })},
      {kCustomResourceClass, "_n_getURL",
       TextOfResource(world, [](const TResource& r) { return r.src(); })},
      {kCustomResourceClass, "_n_getFullPath",
       TextOfResource(world, [](const TResource& r) { return r.FullName(); })},
  };
}

vm::NativeTable BuiltInResourceNatives(ResourceWorld& world) {
  // Wrapped in a lambda so the table entry carries the world that GetSubResources needs.
  vm::HostFunction get_sub_resources = [&world](vm::Machine& m, vm::TValueRec* result,
                                                int32_t count, int32_t) {
    GetSubResources(world, m, result, count);
  };
  return {
      {kBuiltInResourceClass, "_n_getSubRes", std::move(get_sub_resources)},
      {kBuiltInResourceClass, "_n_addSubRes", DoNothing},
      {kBuiltInResourceClass, "_n_delSubRes", DoNothing},
      {kBuiltInResourceClass, "_n_onInit", DoNothing},
      {kBuiltInResourceClass, "_n_save", DoNothing},
  };
}

}  // namespace pelka::resource
