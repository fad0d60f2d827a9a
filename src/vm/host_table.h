#pragma once
// The host-object table: what a host reference (tag 5) designates. A handle is an index and a
// generation; scripts can forge handles, so every lookup checks both and the kind of object the
// caller expects, and answers nothing for anything else. Freed indexes are reused oldest first,
// which keeps a stale handle from matching a new object for as long as possible.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace pelka::vm {

enum class HostKind : uint8_t {
  kNone,
  kClass,       // TRTTI
  kFunction,    // TFunction and its kinds
  kString,      // TfString
  kArrayCells,  // an array's cell list
  kProcess,     // TProcess
  kResource,    // a resource of the resource tree
  kGenerator,
  kElement,
  kInputStream,   // a buffered file input stream
  kOutputStream,  // a buffered file output stream
  kMemCard,       // a memory card handle
  kBinaryOutput,  // a binary writer's byte buffer
  kBinaryInput,   // a binary reader's bytes
  kPanel,
  kSound,
};

class HostObject {
 public:
  virtual ~HostObject() = default;
  // The name of the host object's class, the text form of a host reference ("TRTTI").
  virtual const char* HostClassName() const = 0;
};

class HostTable {
 public:
  static constexpr int kIndexBits = 20;
  static constexpr uint32_t kIndexMask = (uint32_t{1} << kIndexBits) - 1;
  static constexpr uint32_t kGenerationMask = (uint32_t{1} << (32 - kIndexBits)) - 1;

  HostTable();
  // Destroys the objects the table owns.
  ~HostTable();
  HostTable(const HostTable&) = delete;
  HostTable& operator=(const HostTable&) = delete;

  // Enters an object that someone else owns; it must be removed before it dies.
  uint32_t Register(HostObject* object, HostKind kind);
  // Enters an object that the table owns until Remove.
  uint32_t Adopt(std::unique_ptr<HostObject> object, HostKind kind);
  // Forgets the handle, destroying the object when the table owns it. Unknown handles are ignored.
  void Remove(uint32_t handle);

  HostObject* Find(uint32_t handle, HostKind kind) const {
    const Entry* entry = Lookup(handle);
    return entry && entry->kind == kind ? entry->object : nullptr;
  }
  HostObject* FindAny(uint32_t handle) const {
    const Entry* entry = Lookup(handle);
    return entry ? entry->object : nullptr;
  }
  template <class T>
  T* Get(uint32_t handle) const {
    return static_cast<T*>(Find(handle, T::kHostKind));
  }

  size_t live() const { return live_; }
  // How many handles were removed so far: while it stays the same, an object found earlier is
  // still the one its handle designates.
  uint64_t removals() const { return removals_; }

 private:
  struct Entry {
    HostObject* object = nullptr;
    uint32_t generation = 0;
    HostKind kind = HostKind::kNone;
    bool owned = false;
  };

  const Entry* Lookup(uint32_t handle) const {
    const uint32_t index = handle & kIndexMask;
    if (index == 0 || index >= entries_.size()) return nullptr;
    const Entry& entry = entries_[index];
    if (!entry.object || entry.generation != (handle >> kIndexBits)) return nullptr;
    return &entry;
  }
  uint32_t Enter(HostObject* object, HostKind kind, bool owned);

  std::vector<Entry> entries_;
  std::deque<uint32_t> free_;
  size_t live_ = 0;
  uint64_t removals_ = 0;
};

}  // namespace pelka::vm
