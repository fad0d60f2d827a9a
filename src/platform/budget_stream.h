#pragma once
// A write stream whose bytes are counted against a game's growth budget: a write past the budget
// fails with EDQUOT ("Disk quota exceeded") and writes nothing.
#include <cstdio>
#include <memory>

#include "platform/descriptor.h"
#include "platform/growth_budget.h"

namespace pelka::platform {

// The file `fd` (positioned at its end, already counted) as an unbuffered stdio stream that owns
// it; nullptr when the stream cannot be made (the descriptor is then closed).
std::FILE* OpenBudgetStream(Descriptor fd, std::shared_ptr<GrowthBudget> budget);

}  // namespace pelka::platform
