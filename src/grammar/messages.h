#pragma once

// The engine's own message texts, as CP932 bytes.

namespace pelka::grammar {

// "バグ発生:" (a fault in a grammar text)
inline constexpr char kBugFound[] = "\x83\x6f\x83\x4f\x94\xad\x90\xb6:";
inline constexpr char kNotLinked[] = " is not linked.";
inline constexpr char kBadRangeBound[] = "Please Put '' or $ at the first letters of each children";
inline constexpr char kNoOnCreateList[] = "No onCreateList Assigned";

}  // namespace pelka::grammar
