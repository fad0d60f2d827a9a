#pragma once
// Musical time. Lengths are counted in steps, 384 to a whole note, so every length from a whole
// note down to a 384th, dotted or in triplets, is a whole number of steps. Byte-code lengths run
// 44100 to a whole note: the song's tempo in quarter notes per minute is the player's tempo, and a
// quarter note (11025) lasts 60/tempo seconds. A step is 114.84375 byte-code units, so the
// program rounds each note's end, never its length, and the rounding never adds up.
#include <cstdint>
#include <optional>

namespace pelka::tools::mml {

constexpr int64_t kStepsPerWhole = 384;
constexpr int64_t kTicksPerWhole = 44100;
constexpr int64_t kQuarterSteps = kStepsPerWhole / 4;

// Whether `value` (4: a quarter note) divides a whole note into steps.
constexpr bool IsNoteValue(int64_t value) {
  return value > 0 && value <= kStepsPerWhole && kStepsPerWhole % value == 0;
}

// `steps` lengthened by `dots` dots, each adding half of what the one before added; nothing when
// a dot would split a step.
std::optional<int64_t> Dotted(int64_t steps, int dots);

// The byte-code length from the start of a part to `steps` steps into it, rounded down.
constexpr int64_t TicksAt(int64_t steps) {
  return steps * kTicksPerWhole / kStepsPerWhole;
}

}  // namespace pelka::tools::mml
