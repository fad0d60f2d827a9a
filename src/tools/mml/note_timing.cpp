/*
 * Lengthens a step count by dots, halving each addition and refusing to split a step.
 */
#include "tools/mml/note_timing.h"

namespace pelka::tools::mml {

std::optional<int64_t> Dotted(int64_t steps, int dots) {
  int64_t part = steps;
  for (int i = 0; i < dots; ++i) {
    if (part % 2 != 0) return std::nullopt;
    part /= 2;
    steps += part;
  }
  return steps;
}

}  // namespace pelka::tools::mml
