/*
 * Builds the storage natives' host as lambdas over the world. Each callback looks up the machine
 * again on every call and yields nullopt when there is none.
 */
#include "resource/storage_binding.h"

#include "resource/machine_host.h"
#include "resource/resource.h"
#include "resource/resource_world.h"
#include "resource/script_refs.h"
#include "vm/value_ops.h"

namespace pelka::resource {

storage::StorageHost MakeStorageHost(ResourceWorld& world) {
  storage::StorageHost host;
  host.files = world.files();
  host.base_folder = [&world] { return world.base_folder(); };
  // Evaluation falls back to nullopt on a nonzero status code or a null value. Only a value that
  // passes both checks is turned into text.
  host.evaluate_text = [&world](const std::string& expression) -> std::optional<std::string> {
    MachineHost* machine = MachineOf(world);
    if (!machine) return std::nullopt;
    int code = 0;
    const vm::TValueRec* value = machine->EvalExpression(expression, &code);
    if (code != 0 || !value) return std::nullopt;
    return vm::ToText(machine->machine(), *value);
  };
  host.resource_file = [&world](const vm::TValueRec& value) -> std::optional<std::string> {
    MachineHost* machine = MachineOf(world);
    const TResource* resource = machine ? ResourceFromValue(*machine, value) : nullptr;
    if (!resource) return std::nullopt;
    return resource->src();
  };
  host.console_write = [&world](const std::string& line) { world.console().Write(line); };
  return host;
}

}  // namespace pelka::resource
