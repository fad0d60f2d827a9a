/*
 * Maps each virtual-key code to a hold-counter slot, polling the platform key state.
 */
#include "services/key_counters.h"

namespace pelka::services {
namespace {

int32_t KeyIndex(int32_t virtual_key) {
  return virtual_key < 0 || virtual_key >= TKeyCounters::kKeys ? 0 : virtual_key;
}

}  // namespace

uint32_t TKeyCounters::Poll(int32_t virtual_key) {
  const int32_t key = KeyIndex(virtual_key);
  uint32_t& counter = counters_[key];
  // Every out-of-range code, such as -1 or 300, polls and counts slot 0, so those codes share one
  // counter.
  counter = keys_.Poll(key) ? counter + 1 : 0;
  return counter;
}

uint32_t TKeyCounters::Counter(int32_t virtual_key) const {
  return counters_[KeyIndex(virtual_key)];
}

}  // namespace pelka::services
