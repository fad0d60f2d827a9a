/*
 * Binds MemoryCard's four natives to closures that hold a reference to the storage host. Each
 * native first checks its argument count and returns without touching the result when too few
 * arrive. load, get and set turn argument 1 into a card file through CardFile, then call
 * ReadCardFile, GetItem or SetItem, which read or rewrite the whole file on each call. Errors
 * those functions raise, such as a missing file, a damaged card or an over-long name, leave the
 * native unhandled.
 */
#include "storage/memory_card_natives.h"

#include <memory>
#include <optional>

#include "platform/file_system.h"
#include "storage/memory_card.h"
#include "vm/native_call.h"
#include "vm/value_ops.h"

namespace pelka::storage {
namespace {

constexpr const char* kMemoryCardClass = "MemoryCard";

using vm::NativeArg;
using vm::TValueRec;

// The card file of the resource that argument 1 designates; none without a resource or a file
// system to reach it through.
std::optional<std::string> CardFile(const StorageHost& host, const TValueRec* result) {
  // Both the file system and the resolver are needed; lacking either, the natives return with the
  // result as it was.
  if (!host.files || !host.resource_file) return std::nullopt;
  return host.resource_file(NativeArg(result, 1));
}

}  // namespace

vm::NativeTable MemoryCardNatives(StorageHost& host) {
  vm::HostFunction load = [&host](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    const std::optional<std::string> file = CardFile(host, result);
    if (!file) return;
    if (host.console_write) host.console_write(*file);
    // The file is read before adoption, so a missing or unreadable card raises and no handle is
    // taken.
    auto card = std::make_unique<TMemCard>(ReadCardFile(*host.files, *file));
    vm::SetHost(m, *result, m.hosts().Adopt(std::move(card), TMemCard::kHostKind));
  };
  vm::HostFunction unload = [](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 1) return;
    // The kind check keeps unload from freeing a handle of another kind that a script passes by
    // mistake.
    if (vm::HostArg<TMemCard>(m, result, 1)) m.hosts().Remove(NativeArg(result, 1).payload);
  };
  vm::HostFunction get = [&host](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 2) return;
    const std::optional<std::string> file = CardFile(host, result);
    if (!file) return;
    const std::string name = vm::ToText(m, NativeArg(result, 2));
    // GetItem answers "" for a missing item, so the script gets an empty string rather than null.
    vm::SetNewString(m, *result, GetItem(*host.files, *file, name));
  };
  vm::HostFunction set = [&host](vm::Machine& m, TValueRec* result, int32_t count, int32_t) {
    if (count < 3) return;
    const std::optional<std::string> file = CardFile(host, result);
    if (!file) return;
    // set leaves the result untouched; only the card file changes.
    SetItem(*host.files, *file, vm::ToText(m, NativeArg(result, 2)),
            vm::ToText(m, NativeArg(result, 3)));
  };
  return {
      {kMemoryCardClass, "_n_load", load},
      {kMemoryCardClass, "_n_unload", unload},
      {kMemoryCardClass, "_n_get", get},
      {kMemoryCardClass, "_n_set", set},
  };
}

}  // namespace pelka::storage
