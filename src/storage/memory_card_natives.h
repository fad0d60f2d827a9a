#pragma once
// The natives of the kernel class MemoryCard. A card is named by its resource: R, a host reference
// to a MemoryCard resource whose file the host resolves. Every get and set opens the card file,
// works and closes it; nothing of a card is kept between calls.
#include <string>
#include <utility>

#include "storage/storage_host.h"
#include "vm/host_table.h"
#include "vm/native_table.h"

namespace pelka::storage {

// What _n_load returns: the card file's bytes as read then, and a text. Nothing reads either;
// the handle lives until _n_unload.
class TMemCard : public vm::HostObject {
 public:
  static constexpr vm::HostKind kHostKind = vm::HostKind::kMemCard;

  explicit TMemCard(std::string bytes) : bytes_(std::move(bytes)) {}
  const char* HostClassName() const override { return "TMemCard"; }

  const std::string& bytes() const { return bytes_; }
  const std::string& text() const { return text_; }

 private:
  std::string bytes_;
  std::string text_ = "nullVal";
};

// _n_load(R), _n_unload(card), _n_get(R, name), _n_set(R, name, value), in the boot's order.
// Names and values are taken as text. An R that designates no resource does nothing.
vm::NativeTable MemoryCardNatives(StorageHost& host);

}  // namespace pelka::storage
