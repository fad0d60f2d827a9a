/*
 * Binds every native table onto the kernel's classes in a fixed order, looking each class up from
 * the tree root and raising when one is missing. Right after the array natives, the machine learns
 * its array and string classes. The player's key natives are spliced in after "print", and the
 * generator attribute natives are split between Object and Char. The sound classes are checked
 * before sound is bound. An empty player table binds nothing.
 */
#include "resource/kernel_natives.h"

#include <utility>

#include "compiler/math_natives.h"
#include "compiler/string_natives.h"
#include "platform/error.h"
#include "resource/cmml_natives.h"
#include "resource/custom_resource_natives.h"
#include "resource/generator_natives.h"
#include "resource/machine_host.h"
#include "resource/messages.h"
#include "resource/object_resource_natives.h"
#include "resource/resource.h"
#include "resource/resource_world.h"
#include "sound/sound_natives.h"
#include "vm/array_natives.h"
#include "vm/machine.h"
#include "vm/object_natives.h"
#include "vm/process_natives.h"
#include "vm/rtti.h"

namespace pelka::resource {
namespace {

constexpr const char* kArrayClass = "classes.lang.Array";
constexpr const char* kStringClass = "classes.lang.String";
constexpr const char* kArrayCellsMember = "_x";
constexpr const char* kObjectClass = "classes.lang.Object";
constexpr const char* kCharClass = "classes.game.Char";

// The entries of `table` for one class.
vm::NativeTable OfClass(const vm::NativeTable& table, const std::string& class_name) {
  vm::NativeTable entries;
  for (const vm::NativeEntry& entry : table) {
    // Class names are compared exactly, letter case included.
    if (entry.class_name == class_name) entries.push_back(entry);
  }
  return entries;
}

// `table` with `inserted` placed right after the entry named `after`.
vm::NativeTable WithAfter(vm::NativeTable table, const std::string& after,
                          const vm::NativeTable& inserted) {
  auto at = table.begin();
  while (at != table.end() && at->name != after)
    ++at;
  // Example: names [a, print, b] with [k] inserted give [a, print, k, b]; when there is no
  // "print", the entries are appended at the end.
  if (at != table.end()) ++at;
  table.insert(at, inserted.begin(), inserted.end());
  return table;
}

// The class at `name`, or none when the tree has no class there.
vm::TRTTI* FindKernelClass(ResourceWorld& world, const std::string& name) {
  TResource* found = world.root() ? world.root()->Find(name) : nullptr;
  // An empty or "$" name gives no class, whatever Find returned.
  return name.empty() || name[0] == '$' ? nullptr : MachineHost::ClassOf(found);
}

vm::TRTTI& KernelClass(ResourceWorld& world, const std::string& name) {
  vm::TRTTI* type = FindKernelClass(world, name);
  // The message is the class name followed by the not-found suffix.
  if (!type) throw platform::Error(name + MsgNotFoundSuffix());
  return *type;
}

// The sound classes are looked up before their natives are bound; a kernel without one of them
// fails the boot with "?".
void BindSoundNatives(ResourceWorld& world, const vm::NativeTable& sound) {
  for (const char* name : {sound::kSoundEffectClass, sound::kBgmClass, sound::kMediaPlayerClass}) {
    // All three classes are checked before any sound native is bound, so a failing kernel gets
    // none of them.
    if (!FindKernelClass(world, name)) throw platform::Error("?");
  }
  BindNativeTable(world, sound);
}

// Arrays keep their cells in the member "_x"; a kernel Array without it cannot hold any.
void SetArrayClass(vm::Machine& machine, ResourceWorld& world) {
  vm::TRTTI& array = KernelClass(world, kArrayClass);
  // A negative id means "_x" was never named, so no class can declare it.
  const int32_t id = machine.names().Find(kArrayCellsMember);
  int32_t hint = -1;
  const int32_t member = id < 0 ? -1 : array.MemberIndex(id, hint);
  if (member < 0) {
    throw platform::Error(std::string(kArrayClass) + "." + kArrayCellsMember + MsgNotFoundSuffix());
  }
  // The machine receives the class together with the index of its cell member.
  machine.set_array_class(&array, member);
  machine.set_string_class(&KernelClass(world, kStringClass));
}

}  // namespace

void BindNativeByClassName(ResourceWorld& world, const std::string& class_name,
                           const std::string& name, vm::HostFunction body) {
  // Raises when the class is missing; the console is passed on to the binding.
  KernelClass(world, class_name).BindNative(name, std::move(body), world.console());
}

void BindNativeTable(ResourceWorld& world, const vm::NativeTable& table) {
  for (const vm::NativeEntry& entry : table)
    BindNativeByClassName(world, entry.class_name, entry.name, entry.body);
}

void BindKernelNatives(vm::Machine& machine, ResourceWorld& world, const PlayerNatives& player) {
  const vm::NativeTable generator_attributes = GeneratorAttrNatives();
  BindNativeTable(world, vm::ArrayNatives(machine));
  // Array and string classes are set right after the array natives and before any other table.
  SetArrayClass(machine, world);
  BindNativeTable(world, WithAfter(vm::ObjectNatives(machine), "print", player.keys));
  BindNativeTable(world, compiler::MathNatives(machine));
  BindNativeTable(world, ObjectResourceNatives(world));
  BindNativeTable(world, vm::InspectNatives(machine));
  // Only the Object entry is bound here; the Char entry follows after the player's sprite natives.
  BindNativeTable(world, OfClass(generator_attributes, kObjectClass));
  BindNativeTable(world, compiler::StringNatives(machine));
  BindNativeTable(world, vm::ProcessNatives(machine));
  BindNativeTable(world, player.sprite);
  BindNativeTable(world, OfClass(generator_attributes, kCharClass));
  BindNativeTable(world, player.project);
  BindNativeTable(world, player.window);
  BindNativeTable(world, CMMLNatives(world));
  BindNativeTable(world, CustomResourceNatives(world));
  BindNativeTable(world, BuiltInResourceNatives(world));
  BindNativeTable(world, player.binary);
  BindNativeTable(world, player.resource_streams);
  // Raises "?" before binding when a sound class is missing.
  BindSoundNatives(world, player.sound);
  BindNativeTable(world, player.memory_card);
  BindNativeTable(world, player.joystick);
  BindNativeTable(world, player.panel);
  BindNativeTable(world, player.ranking);
  BindNativeTable(world, player.system);
  BindNativeTable(world, player.files);
}

}  // namespace pelka::resource
