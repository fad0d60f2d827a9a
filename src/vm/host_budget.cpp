/*
 * Take checks the amount against the room left and counts it only when it fits.
 */
#include "vm/host_budget.h"

#include "platform/error.h"
#include "vm/messages.h"

namespace pelka::vm {

void HostBudget::Take(int64_t amount) {
  if (amount > limit_ - held_) throw platform::Error(MsgOutOfMemory(class_name_));
  held_ += amount;
}

}  // namespace pelka::vm
