/*
 * Implements the machine's out-of-line parts. The constructor takes the arena's base and reserves
 * the scratch record. StressCollect gates the stress collection. ObjectFromId checks an identifier
 * against the pool map, which is keyed by each pool's start offset. The class setters store host
 * handles, so lookups return none once a class is gone.
 */
#include "vm/machine.h"

#include <cstdlib>
#include <cstring>

#include "vm/collector.h"
#include "vm/instance_pool.h"
#include "vm/rtti.h"

namespace pelka::vm {

// arena_ is declared before base_, so it is already built when base_ reads its base; the default
// destructor runner calls RunDestructor on this machine until replaced.
Machine::Machine(platform::Console* console)
    : base_(arena_.base()),
      console_(console),
      destructor_runner_([this](ObjectId o) { RunDestructor(*this, o); }) {
  scratch_ = NewRecord();
}

Machine::~Machine() = default;

bool Machine::StressBuilt() {
#ifdef PELKA_GC_STRESS
  return true;
#else
  return false;
#endif
}

bool Machine::StressRequested() {
  // Evaluated once per process on first call; only the exact value "1" enables stress, and only in
  // a stress build.
  static const bool requested = [] {
    const char* value = std::getenv("PELKA_GC_STRESS");
    return StressBuilt() && value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return requested;
}

void Machine::StressCollect() {
  if (!StressBuilt() || !stress_world_ || stress_collecting_ || Marking || CheckMode ||
      !RootProcess) {
    return;
  }
  // Resets the flag even when Collect throws, so later allocations still collect.
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(stress_collecting_);
  ++stress_collections_;
  Collect(*this, *stress_world_);
}

TRTTI* Machine::ClassOf(ObjectId id) const {
  return hosts_.Get<TRTTI>(HeaderOf(id).Class);
}

void Machine::AddPool(InstancePool& pool) {
  pools_[pool.start()] = &pool;
}

void Machine::RemovePool(InstancePool& pool) {
  pools_.erase(pool.start());
}

ObjectId Machine::ObjectFromId(int64_t id) const {
  // Rejects out-of-range values before narrowing to 32 bits.
  if (id < kArenaFirstOffset || id >= kArenaBytes) return 0;
  const auto object = static_cast<ObjectId>(id);
  // prev(upper_bound) is the pool with the greatest start at or below the object: with pools at
  // 100 and 500, id 300 selects the pool at 100, whose IndexOf decides whether 300 is a slot
  // start.
  auto after = pools_.upper_bound(object);
  if (after == pools_.begin()) return 0;
  const InstancePool& pool = *std::prev(after)->second;
  if (pool.IndexOf(object) < 0 || HeaderOf(object).RefCount < 0) return 0;
  return object;
}

void Machine::set_string_class(const TRTTI* string_class) {
  string_class_ = string_class ? string_class->handle() : 0;
  // A new string class may place "_body" elsewhere, so the cached position is dropped.
  string_body_hint_ = -1;
}

void Machine::set_array_class(const TRTTI* array_class, int32_t cells_member) {
  array_class_ = array_class ? array_class->handle() : 0;
  array_cells_member_ = cells_member;
}

TRTTI* Machine::array_class() const {
  return hosts_.Get<TRTTI>(array_class_);
}

TRTTI* Machine::string_class() const {
  return hosts_.Get<TRTTI>(string_class_);
}

}  // namespace pelka::vm
